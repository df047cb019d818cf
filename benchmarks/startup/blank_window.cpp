// The yardstick of the start-up benchmark: the least a Windows program does
// before it has a window on the screen. One class, one shown window, the
// message loop; built and linked as festling.exe is.
#include <windows.h>

namespace {

LRESULT CALLBACK BlankProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

} // namespace

int WINAPI WinMain(HINSTANCE module, HINSTANCE, LPSTR, int)
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = BlankProc;
    wc.hInstance = module;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = "BlankWindow";
    if (RegisterClassA(&wc) == 0)
        return 1;
    HWND hwnd = CreateWindowExA(0, "BlankWindow", "Blank", WS_POPUP, 100, 100, 282, 155, nullptr, nullptr, module,
                                nullptr);
    if (hwnd == nullptr)
        return 1;
    ShowWindow(hwnd, SW_SHOWNOACTIVATE);
    UpdateWindow(hwnd);
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0)
        DispatchMessageA(&msg);
    return static_cast<int>(msg.wParam);
}
