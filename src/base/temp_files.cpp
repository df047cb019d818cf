#include "base/temp_files.h"

#include <string.h>

namespace {

// The full name with long folder names (MAX_PATH bytes); the temporary
// folder may be given in short names.
bool LongFullPath(const char* path, char* out)
{
    char full[MAX_PATH];
    DWORD length = GetFullPathNameA(path, sizeof full, full, nullptr);
    if (length == 0 || length >= sizeof full)
        return false;
    length = GetLongPathNameA(full, out, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        strcpy(out, full);
    return true;
}

// The folder of path with its trailing backslash (MAX_PATH bytes).
bool FolderOf(const char* path, char* folder)
{
    char* name = nullptr;
    DWORD length = GetFullPathNameA(path, MAX_PATH, folder, &name);
    if (length == 0 || length >= MAX_PATH || name == nullptr)
        return false;
    *name = '\0';
    return true;
}

} // namespace

long long FileSize(const char* path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path, GetFileExInfoStandard, &data))
        return -1;
    return (static_cast<long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

bool MakeSiblingTempName(const char* target, char* name)
{
    char dir[MAX_PATH];
    if (strlen(target) >= sizeof dir)
        return false;
    strcpy(dir, target);
    char* slash = strrchr(dir, '\\');
    char* other = strrchr(dir, '/');
    if (other > slash)
        slash = other;
    if (slash)
        slash[1] = '\0';
    else
        strcpy(dir, ".");
    return GetTempFileNameA(dir, "fst", 0, name) != 0;
}

bool MakeTempName(char* name)
{
    char folder[MAX_PATH];
    DWORD length = GetTempPathA(sizeof folder, folder);
    return length != 0 && length < sizeof folder && GetTempFileNameA(folder, "", 0, name) != 0;
}

bool LiesInTemporaryFolder(const char* path)
{
    char folder[MAX_PATH], longFolder[MAX_PATH], longPath[MAX_PATH];
    DWORD length = GetTempPathA(sizeof folder, folder);
    if (length == 0 || length >= sizeof folder || !LongFullPath(folder, longFolder) || !LongFullPath(path, longPath))
        return false;
    size_t folderLength = strlen(longFolder);
    while (folderLength > 0 && longFolder[folderLength - 1] == '\\')
        longFolder[--folderLength] = '\0';
    char* slash = strrchr(longPath, '\\');
    if (slash == nullptr || static_cast<size_t>(slash - longPath) != folderLength)
        return false;
    *slash = '\0';
    return lstrcmpiA(longPath, longFolder) == 0;
}

bool IsSameFile(const char* first, const char* second)
{
    char a[MAX_PATH], b[MAX_PATH];
    return LongFullPath(first, a) && LongFullPath(second, b) && lstrcmpiA(a, b) == 0;
}

bool FolderHasRoomFor(const char* target, const char* file)
{
    char folder[MAX_PATH];
    if (!FolderOf(target, folder))
        return true;
    ULARGE_INTEGER available;
    long long size = FileSize(file);
    if (size < 0 || !GetDiskFreeSpaceExA(folder, &available, nullptr, nullptr))
        return true;
    return available.QuadPart >= static_cast<unsigned long long>(size);
}
