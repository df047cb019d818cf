// Paths: the size of every path buffer, and the path of the program's own
// file. Paths are UTF-16 and reach files through the W functions only, so a
// folder named in any script works whatever the system's code page.
#pragma once
#include <windows.h>

// Characters of every path buffer, the NUL included (259 characters at
// most). A longer path is refused with a message, never cut.
enum { kPathSize = MAX_PATH };

// The full path of module's file into path (kPathSize characters). False,
// with an empty path, when there is none or it would not fit.
bool GetOwnPath(HMODULE module, wchar_t* path);

// True when the module's file has a path, but one longer than kPathSize
// allows.
bool OwnPathIsTooLong(HMODULE module);
