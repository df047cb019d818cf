// The foreground check at the start of every frame: whether the windows
// behind the sprites may have changed, so that every sprite window captures
// its background anew.
#pragma once
#include <windows.h>

class CForegroundWatch {
public:
    CForegroundWatch();

    // True when another window came to the front, or the front window, not
    // one of the program's own (mainWindow and the windows it owns), moved.
    // Records what it saw for the next check.
    bool NeedsRefresh(HWND mainWindow);

private:
    HWND m_last;     // the foreground window seen at the previous check
    RECT m_lastRect; // and its rectangle then
};
