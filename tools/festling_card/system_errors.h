// The system's reasons a file could not be made or written, as one line of
// text for the user, and whether every later file in the same folder would
// meet them too.
#pragma once
#include <string>

#ifdef _WIN32
#include <windows.h>
#endif

std::string ErrnoText(int number);
// Errors that every later file in the same folder would meet too.
bool IsLastingErrno(int number);

#ifdef _WIN32
std::string ErrorText(DWORD error);
bool IsLastingError(DWORD error);
#endif
