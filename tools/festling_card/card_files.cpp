#include "card_files.h"

#include <errno.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>

#include "personalise/exe_writer.h"

#ifdef _WIN32
#include <windows.h>
#include <fcntl.h>
#include <io.h>
#else
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// The temporary files that exist at one time: the one being written and the
// replacements waiting for their sync.
const int kTemporarySlots = 65;
const size_t kMostPending = kTemporarySlots - 1;

bool InterruptedNow();

// Writes through a stream; the stream's own buffer gathers the writer's
// many small records.
class CStreamSink : public CByteSink {
public:
    explicit CStreamSink(FILE* stream) : m_stream(stream), m_error(0) {}
    bool Put(const void* bytes, uint32_t count) override
    {
        // An interrupt on Windows waits for this write to be abandoned.
        if (InterruptedNow()) {
            m_error = EINTR;
            return false;
        }
        if (count == 0 || fwrite(bytes, 1, count, m_stream) == count)
            return true;
        m_error = errno;
        return false;
    }
    // The reason the last write failed, or 0.
    int Error() const { return m_error; }

private:
    FILE* m_stream;
    int m_error;
};

std::string ErrnoText(int number)
{
    return strerror(number);
}

// Errors that every later file in the same folder would meet too.
bool IsLastingErrno(int number)
{
    switch (number) {
    case ENOSPC:
    case EACCES:
    case EPERM:
    case EROFS:
    case EFBIG:
#ifdef EDQUOT
    case EDQUOT:
#endif
        return true;
    default: return false;
    }
}

size_t FolderEnd(const std::string& path)
{
#ifdef _WIN32
    return path.find_last_of("/\\:");
#else
    return path.rfind('/');
#endif
}

std::string FolderOf(const std::string& path)
{
    size_t end = FolderEnd(path);
    if (end == std::string::npos)
        return ".";
#ifdef _WIN32
    if (path[end] == ':')
        return path.substr(0, end + 1) + ".";
#endif
    return end == 0 ? path.substr(0, 1) : path.substr(0, end);
}

#ifdef _WIN32

typedef wchar_t PathChar;
const size_t kPathChars = MAX_PATH + 1;

std::wstring Wide(const std::string& text)
{
    int count = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(count), L'\0');
    if (count > 0)
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &wide[0], count);
    return wide;
}

std::string ErrorText(DWORD error)
{
    wchar_t* text = nullptr;
    DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                      FORMAT_MESSAGE_IGNORE_INSERTS,
                                  nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string result;
    if (length > 0) {
        int bytes = WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), nullptr, 0, nullptr, nullptr);
        result.resize(static_cast<size_t>(bytes));
        WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), &result[0], bytes, nullptr, nullptr);
    }
    LocalFree(text);
    // One line: the system's text ends in a line break and often a full stop.
    while (!result.empty() && strchr("\r\n. ", result.back()) != nullptr)
        result.pop_back();
    return result.empty() ? "error " + std::to_string(error) : result;
}

bool IsLastingError(DWORD error)
{
    return error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL || error == ERROR_ACCESS_DENIED ||
           error == ERROR_WRITE_PROTECT;
}

FILE* OpenFile(const std::string& path, const wchar_t* mode)
{
    return _wfopen(Wide(path).c_str(), mode);
}

#else

typedef char PathChar;
const size_t kPathChars = PATH_MAX;

FILE* OpenFile(const std::string& path, const char* mode)
{
    return fopen(path.c_str(), mode);
}

#endif

// The names of the temporary files that exist, for the interrupt. A slot
// changes only while interrupts are held, so the interrupt never sees a
// file that exists without its name nor a name half written.
PathChar g_temporaries[kTemporarySlots][kPathChars];

#ifdef _WIN32

// The console's control handler runs on a thread of its own while the main
// thread may be writing: it removes the temporary files that are closed and
// leaves the open one to the main thread, which abandons its write at the
// next record, removes the file and ends the program (or, should it not
// within the time the system gives, the handler ends it).
CRITICAL_SECTION g_temporaryLock;
volatile LONG g_interrupted;
HANDLE g_writeAbandoned;
bool g_open[kTemporarySlots];
// Closing the console leaves a handler five seconds.
const DWORD kAbandonWaitMs = 4000;

bool InterruptedNow()
{
    return g_interrupted != 0;
}

class CHeldInterrupts {
public:
    CHeldInterrupts() { EnterCriticalSection(&g_temporaryLock); }
    ~CHeldInterrupts() { LeaveCriticalSection(&g_temporaryLock); }
};

