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
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// Writes through a stream; the stream's own buffer gathers the writer's
// many small records.
class CStreamSink : public CByteSink {
public:
    explicit CStreamSink(FILE* stream) : m_stream(stream), m_error(0) {}
    bool Put(const void* bytes, uint32_t count) override
    {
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

std::wstring Wide(const std::string& text)
{
    int count = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(count), L'\0');
    if (count > 0)
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &wide[0], count);
    return wide;
}

std::string LastErrorText()
{
    DWORD error = GetLastError();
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

FILE* OpenFile(const std::string& path, const wchar_t* mode)
{
    return _wfopen(Wide(path).c_str(), mode);
}

// The temporary file being written, for the interrupt handler.
wchar_t g_temporary[MAX_PATH + 1];

void OnInterrupt(int signalNumber)
{
    if (g_temporary[0] != L'\0')
        DeleteFileW(g_temporary);
    signal(signalNumber, SIG_DFL);
    raise(signalNumber);
}

#else

FILE* OpenFile(const std::string& path, const char* mode)
{
    return fopen(path.c_str(), mode);
}

char g_temporary[4096];

void OnInterrupt(int signalNumber)
{
    if (g_temporary[0] != '\0')
        unlink(g_temporary);
    signal(signalNumber, SIG_DFL);
    raise(signalNumber);
}

#endif

// A new file in the folder of the file it is to replace, written and then
// renamed over it. Known to the interrupt handler while it exists.
class CSiblingFile {
public:
    CSiblingFile() : m_stream(nullptr) { m_name[0] = 0; }

    // Makes the file with the permissions of permissionsFrom (where the
    // system has them). False, with *fault, when it cannot be made.
    bool Create(const std::string& folder, const std::string& permissionsFrom, std::string* fault);
    FILE* Stream() const { return m_stream; }
    // Flushes and closes the stream, first to the disk when asked; returns
    // the errno of the first failure, or 0.
    int Close(bool toDisk);
    bool MoveOver(const std::string& path, std::string* fault);
    // Closes and removes the file.
    void Remove();

private:
    void Forget();

    FILE* m_stream;
#ifdef _WIN32
    wchar_t m_name[MAX_PATH + 1];
#else
    char m_name[sizeof g_temporary];
#endif
};

#ifdef _WIN32

bool CSiblingFile::Create(const std::string& folder, const std::string& permissionsFrom, std::string* fault)
{
    // The system picks a unique name and makes the file.
    if (GetTempFileNameW(Wide(folder).c_str(), L"fc", 0, m_name) == 0) {
        m_name[0] = L'\0';
        *fault = "cannot make a file in " + folder + ": " + LastErrorText();
        return false;
    }
    wcscpy(g_temporary, m_name);
    m_stream = _wfopen(m_name, L"wb");
    if (m_stream == nullptr) {
        *fault = "cannot make a file in " + folder + ": " + ErrnoText(errno);
        Remove();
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
    return error;
}

bool CSiblingFile::MoveOver(const std::string& path, std::string* fault)
{
    if (!MoveFileExW(m_name, Wide(path).c_str(), MOVEFILE_REPLACE_EXISTING)) {
        *fault = "cannot put the new file in place of " + path + ": " + LastErrorText();
        return false;
    }
    Forget();
    return true;
}

void CSiblingFile::Remove()
{
    if (m_stream != nullptr)
        fclose(m_stream);
    m_stream = nullptr;
    if (m_name[0] != L'\0')
        DeleteFileW(m_name);
    Forget();
}

void CSiblingFile::Forget()
{
    m_name[0] = L'\0';
    g_temporary[0] = L'\0';
}

#else

bool CSiblingFile::Create(const std::string& folder, const std::string& permissionsFrom, std::string* fault)
{
    std::string pattern = JoinPath(folder, ".festling-card-XXXXXX");
    if (pattern.size() >= sizeof m_name) {
        *fault = "cannot make a file in " + folder + ": the name is too long";
        return false;
    }
    strcpy(m_name, pattern.c_str());
    int descriptor = mkstemp(m_name);
    if (descriptor < 0) {
        m_name[0] = '\0';
        *fault = "cannot make a file in " + folder + ": " + ErrnoText(errno);
        return false;
    }
    strcpy(g_temporary, m_name);
    struct stat model;
    if (stat(permissionsFrom.c_str(), &model) == 0)
        fchmod(descriptor, model.st_mode & 0777);
    m_stream = fdopen(descriptor, "wb");
    if (m_stream == nullptr) {
        *fault = "cannot make a file in " + folder + ": " + ErrnoText(errno);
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

bool CSiblingFile::MoveOver(const std::string& path, std::string* fault)
{
    if (rename(m_name, path.c_str()) != 0) {
        *fault = "cannot put the new file in place of " + path + ": " + ErrnoText(errno);
        return false;
    }
    Forget();
    return true;
}

void CSiblingFile::Remove()
{
    if (m_stream != nullptr)
        fclose(m_stream);
    m_stream = nullptr;
    if (m_name[0] != '\0')
        unlink(m_name);
    Forget();
}

void CSiblingFile::Forget()
{
    m_name[0] = '\0';
    g_temporary[0] = '\0';
}

#endif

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
    const char* name = standardInput ? "standard input" : path.c_str();
    uint8_t buffer[65536];
    bool ok = true;
    size_t count;
    while (ok && (count = fread(buffer, 1, sizeof buffer, stream)) > 0) {
        if (count > limit - bytes->size()) {
            *fault = std::string(name) + " is larger than " + std::to_string(limit) + " bytes";
            ok = false;
        } else {
            bytes->insert(bytes->end(), buffer, buffer + count);
        }
    }
    if (ok && ferror(stream)) {
        *fault = std::string("cannot read ") + name + ": " + ErrnoText(errno);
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

bool MakeFolder(const std::string& path, std::string* fault)
{
#ifdef _WIN32
    if (CreateDirectoryW(Wide(path).c_str(), nullptr))
        return true;
    *fault = "cannot make the folder " + path + ": " + LastErrorText();
#else
    if (mkdir(path.c_str(), 0777) == 0)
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
    signal(SIGINT, OnInterrupt);
#ifndef _WIN32
    signal(SIGTERM, OnInterrupt);
    signal(SIGHUP, OnInterrupt);
#endif
}

bool ReplaceFileWith(const std::string& path, const std::string& modelPath, ContentWriter write, void* context,
                     std::string* fault)
{
    bool replacing = KindOfPath(path) != kPathMissing;
    CSiblingFile file;
    if (!file.Create(FolderOf(path), replacing ? path : modelPath, fault))
        return false;
    static char buffer[1 << 16];
    setvbuf(file.Stream(), buffer, _IOFBF, sizeof buffer);
    CStreamSink sink(file.Stream());
    bool written = write(&sink, context);
    // A replaced file must not turn up empty after a crash of the system:
    // the new content reaches the disk before the rename.
    int error = file.Close(replacing);
    if (written && error == 0 && file.MoveOver(path, fault))
        return true;
    if (!written || error != 0) {
        if (sink.Error() != 0)
            error = sink.Error();
        *fault = "cannot write " + path + ": " +
                 (error != 0 ? ErrnoText(error) : std::string("the program's writer refused the copy"));
    }
    file.Remove();
    return false;
}
