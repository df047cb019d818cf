// Process entry: the replacement steps, or a normal start with the message loop.
#include <windows.h>

#include <new>

#include "app/app.h"
#include "app/main_window.h"
#include "app/replacement.h"
#include "app/single_show.h"
#include "personalise/program_check.h"

enum { kShowPatienceMs = 5000 };

// The one place that creates and deletes the application object.
static int RunShow(HINSTANCE module, LPSTR commandLine)
{
    if (RegisterMainClass(module) == 0)
        return 0;
    CApp* app = new (std::nothrow) CApp(module, commandLine);
    if (app == nullptr)
        return 0;
    // Without its window nothing could ever end the message loop.
    int result = 0;
    if (app->Window() != nullptr) {
        MSG msg;
        while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        result = static_cast<int>(msg.wParam);
    }
    delete app;
    return result;
}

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
    HANDLE showLock = nullptr;
    if (!ClaimShowOrRaiseRunning(&showLock, kShowPatienceMs))
        return 0;
    int result = RunShow(module, commandLine);
    if (showLock != nullptr)
        CloseHandle(showLock);
    return result;
}
