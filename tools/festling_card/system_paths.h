// Paths as the system takes them: UTF-8 text inside festling-card, wide
// characters at Windows' calls; the folder of a path; a stream opened on one.
#pragma once
#include <stddef.h>
#include <stdio.h>

#include <string>

#ifdef _WIN32
#include <windows.h>

typedef wchar_t PathChar;
const size_t kPathChars = MAX_PATH + 1;

std::wstring Wide(const std::string& text);
FILE* OpenFile(const std::string& path, const wchar_t* mode);
#else
#include <limits.h>

typedef char PathChar;
const size_t kPathChars = PATH_MAX;

FILE* OpenFile(const std::string& path, const char* mode);
#endif

// Where the last separator of path is, or std::string::npos.
size_t FolderEnd(const std::string& path);
// The folder path lies in: "." for a bare name.
std::string FolderOf(const std::string& path);
