/*
 * Gives path queries and whole-file reading through stat and mkdir on POSIX and wide-character
 * Win32 calls on Windows, where each UTF-8 path goes through Wide before the call. KindOfPath
 * supports ReadWholeFile's refusal of folders and drives MakeFolders' climb through missing
 * parents. ReadWholeFile fills a caller's vector up to a byte limit, from a file or from standard
 * input for "-". IsSameFile and NameCount judge a file by its device or volume and its file index,
 * not by its spelling. Each failure comes back as false with a one-line fault naming the path.
 */
#include "card_files.h"

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>

#include "system_errors.h"
#include "system_paths.h"

#ifdef _WIN32
#include <windows.h>
#include <fcntl.h>
#include <io.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

// stat follows links, so a link to a folder counts as a folder; a device or pipe is kPathOther,
// which the Windows branch never returns.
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
    // Cleared first so a reused vector holds nothing from an earlier read; after a failure it may
    // still hold the chunks read before the fault.
    bytes->clear();
    bool standardInput = path == "-";
    FILE* stream;
    if (standardInput) {
        stream = stdin;
#ifdef _WIN32
        // Binary mode keeps every byte of standard input as sent, with no CRLF translation and no
        // stop at Ctrl-Z.
        _setmode(_fileno(stdin), _O_BINARY);
#endif
    } else {
        // A folder is refused before opening, so the fault gives that reason instead of whatever
        // errno opening a folder would leave.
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
        // bytes->size() never exceeds limit, so the subtraction cannot wrap: with limit 100 and 90
        // bytes held, a 16-byte chunk fails because 16 > 10, while a file of exactly 100 bytes
        // passes.
        if (count > limit - bytes->size()) {
            *fault = name + " is larger than " + std::to_string(limit) + " bytes";
            ok = false;
        } else {
            bytes->insert(bytes->end(), buffer, buffer + count);
        }
    }
    // ferror tells a read error from end of file; it is skipped after a limit fault so that fault
    // stays the one reported.
    if (ok && ferror(stream)) {
        *fault = "cannot read " + name + ": " + ErrnoText(errno);
        ok = false;
    }
    // Standard input stays open because the process still owns it.
    if (!standardInput)
        fclose(stream);
    return ok;
}

bool IsSameFile(const std::string& first, const std::string& second)
{
#ifdef _WIN32
    // Access 0 asks only for attributes, and FILE_FLAG_BACKUP_SEMANTICS lets the call open a
    // folder as well as a file; a path that cannot be opened makes the answer false.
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
    // A path that fails stat, such as a missing one, makes the answer false, so two missing paths
    // are never the same file.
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
    // Any failure gives 1, so an unknown file counts as having a single name.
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
    // lstat sees the link itself; a missing path or one that is no link keeps *target as the path
    // and succeeds.
    if (lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
        return true;
    // realpath follows the whole chain of links and returns allocated memory, which is copied into
    // *target and then freed; a link to a missing file fails with ENOENT.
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
    // An already-existing folder counts as made, so a folder that appears between the check above
    // and this call is no failure.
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
    // No second separator is added when FolderEnd reports one at the folder's last character:
    // "out/" and "out" both join "a.exe" to "out/a.exe".
    size_t end = FolderEnd(folder);
    if (end != std::string::npos && end == folder.size() - 1)
        return folder + name;
    return folder + "/" + name;
}
