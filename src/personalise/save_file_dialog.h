// The system's save-file dialog for the personalised copy.
#pragma once
#include <windows.h>

#include "base/own_path.h"

enum SaveNameAnswer {
    kSaveNameChosen,
    kSaveNameCancelled,
    kSaveNameTooLong, // the chosen name does not fit kPathSize characters
};

// Asks for a file name; path (kPathSize characters) holds the proposed name
// and receives the chosen one.
SaveNameAnswer AskSaveFileName(HWND owner, wchar_t* path);
