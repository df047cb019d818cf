// The system's save-file dialog for the personalised copy.
#pragma once
#include <windows.h>

#include "base/own_path.h"

// Asks for a file name; path (kPathSize bytes) holds the proposed name and
// receives the chosen one. True when the user confirmed a name.
bool AskSaveFileName(HWND owner, char* path);
