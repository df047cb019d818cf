// Process entry: the replacement steps, or a normal start with the message loop.
#include <windows.h>
#include <stdlib.h>

#include <new>

#include "app/app.h"
#include "app/main_window.h"
#include "app/program_check.h"
#include "app/replacement.h"
#include "app/single_show.h"

enum { kShowPatienceMs = 5000 };

static void OnProcessExit()
{
    if (g_app != nullptr) {
        CApp* app = g_app;
        g_app = nullptr;
        delete app;
    }
}

static int RunShow(HINSTANCE module, LPSTR commandLine)
{
    atexit(OnProcessExit);
    if (RegisterMainClass(module) == 0)
        return 0;
    g_app = new (std::nothrow) CApp(module, commandLine);
    if (g_app == nullptr)
        return 0;
    if (g_app->Window() == nullptr) {
        // Without its window nothing could ever end the message loop.
        OnProcessExit();
        return 0;
    }
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    g_app = nullptr;
    return static_cast<int>(msg.wParam);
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
