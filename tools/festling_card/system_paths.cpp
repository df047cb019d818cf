/*
 * Finds the folder part of a path. On Windows it also opens files by UTF-8 path through a UTF-16
 * name.
 */
#include "system_paths.h"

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
    // Examples: "a.exe" gives ".", "/a.exe" gives "/", "d/a.exe" gives "d", and on Windows
    // "C:a.exe" gives "C:.".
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

FILE* OpenFile(const std::string& path, const wchar_t* mode)
{
    return _wfopen(Wide(path).c_str(), mode);
}

#else

FILE* OpenFile(const std::string& path, const char* mode)
{
    return fopen(path.c_str(), mode);
}

#endif
