// festling_probe: runs inside Wine beside festling.exe and lets end-to-end
// scenarios look at and message the program's windows.
//   probe wait <class> <title> <ms>   exit 0 once the window exists
//   probe gone <class> <title> <ms>   exit 0 once it no longer exists
//   probe post <class> <title> <msg> [wParam] [lParam] [count]
//                                     posts the message (count times)
//   probe visible <class>             prints "x y w h" of each visible window of the class
//   probe record-url <file> <url>     a stand-in browser: appends the URL it is given to the file
//   probe client <class> <title>      prints "x y w h" of the window's client area on the screen
//   probe text <class> <title> <id>   prints the text of a dialog item
//   probe utf8 <class> <title> <id>   prints it read in UTF-16, as hex of its UTF-8
//   probe paste <class> <title> <id> <hex>
//                                     pastes text (hex of its UTF-8) into a dialog
//                                     item through the clipboard, as a user pastes
//   probe ready <class> <title> <ms>  exit 0 once the window is the foreground
//                                     window and it or a child has the focus
//   probe hold <file> <marker> <ms>   holds the file open, sharing nothing, for
//                                     ms; creates the marker file once it does
//   probe hang <title> <x> <y> <w> <h> <event> <ms>
//                                     shows a window there, signals the named
//                                     event once it painted and then, with its
//                                     window to paint again, stops taking
//                                     messages for ms: a hung program
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static const char* OrNull(const char* s) { return strcmp(s, "-") == 0 ? nullptr : s; }

static BOOL CALLBACK PrintVisible(HWND hwnd, LPARAM classNameParam)
{
    char name[256];
    GetClassNameA(hwnd, name, sizeof name);
    if (strcmp(name, reinterpret_cast<const char*>(classNameParam)) == 0 && IsWindowVisible(hwnd)) {
        RECT r;
        GetWindowRect(hwnd, &r);
        printf("%ld %ld %ld %ld\n", r.left, r.top, r.right - r.left, r.bottom - r.top);
    }
    return TRUE;
}

static int RecordUrl(const char* path, const char* url)
{
    FILE* file = fopen(path, "ab");
    if (!file)
        return 1;
    fprintf(file, "%s\n", url);
    return fclose(file) == 0 ? 0 : 1;
}

static int PrintClient(HWND hwnd)
{
    RECT r;
    if (!hwnd || !GetClientRect(hwnd, &r))
        return 1;
    POINT origin = {0, 0};
    ClientToScreen(hwnd, &origin);
    printf("%ld %ld %ld %ld\n", origin.x, origin.y, r.right, r.bottom);
    return 0;
}

static int PrintItemText(HWND hwnd, int id)
{
    char text[1024];
    if (!hwnd || !GetDlgItemTextA(hwnd, id, text, sizeof text))
        return 1;
    printf("%s\n", text);
    return 0;
}

static int HexValue(char c)
{
    return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
}

// Arguments reach the probe through the ANSI code page: text in any script
// travels as hex of its UTF-8.
static int PrintItemUtf8(HWND hwnd, int id)
{
    wchar_t text[1024];
    char utf8[4096];
    if (!hwnd)
        return 1;
    GetDlgItemTextW(hwnd, id, text, 1024);
    int bytes = WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8, sizeof utf8, nullptr, nullptr);
    for (int i = 0; i + 1 < bytes; ++i)
        printf("%02x", static_cast<unsigned char>(utf8[i]));
    printf("\n");
    return 0;
}

static int PasteIntoItem(HWND hwnd, int id, const char* hex)
{
    char utf8[2048];
    size_t length = strlen(hex) / 2;
    if (!hwnd || length >= sizeof utf8)
        return 1;
    for (size_t i = 0; i < length; ++i)
        utf8[i] = static_cast<char>(HexValue(hex[2 * i]) * 16 + HexValue(hex[2 * i + 1]));
    wchar_t wide[2048];
    int units = MultiByteToWideChar(CP_UTF8, 0, utf8, static_cast<int>(length), wide, 2047);
    if (units <= 0)
        return 1;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, (units + 1) * sizeof(wchar_t));
    wchar_t* at = static_cast<wchar_t*>(GlobalLock(block));
    memcpy(at, wide, units * sizeof(wchar_t));
    at[units] = L'\0';
    GlobalUnlock(block);
    if (!OpenClipboard(nullptr))
        return 1;
    EmptyClipboard();
    bool put = SetClipboardData(CF_UNICODETEXT, block) != nullptr;
    CloseClipboard();
    if (!put)
        return 1;
    SendMessageW(GetDlgItem(hwnd, id), WM_PASTE, 0, 0);
    return 0;
}

// Keys typed on the X display reach the foreground window's focus; keys
// typed before a new window has taken both would go elsewhere.
static bool HoldsKeyboard(HWND hwnd)
{
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    if (!hwnd || !IsWindowVisible(hwnd) || GetForegroundWindow() != hwnd || !GetGUIThreadInfo(0, &info))
        return false;
    return info.hwndFocus == hwnd || IsChild(hwnd, info.hwndFocus);
}

