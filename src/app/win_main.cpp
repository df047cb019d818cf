// Process entry: the replacement steps, or a normal start with the message loop.
#include <windows.h>

#include "app/main_window.h"
#include "app/replacement.h"
#include "app/show_start.h"
#include "personalise/program_check.h"

int WINAPI WinMain(HINSTANCE module, HINSTANCE previous, LPSTR commandLine, int show)
{
    if (!HandleReplacementSwitches(module, commandLine))
        return 0;
    // A damaged copy says so once and ends before any of its resources is
    // used: a bad one could fault, or leave a show with nothing on screen.
    if (!OwnResourcesArePlayable(module)) {
        MessageBoxA(nullptr, kDamagedCopyText, kMainWindowTitle, MB_OK | MB_ICONERROR);
        return 1;
    }
    return StartShow(module, commandLine, kShowPatienceMs);
}
