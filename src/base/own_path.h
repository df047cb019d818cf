// Paths: the size of every path buffer, and the path of the program's own
// file.
#pragma once
#include <windows.h>

// Bytes of every path buffer, the NUL included (259 characters at most).
enum { kPathSize = MAX_PATH };

// The full path of module's file into path (kPathSize bytes). False, with an
// empty path, when there is none or it would not fit.
bool GetOwnPath(HMODULE module, char* path);