// With interrupts held, on the main thread where none of its files is open:
// after an interrupt, removes every temporary file and ends the program as
// the interrupt would have.
void EndIfInterrupted()
{
    if (!InterruptedNow())
        return;
    for (int i = 0; i < kTemporarySlots; ++i) {
        if (g_temporaries[i][0] != L'\0')
            DeleteFileW(g_temporaries[i]);
        g_temporaries[i][0] = L'\0';
        g_open[i] = false;
    }
    SetEvent(g_writeAbandoned);
    ExitProcess(STATUS_CONTROL_C_EXIT);
}

BOOL WINAPI OnConsoleEvent(DWORD event)
{
    InterlockedExchange(&g_interrupted, 1);
    {
        CHeldInterrupts held;
        bool writing = false;
        for (int i = 0; i < kTemporarySlots; ++i) {
            if (g_temporaries[i][0] == L'\0')
                continue;
            if (g_open[i]) {
                writing = true;
            } else {
                DeleteFileW(g_temporaries[i]);
                g_temporaries[i][0] = L'\0';
            }
        }
        // Ended here, with the list held, no new file can be begun; the
        // exit code is the system's own for an interrupt (a handler that
        // returned would leave the code to whatever handler comes next).
        if (!writing)
            ExitProcess(STATUS_CONTROL_C_EXIT);
    }
    WaitForSingleObject(g_writeAbandoned, kAbandonWaitMs);
    ExitProcess(STATUS_CONTROL_C_EXIT);
    return TRUE;
}

#else

bool InterruptedNow()
{
    return false;
}

