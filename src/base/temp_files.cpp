/*
 * Makes unique temporary files, either beside a target or in the system temporary folder, and
 * answers path questions about them, writing into caller buffers of MAX_PATH characters. Sibling
 * names use the target's folder exactly as written, so a finished copy can be renamed over the
 * target. Paths are compared only after being expanded to full long names, and case is ignored.
 * The free-space check answers true whenever it cannot measure.
 */
#include "base/temp_files.h"

#include <wchar.h>

namespace {

// The full name with long folder names (MAX_PATH characters); the
// temporary folder may be given in short names.
bool LongFullPath(const wchar_t* path, wchar_t* out)
{
    wchar_t full[MAX_PATH];
    DWORD length = GetFullPathNameW(path, MAX_PATH, full, nullptr);
    if (length == 0 || length >= MAX_PATH)
        return false;
    // A path that does not exist has no long name, so the full name is used as it stands.
    length = GetLongPathNameW(full, out, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        wcscpy(out, full);
    return true;
}

// The folder of path with its trailing backslash (MAX_PATH characters).
bool FolderOf(const wchar_t* path, wchar_t* folder)
{
    wchar_t* name = nullptr;
    DWORD length = GetFullPathNameW(path, MAX_PATH, folder, &name);
    // name is null when path ends in a backslash, so there is no file part to cut off.
    if (length == 0 || length >= MAX_PATH || name == nullptr)
        return false;
    *name = L'\0';
    return true;
}

} // namespace

long long FileSize(const wchar_t* path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(path, GetFileExInfoStandard, &data))
        return -1;
    // The high and low 32-bit halves together make one 64-bit size.
    return (static_cast<long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

namespace {

// The folder of target as written, with its trailing slash ("." for a bare
// name), into dir (MAX_PATH characters); false when target does not fit.
bool WrittenFolderOf(const wchar_t* target, wchar_t* dir)
{
    if (wcslen(target) >= MAX_PATH)
        return false;
    wcscpy(dir, target);
    wchar_t* slash = wcsrchr(dir, L'\\');
    wchar_t* other = wcsrchr(dir, L'/');
    // The later of the two separators ends the folder.
    if (other > slash)
        slash = other;
    if (slash)
        slash[1] = L'\0';
    else
        wcscpy(dir, L".");
    // GetTempFileNameW needs room for its own 14 characters.
    return wcslen(dir) <= kLongestSiblingFolder + 1;
}

} // namespace

bool SiblingTempNameFits(const wchar_t* target)
{
    wchar_t dir[MAX_PATH];
    // Makes the same length check as MakeSiblingTempName, but creates no file.
    return WrittenFolderOf(target, dir);
}

bool MakeSiblingTempName(const wchar_t* target, wchar_t* name)
{
    wchar_t dir[MAX_PATH];
    // With 0 as the unique number, GetTempFileNameW creates the empty file itself.
    return WrittenFolderOf(target, dir) && GetTempFileNameW(dir, L"fst", 0, name) != 0;
}

bool MakeTempName(wchar_t* name)
{
    wchar_t folder[MAX_PATH];
    DWORD length = GetTempPathW(MAX_PATH, folder);
    // The temporary folder must leave room for the 14 characters that GetTempFileNameW adds.
    return length != 0 && length < MAX_PATH - 14 && GetTempFileNameW(folder, L"", 0, name) != 0;
}

bool LiesInTemporaryFolder(const wchar_t* path)
{
    wchar_t folder[MAX_PATH], longFolder[MAX_PATH], longPath[MAX_PATH];
    DWORD length = GetTempPathW(MAX_PATH, folder);
    if (length == 0 || length >= MAX_PATH || !LongFullPath(folder, longFolder) || !LongFullPath(path, longPath))
        return false;
    size_t folderLength = wcslen(longFolder);
    // Trailing backslashes are stripped, so the folder length can be matched against the position
    // of the path's last backslash.
    while (folderLength > 0 && longFolder[folderLength - 1] == L'\\')
        longFolder[--folderLength] = L'\0';
    wchar_t* slash = wcsrchr(longPath, L'\\');
    // Take folder "C:\Temp" (length 7). For "C:\Temp\a.txt" the last backslash is at index 7, so
    // the path passes; for "C:\Temp\sub\a.txt" it is at index 11, so the answer is false.
    if (slash == nullptr || static_cast<size_t>(slash - longPath) != folderLength)
        return false;
    *slash = L'\0';
    return lstrcmpiW(longPath, longFolder) == 0;
}

bool IsSameFile(const wchar_t* first, const wchar_t* second)
{
    wchar_t a[MAX_PATH], b[MAX_PATH];
    // Short names and letter case are both settled before the comparison.
    return LongFullPath(first, a) && LongFullPath(second, b) && lstrcmpiW(a, b) == 0;
}

bool FolderHasRoomFor(const wchar_t* target, const wchar_t* file)
{
    wchar_t folder[MAX_PATH];
    // A target path with no file part cannot be checked, so the copy is allowed to proceed.
    if (!FolderOf(target, folder))
        return true;
    ULARGE_INTEGER available;
    long long size = FileSize(file);
    // A missing file or a volume that cannot be read also lets the copy proceed.
    if (size < 0 || !GetDiskFreeSpaceExW(folder, &available, nullptr, nullptr))
        return true;
    return available.QuadPart >= static_cast<unsigned long long>(size);
}
