/*
 * Runs the hidden main window: its procedure turns frame timer, close, destroy, music, display,
 * add-scene and the posted card and prepare-ahead messages into calls on the CApp stored in window
 * long 0. That pointer is zero until CApp stores it after creation, and again once the window is
 * destroyed, so every handler checks it for null. WM_USER carries a global memory block with a
 * command line, which CopyCommandBlock copies and then frees.
 */
#include "app/main_window.h"

#include <mmsystem.h>
#include <string.h>

#include <new>

#include "app/app.h"
#include "core/resource_ids.h"
#include "engine/show_monitor.h"
#include "graphics/palette.h"

const wchar_t kMainClassName[] = L"trail";
const wchar_t kMainWindowTitle[] = L"Festling";

namespace {

// Zero during WM_CREATE, which arrives before CreateWindowExW returns and before CApp can store
// itself.
CApp* AppOf(HWND hwnd)
{
    return reinterpret_cast<CApp*>(GetWindowLongPtrA(hwnd, 0));
}

LRESULT OnTimer(CApp* app)
{
    if (app)
        app->RunFrame();
    return 0;
}

LRESULT OnClose(HWND hwnd)
{
    DestroyWindow(hwnd);
    return 0;
}

// The sprite windows and the card are owned popups and go with the window.
// The application object lives on until the message loop has ended.
LRESULT OnDestroy(HWND hwnd, CApp* app)
{
    // Cleared first, so messages sent while the window is torn down find no application.
    SetWindowLongPtrA(hwnd, 0, 0);
    if (app)
        app->OnWindowDestroyed();
    // The quit message makes GetMessage return zero, which ends the message loop.
    PostQuitMessage(0);
    return 0;
}

LRESULT OnSysCommand(HWND hwnd, WPARAM wParam, LPARAM lParam)
{
    // No screen saver while the scene plays over the desktop.
    if ((wParam & 0xFFF0) == SC_SCREENSAVE)
        return 0;
    return DefWindowProcW(hwnd, WM_SYSCOMMAND, wParam, lParam);
}

LRESULT OnMusicNotify(CApp* app, WPARAM flags, LPARAM device)
{
    if (app)
        app->OnMusicNotify(flags, device);
    return 0;
}

// The show's monitor may have changed its DPI or work area, or left.
LRESULT OnDisplayChange(CApp* app)
{
    if (app)
        app->OnDisplayChange();
    return 0;
}

LRESULT OnSettingChange(HWND hwnd, CApp* app, WPARAM wParam, LPARAM lParam)
{
    if (wParam == SPI_SETWORKAREA)
        OnDisplayChange(app);
    return DefWindowProcW(hwnd, WM_SETTINGCHANGE, wParam, lParam);
}

LRESULT OnAddScene(CApp* app, LPARAM lParam)
{
    // The block belongs to this window once received: CopyCommandBlock frees it even when no
    // application is left to use the text.
    HGLOBAL block = reinterpret_cast<HGLOBAL>(lParam);
    CHeapArray<char> text = CopyCommandBlock(block);
    if (text.Data() != nullptr && app)
        app->AddScene(text.Data());
    return 0;
}

} // namespace

CHeapArray<char> CopyCommandBlock(HGLOBAL block)
{
    CHeapArray<char> text;
    // An invalid handle is neither read nor freed.
    if (block == nullptr || (GlobalFlags(block) & GMEM_INVALID_HANDLE))
        return text;
    SIZE_T size = GlobalSize(block);
    const char* bytes = size ? static_cast<const char*>(GlobalLock(block)) : nullptr;
    if (bytes != nullptr) {
        // A block without a NUL is read only up to its own size; the copy
        // is made zeroed, so it ends in its NUL.
        size_t length = strnlen(bytes, size);
        // Example: a 5-byte block with no NUL gives length 5 and a 6-byte copy whose last byte is
        // zero.
        if (text.Allocate(length + 1))
            memcpy(text.Data(), bytes, length);
        GlobalUnlock(block);
    }
    GlobalFree(block);
    return text;
}

ATOM RegisterMainClass(HINSTANCE module)
{
    WNDCLASSW wc = {};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = MainWndProc;
    // Two class bytes for the handle's low word, and one LONG_PTR per window for its CApp pointer.
    wc.cbClsExtra = 2;
    wc.cbWndExtra = sizeof(LONG_PTR);
    wc.hInstance = module;
    wc.hIcon = LoadIconW(module, MAKEINTRESOURCEW(IDI_FESTLING));
    wc.hCursor = nullptr;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    wc.lpszMenuName = L"";
    wc.lpszClassName = kMainClassName;
    // Zero when registration failed.
    return static_cast<ATOM>(RegisterClassW(&wc) & 0xFFFF);
}

LRESULT CALLBACK MainWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    CApp* app = AppOf(hwnd);
    switch (message) {
    case WM_CREATE:
        return 0;
    case WM_TIMER:
        return OnTimer(app);
    case WM_CLOSE:
        return OnClose(hwnd);
    case WM_DESTROY:
        return OnDestroy(hwnd, app);
    case WM_SYSCOMMAND:
        return OnSysCommand(hwnd, wParam, lParam);
    case WM_QUERYNEWPALETTE:
        return RealizeForPaletteMessage(hwnd);
    case WM_PALETTECHANGED:
        return RealizeForPaletteChange(hwnd, reinterpret_cast<HWND>(wParam));
    case WM_PALETTEISCHANGING:
        return 0;
    case MM_MCINOTIFY:
        return OnMusicNotify(app, wParam, lParam);
    case WM_USER:
        return OnAddScene(app, lParam);
    case kOpenCardMessage:
        if (app)
            app->OpenRequestedCard();
        return 0;
    case kPrepareAheadMessage:
        if (app)
            app->PrepareAhead();
        return 0;
    case WM_DISPLAYCHANGE:
    case kDpiChangedMessage:
        return OnDisplayChange(app);
    case WM_SETTINGCHANGE:
        return OnSettingChange(hwnd, app, wParam, lParam);
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}
