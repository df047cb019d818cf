#include "app/show_start.h"

#include <new>

#include "app/main_window.h"
#include "app/single_show.h"
#include "base/unique_handle.h"

namespace {

// The one place that creates and deletes the application object. Says why
// a show could not start in *failure, kStartDone otherwise.
int RunShow(HINSTANCE module, char* commandLine, StartFailure* failure)
{
    *failure = kStartDone;
    if (RegisterMainClass(module) == 0) {
        *failure = kStartNoWindowClass;
        return 1;
    }
    CApp* app = new (std::nothrow) CApp(module, commandLine);
    if (app == nullptr) {
        *failure = kStartNoApplication;
        return 1;
    }
    int result = 1;
    *failure = app->Failure();
    if (*failure == kStartDone) {
        MSG msg;
        while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        result = static_cast<int>(msg.wParam);
    }
    delete app;
    if (*failure != kStartDone) {
        // The main window's end posted the quit of a show that never ran;
        // left in the queue it would end the message box at once.
        MSG quit;
        PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
    }
    return result;
}

} // namespace

int StartShow(HINSTANCE module, char* commandLine, DWORD patienceMs)
{
    HANDLE claimed = nullptr;
    if (!ClaimShowOrRaiseRunning(&claimed, patienceMs))
        return 0;
    COwnedKernelHandle showLock(claimed);
    StartFailure failure;
    int result = RunShow(module, commandLine, &failure);
    // The user may start the show again as soon as the box shows.
    showLock.Reset();
    if (failure != kStartDone)
        ReportStartFailure(failure);
    return result;
}

void ReportStartFailure(StartFailure failure)
{
    static const wchar_t kAgain[] = L"\n\nClose some programs and start Festling again.";
    const wchar_t* what = L"Festling couldn't start.";
    switch (failure) {
    case kStartDone: return;
    case kStartNoWindowClass:
    case kStartNoMainWindow: what = L"Festling couldn't start: Windows could not make its window."; break;
    case kStartNoApplication:
    case kStartNoEngine: what = L"Festling couldn't start: there was not enough memory for the show."; break;
    case kStartNoScene: what = L"Festling couldn't start: there was not enough memory for the sled ride."; break;
    }
    wchar_t text[160];
    lstrcpynW(text, what, ARRAYSIZE(text));
    lstrcatW(text, kAgain);
    MessageBoxW(nullptr, text, kMainWindowTitle, MB_OK | MB_ICONERROR);
}
