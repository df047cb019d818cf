#include "app/show_start.h"
#include "app/main_window.h"
#include "app/single_show.h"
#include "downhill/scene.h"
#include "engine/engine.h"
#include "engine/layered_presentation.h"
#include "engine/saved_screen_presentation.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

#include <new>
#include <string>

// The program allocates through new (std::nothrow) alone; this test program
// takes those two operators in place of the program's own, so that a case
// can make the allocation of one kind of object fail.
namespace {
size_t g_failingSize = 0;

void* AllocateUnlessFailing(size_t size)
{
    if (g_failingSize != 0 && size == g_failingSize)
        return nullptr;
    return malloc(size != 0 ? size : 1);
}
} // namespace

void* operator new(size_t size, const std::nothrow_t&) noexcept
{
    return AllocateUnlessFailing(size);
}

void* operator new[](size_t size, const std::nothrow_t&) noexcept
{
    return AllocateUnlessFailing(size);
}

namespace {

// What the start showed: the text of each message box, answered; whether a
// show ran (its main window then closed, so that the start returns).
std::string g_boxes;
int g_boxCount;
bool g_showRan;

void CALLBACK AnswerBoxOrCloseShow(HWND, UINT, UINT_PTR, DWORD)
{
    HWND box = FindWindowW(L"#32770", kMainWindowTitle);
    if (box != nullptr) {
        char text[512] = "";
        // The texts are plain ASCII: the box's own code page reads them whole.
        GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
        g_boxes += text;
        ++g_boxCount;
        PostMessageA(box, WM_COMMAND, IDOK, 0);
        return;
    }
    HWND show = FindWindowW(kMainClassName, kMainWindowTitle);
    if (show != nullptr) {
        g_showRan = true;
        PostMessageA(show, WM_CLOSE, 0, 0);
    }
}

// A hook on this thread that refuses to create the main window.
HHOOK g_refuseHook;
LRESULT CALLBACK RefuseMainWindow(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_CREATEWND) {
        // The main window is made through the W functions, so the hook sees its class name in UTF-16.
        const CBT_CREATEWNDW* create = reinterpret_cast<const CBT_CREATEWNDW*>(lParam);
        const wchar_t* name = create->lpcs->lpszClass;
        if (!IS_INTRESOURCE(name) && wcscmp(name, kMainClassName) == 0)
            return 1;
    }
    return CallNextHookEx(g_refuseHook, code, wParam, lParam);
}

} // namespace

TEST(ShowStart, EveryFailedStartIsToldAndEndsWithTheShowReleased)
{
    HINSTANCE module = GetModuleHandleA(nullptr);
    enum Forced { kClassTaken, kWindowRefused, kEngineMemory, kPresentationMemory, kSceneMemory, kNothing };
    const size_t presentationSize =
        DisplayPresentation() == kPresentLayered ? sizeof(CLayeredPresentation) : sizeof(CSavedScreenPresentation);
    struct Case {
        const char* name;
        Forced forced;
        const char* told; // part of the box's text; null: no box, the show plays
    } cases[] = {
        {"class already taken", kClassTaken, "could not make its window"},
        {"main window refused", kWindowRefused, "could not make its window"},
        {"no memory for the engine", kEngineMemory, "not enough memory for the show"},
        {"no memory for the presentation", kPresentationMemory, "not enough memory for the show"},
        {"no memory for the scene", kSceneMemory, "not enough memory for the sled ride"},
        {"nothing fails", kNothing, nullptr},
    };
    for (const Case& c : cases) {
        g_boxes.clear();
        g_boxCount = 0;
        g_showRan = false;
        UnregisterClassW(kMainClassName, module);
        WNDCLASSW other = {};
        if (c.forced == kClassTaken) {
            // Another class of the name in this module: the show's own cannot be registered.
            other.lpfnWndProc = DefWindowProcW;
            other.hInstance = module;
            other.lpszClassName = kMainClassName;
            ASSERT_NE(RegisterClassW(&other), 0) << c.name;
        }
        if (c.forced == kWindowRefused)
            g_refuseHook = SetWindowsHookExW(WH_CBT, RefuseMainWindow, nullptr, GetCurrentThreadId());
        g_failingSize = c.forced == kEngineMemory         ? sizeof(CEngine)
                        : c.forced == kPresentationMemory ? presentationSize
                        : c.forced == kSceneMemory        ? sizeof(CDownhillScene)
                                                          : 0;
        UINT_PTR timer = SetTimer(nullptr, 0, 50, AnswerBoxOrCloseShow);
        char commandLine[] = "";
        int result = StartShow(module, commandLine, 1000);
        KillTimer(nullptr, timer);
        g_failingSize = 0;
        if (g_refuseHook != nullptr)
            UnhookWindowsHookEx(g_refuseHook);
        g_refuseHook = nullptr;

        if (c.told != nullptr) {
            EXPECT_EQ(result, 1) << c.name;
            EXPECT_EQ(g_boxCount, 1) << c.name;
            EXPECT_NE(g_boxes.find(c.told), std::string::npos) << c.name << ": " << g_boxes;
            EXPECT_NE(g_boxes.find("start Festling again"), std::string::npos) << c.name << ": " << g_boxes;
            EXPECT_FALSE(g_showRan) << c.name;
        } else {
            EXPECT_EQ(result, 0) << c.name;
            EXPECT_EQ(g_boxCount, 0) << c.name << ": " << g_boxes;
            EXPECT_TRUE(g_showRan) << c.name;
        }
        EXPECT_EQ(FindWindowW(kMainClassName, kMainWindowTitle), nullptr) << c.name << ": a window was left";
        // The lock is released: the next start may play.
        HANDLE lock = nullptr;
        EXPECT_TRUE(ClaimShow(&lock)) << c.name;
        if (lock != nullptr)
            CloseHandle(lock);
    }
    UnregisterClassW(kMainClassName, module);
}