const int kInterrupts[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

class CHeldInterrupts {
public:
    CHeldInterrupts()
    {
        sigset_t held;
        sigemptyset(&held);
        for (int number : kInterrupts)
            sigaddset(&held, number);
        sigprocmask(SIG_BLOCK, &held, &m_before);
    }
    ~CHeldInterrupts() { sigprocmask(SIG_SETMASK, &m_before, nullptr); }

private:
    sigset_t m_before;
};

void EndIfInterrupted() {}

void OnInterrupt(int signalNumber)
{
    for (int i = 0; i < kTemporarySlots; ++i)
        if (g_temporaries[i][0] != '\0')
            unlink(g_temporaries[i]);
    // Ends the program as the signal would have, once this handler returns.
    signal(signalNumber, SIG_DFL);
    raise(signalNumber);
}

#endif

// With interrupts held: a free slot, or -1.
int FreeSlot()
{
    for (int i = 0; i < kTemporarySlots; ++i)
        if (g_temporaries[i][0] == 0)
            return i;
    return -1;
}

// A new file in the folder of the file it is to replace, written and then
// renamed over it. Known to the interrupt while it exists.
class CSiblingFile {
public:
    CSiblingFile() : m_stream(nullptr), m_slot(-1) {}

    // Makes the file with the permissions of permissionsFrom, less the
    // umask unless keepPermissions. False, with *fault, when it cannot be
    // made.
    bool Create(const std::string& folder, const std::string& permissionsFrom, bool keepPermissions,
                FileFault* fault);
    FILE* Stream() const { return m_stream; }
    // Flushes and closes the stream, first to the disk when asked; returns
    // the errno of the first failure, or 0.
    int Close(bool toDisk);
    bool MoveOver(const std::string& path, std::string* fault);
    // Closes and removes the file.
    void Remove();
    // Leaves the closed file, still known to the interrupt, to the caller.
    int Release();

private:
    FILE* m_stream;
    int m_slot;
};

// The name of a temporary file by its slot (with interrupts held).
const PathChar* SlotName(int slot)
{
    return g_temporaries[slot];
}

bool MoveSlotOver(int slot, const std::string& path, std::string* fault)
{
    CHeldInterrupts held;
    EndIfInterrupted();
#ifdef _WIN32
    if (!MoveFileExW(SlotName(slot), Wide(path).c_str(), MOVEFILE_REPLACE_EXISTING)) {
        *fault = "cannot put the new file in place of " + path + ": " + ErrorText(GetLastError());
        return false;
    }
#else
    if (rename(SlotName(slot), path.c_str()) != 0) {
        *fault = "cannot put the new file in place of " + path + ": " + ErrnoText(errno);
        return false;
    }
#endif
    g_temporaries[slot][0] = 0;
    return true;
}

void RemoveSlot(int slot)
{
    CHeldInterrupts held;
#ifdef _WIN32
    DeleteFileW(SlotName(slot));
    g_open[slot] = false;
#else
    unlink(SlotName(slot));
#endif
    g_temporaries[slot][0] = 0;
    EndIfInterrupted();
}

#ifdef _WIN32

bool CSiblingFile::Create(const std::string& folder, const std::string& permissionsFrom, bool keepPermissions,
                          FileFault* fault)
{
    CHeldInterrupts held;
    EndIfInterrupted();
    int slot = FreeSlot();
    // The system picks a unique name and makes the file.
    if (slot < 0 || GetTempFileNameW(Wide(folder).c_str(), L"fc", 0, g_temporaries[slot]) == 0) {
        DWORD error = slot < 0 ? ERROR_TOO_MANY_OPEN_FILES : GetLastError();
        if (slot >= 0)
            g_temporaries[slot][0] = L'\0';
        fault->text = "cannot make a file in " + folder + ": " + ErrorText(error);
        fault->lasting = IsLastingError(error);
        return false;
    }
    m_slot = slot;
    g_open[slot] = true;
    m_stream = _wfopen(g_temporaries[slot], L"wb");
    if (m_stream == nullptr) {
        fault->text = "cannot make a file in " + folder + ": " + ErrnoText(errno);
        fault->lasting = IsLastingErrno(errno);
        DeleteFileW(g_temporaries[slot]);
        g_temporaries[slot][0] = L'\0';
        g_open[slot] = false;
        m_slot = -1;
        return false;
    }
    return true;
}

int CSiblingFile::Close(bool toDisk)
{
    int error = fflush(m_stream) == 0 ? 0 : errno;
    if (error == 0 && toDisk && _commit(_fileno(m_stream)) != 0)
        error = errno;
    if (fclose(m_stream) != 0 && error == 0)
        error = errno;
    m_stream = nullptr;
    CHeldInterrupts held;
    g_open[m_slot] = false;
    EndIfInterrupted();
    return error;
}

#else

bool CSiblingFile::Create(const std::string& folder, const std::string& permissionsFrom, bool keepPermissions,
                          FileFault* fault)
{
    std::string pattern = JoinPath(folder, ".festling-card-XXXXXX");
    if (pattern.size() >= kPathChars) {
        fault->text = "cannot make a file in " + folder + ": the name is too long";
        return false;
    }
    int descriptor;
    {
        // The file and its name in the interrupt's list come into being
        // together.
        CHeldInterrupts held;
        int slot = FreeSlot();
        if (slot < 0) {
            fault->text = "cannot make a file in " + folder + ": too many files are open";
            return false;
        }
        strcpy(g_temporaries[slot], pattern.c_str());
        descriptor = mkstemp(g_temporaries[slot]);
        if (descriptor < 0) {
            int error = errno;
            g_temporaries[slot][0] = '\0';
            fault->text = "cannot make a file in " + folder + ": " + ErrnoText(error);
            fault->lasting = IsLastingErrno(error);
            return false;
        }
        m_slot = slot;
    }
    struct stat model;
    const bool modelled = !permissionsFrom.empty() && stat(permissionsFrom.c_str(), &model) == 0;
    if (modelled || (permissionsFrom.empty() && !keepPermissions)) {
        // Without a model, the permissions any new file gets.
        mode_t mode = modelled ? model.st_mode & 0777 : 0666;
        if (!keepPermissions) {
            // Read without changing it: umask only sets.
            mode_t mask = umask(0);
            umask(mask);
            mode &= ~mask;
        }
        fchmod(descriptor, mode);
    }
    m_stream = fdopen(descriptor, "wb");
    if (m_stream == nullptr) {
        fault->text = "cannot make a file in " + folder + ": " + ErrnoText(errno);
        close(descriptor);
        Remove();
        return false;
    }
    return true;
}

int CSiblingFile::Close(bool toDisk)
{
    int error = fflush(m_stream) == 0 ? 0 : errno;
    if (error == 0 && toDisk && fsync(fileno(m_stream)) != 0)
        error = errno;
    if (fclose(m_stream) != 0 && error == 0)
        error = errno;
    m_stream = nullptr;
    return error;
}

#endif

bool CSiblingFile::MoveOver(const std::string& path, std::string* fault)
{
    if (!MoveSlotOver(m_slot, path, fault))
        return false;
    m_slot = -1;
    return true;
}

void CSiblingFile::Remove()
{
    if (m_stream != nullptr)
        fclose(m_stream);
    m_stream = nullptr;
    if (m_slot >= 0)
        RemoveSlot(m_slot);
    m_slot = -1;
}

int CSiblingFile::Release()
{
    int slot = m_slot;
    m_slot = -1;
    return slot;
}

} // namespace