// Stands for another program that keeps a file open without sharing it.
static int Hold(const char* path, const char* marker, DWORD ms)
{
    HANDLE file = CreateFileA(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 1;
    FILE* signal = fopen(marker, "wb");
    if (signal != nullptr)
        fclose(signal);
    Sleep(ms);
    CloseHandle(file);
    return 0;
}

// Stands for another program whose window stops answering.
static int Hang(const char* title, int x, int y, int w, int h, const char* eventName, DWORD ms)
{
    HWND window = CreateWindowExA(WS_EX_TOOLWINDOW, "STATIC", title, WS_POPUP | WS_VISIBLE, x, y, w, h, nullptr,
                                  nullptr, nullptr, nullptr);
    HANDLE ready = OpenEventA(EVENT_MODIFY_STATE, FALSE, eventName);
    if (!window || !ready)
        return 1;
    // Beneath every other window, as the program under the show.
    SetWindowPos(window, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    UpdateWindow(window);
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&msg);
    // It has something to paint, which it will never get to.
    InvalidateRect(window, nullptr, TRUE);
    SetEvent(ready);
    CloseHandle(ready);
    Sleep(ms);
    return 0;
}

int main(int argc, char** argv)
{
    if (argc >= 5 && strcmp(argv[1], "ready") == 0) {
        DWORD limit = strtoul(argv[4], nullptr, 10), start = GetTickCount();
        while (!HoldsKeyboard(FindWindowA(OrNull(argv[2]), OrNull(argv[3])))) {
            if (GetTickCount() - start > limit)
                return 1;
            Sleep(50);
        }
        return 0;
    }
    if (argc >= 5 && (strcmp(argv[1], "wait") == 0 || strcmp(argv[1], "gone") == 0)) {
        bool wantPresent = strcmp(argv[1], "wait") == 0;
        DWORD limit = strtoul(argv[4], nullptr, 10), start = GetTickCount();
        for (;;) {
            bool present = FindWindowA(OrNull(argv[2]), OrNull(argv[3])) != nullptr;
            if (present == wantPresent)
                return 0;
            if (GetTickCount() - start > limit)
                return 1;
            Sleep(50);
        }
    }
    if (argc >= 5 && strcmp(argv[1], "post") == 0) {
        HWND hwnd = FindWindowA(OrNull(argv[2]), OrNull(argv[3]));
        if (!hwnd)
            return 1;
        UINT message = strtoul(argv[4], nullptr, 0);
        WPARAM wParam = argc > 5 ? strtoul(argv[5], nullptr, 0) : 0;
        LPARAM lParam = argc > 6 ? strtoul(argv[6], nullptr, 0) : 0;
        // A count posts the message that many times, in one go (the ticks of a timer, say).
        unsigned long count = argc > 7 ? strtoul(argv[7], nullptr, 10) : 1;
        for (unsigned long i = 0; i < count; ++i)
            if (!PostMessageA(hwnd, message, wParam, lParam))
                return 1;
        return 0;
    }
    if (argc >= 3 && strcmp(argv[1], "visible") == 0) {
        EnumWindows(PrintVisible, reinterpret_cast<LPARAM>(argv[2]));
        return 0;
    }
    if (argc >= 9 && strcmp(argv[1], "hang") == 0)
        return Hang(argv[2], atoi(argv[3]), atoi(argv[4]), atoi(argv[5]), atoi(argv[6]), argv[7],
                    strtoul(argv[8], nullptr, 10));
    if (argc >= 5 && strcmp(argv[1], "hold") == 0)
        return Hold(argv[2], argv[3], strtoul(argv[4], nullptr, 10));
    if (argc >= 4 && strcmp(argv[1], "record-url") == 0)
        return RecordUrl(argv[2], argv[3]);
    if (argc >= 4 && strcmp(argv[1], "client") == 0)
        return PrintClient(FindWindowA(OrNull(argv[2]), OrNull(argv[3])));
    if (argc >= 5 && strcmp(argv[1], "text") == 0)
        return PrintItemText(FindWindowA(OrNull(argv[2]), OrNull(argv[3])), strtol(argv[4], nullptr, 0));
    if (argc >= 5 && strcmp(argv[1], "utf8") == 0)
        return PrintItemUtf8(FindWindowA(OrNull(argv[2]), OrNull(argv[3])), strtol(argv[4], nullptr, 0));
    if (argc >= 6 && strcmp(argv[1], "paste") == 0)
        return PasteIntoItem(FindWindowA(OrNull(argv[2]), OrNull(argv[3])), strtol(argv[4], nullptr, 0), argv[5]);
    fprintf(stderr, "usage: probe wait|gone|ready|post|visible|record-url|client|text|utf8|paste|hold ...\n");
    return 2;
}
