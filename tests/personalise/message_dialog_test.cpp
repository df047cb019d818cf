#include "personalise/message_dialog.h"

#include <gtest/gtest.h>

#include <string.h>

#include <functional>
#include <string>

namespace {

// Runs AskMessage with an owner window and lets act drive the dialog once it
// is up (from a timer of the dialog's own modal loop).
std::function<void(HWND)> g_act;

void CALLBACK DriveDialog(HWND, UINT, UINT_PTR timer, DWORD)
{
    HWND dialog = FindWindowA("#32770", "Enter your message");
    if (dialog == nullptr)
        return;
    KillTimer(nullptr, timer);
    g_act(dialog);
}

std::string Ask(HWND owner, std::function<void(HWND)> act, bool* cancelled)
{
    g_act = act;
    SetTimer(nullptr, 0, 50, DriveDialog);
    // Filled beyond its end so that a text running past the buffer shows.
    char text[kMessageUtf8Size + 1];
    memset(text, 'x', sizeof text);
    *cancelled = !AskMessage(GetModuleHandleA(nullptr), owner, text);
    EXPECT_EQ(text[kMessageUtf8Size], 'x');
    return *cancelled ? "" : std::string(text, strnlen(text, kMessageUtf8Size));
}

// Types UTF-8 text as the keyboard or an input method hands it over: one
// WM_CHAR per UTF-16 unit.
void Type(HWND dialog, const std::string& text)
{
    HWND edit = GetDlgItem(dialog, kMessageEdit);
    std::wstring wide(text.size() + 1, L'\0');
    wide.resize(MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &wide[0],
                                    static_cast<int>(wide.size())));
    for (wchar_t c : wide) {
        if (c == L'\n') {
            SendMessageW(edit, WM_KEYDOWN, VK_RETURN, 0);
            SendMessageW(edit, WM_CHAR, L'\r', 0);
        } else {
            SendMessageW(edit, WM_CHAR, c, 0);
        }
    }
}

// Pastes UTF-8 text into the edit through the clipboard.
void Paste(HWND dialog, const std::string& text)
{
    std::wstring wide(text.size() + 1, L'\0');
    wide.resize(MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &wide[0],
                                    static_cast<int>(wide.size())));
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, (wide.size() + 1) * sizeof(wchar_t));
    memcpy(GlobalLock(block), wide.c_str(), (wide.size() + 1) * sizeof(wchar_t));
    GlobalUnlock(block);
    ASSERT_TRUE(OpenClipboard(dialog));
    EmptyClipboard();
    SetClipboardData(CF_UNICODETEXT, block);
    CloseClipboard();
    SendMessageW(GetDlgItem(dialog, kMessageEdit), WM_PASTE, 0, 0);
}

std::string Repeat(const std::string& piece, size_t times)
{
    std::string text;
    for (size_t i = 0; i < times; ++i)
        text += piece;
    return text;
}

INT_PTR CALLBACK PlainDialog(HWND, UINT, WPARAM, LPARAM)
{
    return FALSE;
}

} // namespace

TEST(MessageDialog, ReturnsTheTypedTextOrNothingWhenCancelled)
{
    HWND owner = CreateWindowExA(0, "STATIC", "owner", WS_POPUP | WS_VISIBLE, 100, 80, 400, 300, nullptr, nullptr,
                                 nullptr, nullptr);
    ASSERT_NE(owner, nullptr);
    const std::string han = "\xE6\x96\xB0", tree = "\xF0\x9F\x8E\x84";
    struct Case {
        std::string typed;
        WORD command;
        std::string expected;
        bool cancelled;
        std::string pasted;
    } cases[] = {
        {"Happy holidays", IDOK, "Happy holidays", false, ""},
        {"two\nlines", IDOK, "two\r\nlines", false, ""},
        {std::string(300, 'k'), IDOK, std::string(255, 'k'), false, ""},
        {"", IDOK, "", false, ""},
        {"never mind", IDCANCEL, "", true, ""},
        // Any script comes back as it was typed, in UTF-8, held to the
        // limit as the core counts it: a character beyond the first plane
        // (two UTF-16 units) is one.
        {"Weso\xC5\x82ych \xC5\x9Awi\xC4\x85t\n\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D \xD8\xB3\xD9\x84\xD8\xA7\xD9\x85",
         IDOK, "Weso\xC5\x82ych \xC5\x9Awi\xC4\x85t\r\n\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D \xD8\xB3\xD9\x84\xD8\xA7\xD9\x85", false, ""},
        {Repeat(han, 300), IDOK, Repeat(han, 255), false, ""},
        {Repeat(tree, 300), IDOK, Repeat(tree, 255), false, ""},
        // A paste past the limit keeps what fits of it and the text after.
        {"ab", IDOK, "a" + Repeat(han, 253) + "b", false, Repeat(han, 300)},
    };
    for (const Case& c : cases) {
        bool cancelled = false;
        RECT placed = {};
        std::string text = Ask(owner, [&](HWND dialog) {
            GetWindowRect(dialog, &placed);
            EXPECT_EQ(GetFocus(), GetDlgItem(dialog, kMessageEdit));
            Type(dialog, c.typed);
            if (!c.pasted.empty()) {
                SendMessageW(GetDlgItem(dialog, kMessageEdit), EM_SETSEL, 1, 1);
                Paste(dialog, c.pasted);
            }
            PostMessageA(dialog, WM_COMMAND, c.command, 0);
        }, &cancelled);
        EXPECT_EQ(text, c.expected);
        EXPECT_EQ(cancelled, c.cancelled);
        // Centred over the owner (100, 80, 500, 380).
        int width = placed.right - placed.left, height = placed.bottom - placed.top;
        EXPECT_EQ(placed.left, 300 - width / 2);
        EXPECT_EQ(placed.top, 230 - height / 2);
    }
    DestroyWindow(owner);
}

TEST(MessageDialog, WithoutOwnerTheDialogIsCentredOnTheScreen)
{
    HWND dialog = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(kMessageDialog), nullptr,
                                     PlainDialog, 0);
    ASSERT_NE(dialog, nullptr);
    CenterOverOwner(dialog);
    RECT placed;
    GetWindowRect(dialog, &placed);
    HDC screen = GetDC(nullptr);
    int width = GetDeviceCaps(screen, HORZRES), height = GetDeviceCaps(screen, VERTRES);
    ReleaseDC(nullptr, screen);
    EXPECT_EQ(placed.left, width / 2 - (placed.right - placed.left) / 2);
    EXPECT_EQ(placed.top, height / 2 - (placed.bottom - placed.top) / 2);
    DestroyWindow(dialog);
}