PathKind KindOfPath(const std::string& path)
{
#ifdef _WIN32
    DWORD attributes = GetFileAttributesW(Wide(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return kPathMissing;
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? kPathFolder : kPathFile;
#else
    struct stat status;
    if (stat(path.c_str(), &status) != 0)
        return kPathMissing;
    if (S_ISDIR(status.st_mode))
        return kPathFolder;
    return S_ISREG(status.st_mode) ? kPathFile : kPathOther;
#endif
}

std::string ShownPath(const std::string& path)
{
    return path == "-" ? "standard input" : path;
}

bool ReadWholeFile(const std::string& path, uint32_t limit, std::vector<uint8_t>* bytes, std::string* fault)
{
    bytes->clear();
    bool standardInput = path == "-";
    FILE* stream;
    if (standardInput) {
        stream = stdin;
#ifdef _WIN32
        _setmode(_fileno(stdin), _O_BINARY);
#endif
    } else {
        if (KindOfPath(path) == kPathFolder) {
            *fault = "cannot read " + path + ": it is a folder";
            return false;
        }
#ifdef _WIN32
        stream = OpenFile(path, L"rb");
#else
        stream = OpenFile(path, "rb");
#endif
        if (stream == nullptr) {
            *fault = "cannot read " + path + ": " + ErrnoText(errno);
            return false;
        }
    }
    std::string name = ShownPath(path);
    uint8_t buffer[65536];
    bool ok = true;
    size_t count;
    while (ok && (count = fread(buffer, 1, sizeof buffer, stream)) > 0) {
        if (count > limit - bytes->size()) {
            *fault = name + " is larger than " + std::to_string(limit) + " bytes";
            ok = false;
        } else {
            bytes->insert(bytes->end(), buffer, buffer + count);
        }
    }
    if (ok && ferror(stream)) {
        *fault = "cannot read " + name + ": " + ErrnoText(errno);
        ok = false;
    }
    if (!standardInput)
        fclose(stream);
    return ok;
}

bool IsSameFile(const std::string& first, const std::string& second)
{
#ifdef _WIN32
    BY_HANDLE_FILE_INFORMATION info[2];
    const std::string* paths[2] = {&first, &second};
    for (int i = 0; i < 2; ++i) {
        HANDLE file = CreateFileW(Wide(*paths[i]).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return false;
        BOOL known = GetFileInformationByHandle(file, &info[i]);
        CloseHandle(file);
        if (!known)
            return false;
    }
    return info[0].dwVolumeSerialNumber == info[1].dwVolumeSerialNumber &&
           info[0].nFileIndexHigh == info[1].nFileIndexHigh && info[0].nFileIndexLow == info[1].nFileIndexLow;
#else
    struct stat a, b;
    return stat(first.c_str(), &a) == 0 && stat(second.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
#endif
}

unsigned NameCount(const std::string& path)
{
#ifdef _WIN32
    HANDLE file = CreateFileW(Wide(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 1;
    BY_HANDLE_FILE_INFORMATION info;
    BOOL known = GetFileInformationByHandle(file, &info);
    CloseHandle(file);
    return known && info.nNumberOfLinks > 0 ? info.nNumberOfLinks : 1;
#else
    struct stat status;
    return stat(path.c_str(), &status) == 0 && status.st_nlink > 0 ? static_cast<unsigned>(status.st_nlink) : 1;
#endif
}

bool FollowLinks(const std::string& path, std::string* target, std::string* fault)
{
    *target = path;
#ifndef _WIN32
    // (On Windows a link is rare and the oldest systems it runs on have no
    // call that names its target: the link itself is replaced there.)
    struct stat status;
    if (lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
        return true;
    char* resolved = realpath(path.c_str(), nullptr);
    if (resolved == nullptr) {
        *fault = "cannot write " + path + ": it is a link to " +
                 (errno == ENOENT ? std::string("a file that does not exist") : ErrnoText(errno));
        return false;
    }
    *target = resolved;
    free(resolved);
#endif
    return true;
}

bool MakeFolders(const std::string& path, std::string* fault)
{
    if (KindOfPath(path) == kPathFolder)
        return true;
    std::string parent = FolderOf(path);
    // Stop at the root or a bare name, which need no making.
    if (parent != path && parent != "." && KindOfPath(parent) == kPathMissing && !MakeFolders(parent, fault))
        return false;
#ifdef _WIN32
    if (CreateDirectoryW(Wide(path).c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS)
        return true;
    *fault = "cannot make the folder " + path + ": " + ErrorText(GetLastError());
#else
    if (mkdir(path.c_str(), 0777) == 0 || errno == EEXIST)
        return true;
    *fault = "cannot make the folder " + path + ": " + ErrnoText(errno);
#endif
    return false;
}

std::string JoinPath(const std::string& folder, const std::string& name)
{
    if (folder.empty())
        return name;
    size_t end = FolderEnd(folder);
    if (end != std::string::npos && end == folder.size() - 1)
        return folder + name;
    return folder + "/" + name;
}

void RemoveTemporaryOnInterrupt()
{
#ifdef _WIN32
    InitializeCriticalSection(&g_temporaryLock);
    g_writeAbandoned = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
#else
    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_handler = OnInterrupt;
    // One interrupt's handler is not interrupted by another.
    sigemptyset(&action.sa_mask);
    for (int number : kInterrupts)
        sigaddset(&action.sa_mask, number);
    for (int number : kInterrupts) {
        // A signal ignored from the start (nohup) stays ignored.
        struct sigaction before;
        if (sigaction(number, nullptr, &before) == 0 && before.sa_handler == SIG_IGN)
            continue;
        sigaction(number, &action, nullptr);
    }
    // A file-size limit then fails the write with EFBIG, which is reported.
    signal(SIGXFSZ, SIG_IGN);
#endif
}

bool ReplaceFileWith(const std::string& path, const std::string& modelPath, ContentWriter write, void* context,
                     CPendingReplacements* pending, unsigned tag, FileFault* fault)
{
    bool replacing = KindOfPath(path) != kPathMissing;
#ifdef _WIN32
    // Windows has no sync of a whole volume for an ordinary user: each
    // replacement goes to the disk itself.
    pending = nullptr;
#endif
    CSiblingFile file;
    if (!file.Create(FolderOf(path), replacing ? path : modelPath, replacing, fault))
        return false;
    static char buffer[1 << 16];
    setvbuf(file.Stream(), buffer, _IOFBF, sizeof buffer);
    CStreamSink sink(file.Stream());
    bool written = write(&sink, context);
    // A replaced file must not turn up empty after a crash of the system:
    // the new content reaches the disk before the rename (for a batch, in
    // the one sync of its pending replacements). A new file replaces
    // nothing and needs no sync.
    bool waits = replacing && pending != nullptr;
    int error = file.Close(replacing && !waits);
    if (written && error == 0) {
        if (waits) {
            pending->m_entries.push_back({file.Release(), tag, path});
            return true;
        }
        if (file.MoveOver(path, &fault->text))
            return true;
    } else {
        if (sink.Error() != 0)
            error = sink.Error();
        fault->text = "cannot write " + path + ": " +
                      (error != 0 ? ErrnoText(error) : std::string("the program's writer refused the copy"));
        fault->lasting = IsLastingErrno(error);
    }
    file.Remove();
    return false;
}

CPendingReplacements::~CPendingReplacements()
{
    for (const Entry& entry : m_entries)
        RemoveSlot(entry.slot);
}

bool CPendingReplacements::Full() const
{
    return m_entries.size() >= kMostPending;
}

bool CPendingReplacements::Complete(std::vector<Failure>* failures)
{
    if (m_entries.empty())
        return true;
    std::string syncFault;
#ifndef _WIN32
    // Every pending file lies in a folder of its own path; one sync of each
    // file system they are on puts them all on the disk.
    std::vector<std::string> synced;
    for (const Entry& entry : m_entries) {
        std::string folder = FolderOf(entry.path);
        bool done = false;
        for (const std::string& other : synced)
            done = done || other == folder;
        if (done)
            continue;
        int descriptor = open(folder.c_str(), O_RDONLY);
        if (descriptor < 0 || syncfs(descriptor) != 0)
            syncFault = "cannot write the copies in " + folder + " to the disk: " + ErrnoText(errno);
        if (descriptor >= 0)
            close(descriptor);
        synced.push_back(folder);
    }
#endif
    bool ok = true;
    for (const Entry& entry : m_entries) {
        std::string fault = syncFault;
        if (fault.empty() && MoveSlotOver(entry.slot, entry.path, &fault))
            continue;
        RemoveSlot(entry.slot);
        failures->push_back({entry.tag, fault});
        ok = false;
    }
    m_entries.clear();
    return ok;
}
