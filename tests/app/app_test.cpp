/*
 * Checks the desktop program's window side: the command line split into a mode and a scene name,
 * the add-scene block copied within its own size, the main window's answers to system commands and
 * to add-scene messages, the foreground watch, the frame timer stopped for the card, and the card
 * opened from a posted message. Each window test registers the main class, makes its window or
 * application, destroys it and drains the queue, so no message, above all the quit message that
 * destruction posts, is left for the next test.
 */
#include "app/app.h"
#include "app/foreground_watch.h"
#include "app/main_window.h"
#include "card/greeting_card.h"
#include "engine/engine.h"

#include <gtest/gtest.h>
#include <string.h>

TEST(CommandLine, ParserReadsModeAndSceneName)
{
    // As the table shows, "/s" and "-s" give mode 1, "/c" and "-c" give mode 2, an unknown switch
    // keeps mode 0 but still yields the name, and the 36-character name comes back as its first 31
    // characters.
    struct Case {
        const char* text;
        int mode;
        const char* name;
    } cases[] = {
        {"", 0, ""},
        {"/s sled", 1, "sled"},
        {"-s sled", 1, "sled"},
        {"/c", 2, ""},
        {"-c", 2, ""},
        {"/x sled", 0, "sled"},
        {"sled", 0, "sled"},
        {"sled more words", 0, "sled"},
        {"  sled", 0, "sled"},
        {"/s abcdefghijklmnopqrstuvwxyz0123456789", 1, "abcdefghijklmnopqrstuvwxyz01234"},
    };
    for (const Case& c : cases) {
        // A writable copy, since the parser takes a non-const buffer.
        char text[64];
        strcpy(text, c.text);
        char name[kSceneNameSize + 8];
        // Every byte past the empty start is '#', so any write at or beyond kSceneNameSize shows
        // in the check below.
        memset(name, '#', sizeof name);
        name[0] = '\0';
        int mode = 0;
        CApp::ParseCommandLine(text, name, &mode);
        EXPECT_EQ(mode, c.mode) << c.text;
        EXPECT_STREQ(name, c.name) << c.text;
        EXPECT_EQ(name[kSceneNameSize], '#') << "the name buffer overflowed for " << c.text;
    }
}

namespace {
HGLOBAL BlockWith(const void* bytes, size_t size)
{
    // A movable block holding exactly size bytes, as another program's add-scene request hands one
    // over.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    memcpy(GlobalLock(block), bytes, size);
    GlobalUnlock(block);
    return block;
}
} // namespace

TEST(CommandLine, AddSceneBlockIsReadWithinItsOwnSize)
{
    // Eight bytes: the seven characters of "/s sled" and their NUL.
    HGLOBAL block = BlockWith("/s sled", 8);
    CHeapArray<char> text = CopyCommandBlock(block);
    ASSERT_NE(text.Data(), nullptr);
    EXPECT_STREQ(text.Data(), "/s sled");

    // No terminator: only the block's own bytes are taken.
    block = BlockWith("sledsled", 4);
    text = CopyCommandBlock(block);
    ASSERT_NE(text.Data(), nullptr);
    EXPECT_EQ(strlen(text.Data()), 4u);
    EXPECT_EQ(strncmp(text.Data(), "sled", 4), 0);

    EXPECT_EQ(CopyCommandBlock(nullptr).Data(), nullptr);
    // Neither a null handle nor a handle that was never allocated yields any text.
    EXPECT_EQ(CopyCommandBlock(reinterpret_cast<HGLOBAL>(0x1234)).Data(), nullptr);
}

TEST(MainWindow, ScreenSaverIsRefusedAndOtherCommandsGoToTheDefault)
{
    HINSTANCE module = GetModuleHandleA(nullptr);
    RegisterMainClass(module);
    HWND hwnd = CreateWindowExW(0, kMainClassName, kMainWindowTitle, WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                module, nullptr);
    ASSERT_NE(hwnd, nullptr);
    // The screen saver command is answered with 0, and a palette change from the window itself
    // goes to the default handling; the window stays alive through both.
    EXPECT_EQ(SendMessageA(hwnd, WM_SYSCOMMAND, SC_SCREENSAVE, 0), 0);
    EXPECT_EQ(SendMessageA(hwnd, WM_PALETTECHANGED, reinterpret_cast<WPARAM>(hwnd), 0), 0);
    EXPECT_TRUE(IsWindow(hwnd));
    SendMessageA(hwnd, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(hwnd));
    MSG msg;
    // Removing the quit message here also keeps it out of later tests.
    EXPECT_TRUE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "destroying posts the quit message";
}

namespace {
HWND MakeTopLevel(HWND owner, int x)
{
    // An owner makes the window one of the program's own; x keeps the two test windows apart.
    HWND hwnd = CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, x, 10, 40, 30, owner, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
    SetForegroundWindow(hwnd);
    return hwnd;
}
} // namespace

TEST(MainWindow, ForegroundCheckRefreshesOnANewOrMovedForeignWindowOnly)
{
    HINSTANCE module = GetModuleHandleA(nullptr);
    RegisterMainClass(module);
    HWND mainWindow = CreateWindowExW(0, kMainClassName, kMainWindowTitle, WS_POPUP, 0, 0, 10, 10, nullptr,
                                      nullptr, module, nullptr);
    ASSERT_NE(mainWindow, nullptr);

    CForegroundWatch watch;
    HWND foreign = MakeTopLevel(nullptr, 300);
    ASSERT_EQ(GetForegroundWindow(), foreign);
    EXPECT_TRUE(watch.NeedsRefresh(mainWindow)) << "a new foreground window";
    EXPECT_FALSE(watch.NeedsRefresh(mainWindow)) << "nothing changed";
    SetWindowPos(foreign, nullptr, 301, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // From x 300 to 301: a single pixel is enough to refresh.
    EXPECT_TRUE(watch.NeedsRefresh(mainWindow)) << "moved by one pixel";
    EXPECT_FALSE(watch.NeedsRefresh(mainWindow)) << "not moved again";

    // A window of the program's own (owned by the main window) only moves.
    HWND own = MakeTopLevel(mainWindow, 500);
    ASSERT_EQ(GetForegroundWindow(), own);
    EXPECT_TRUE(watch.NeedsRefresh(mainWindow)) << "a change of foreground window always refreshes";
    SetWindowPos(own, nullptr, 520, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Moving a window the main window owns does not ask for a refresh.
    EXPECT_FALSE(watch.NeedsRefresh(mainWindow));

    DestroyWindow(own);
    DestroyWindow(foreign);
    DestroyWindow(mainWindow);
    MSG msg;
    PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
}

TEST(MainWindow, AddSceneMessageAddsOneSceneWhateverItsStartMode)
{
    HINSTANCE module = GetModuleHandleA(nullptr);
    RegisterMainClass(module);
    char commandLine[] = "";
    // An empty command line starts with one scene.
    CApp* app = new CApp(module, commandLine);
    ASSERT_NE(app->Window(), nullptr);
    ASSERT_NE(app->Engine(), nullptr);
    EXPECT_EQ(app->Engine()->SceneCount(), 1);
    int spritesPerScene = app->Engine()->SpriteCount();
    EXPECT_EQ(spritesPerScene, 10) << "the downhill scene's ten actors";

    static const char text[] = "/s sled";
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof text);
    memcpy(GlobalLock(block), text, sizeof text);
    GlobalUnlock(block);
    // The block travels in lParam; "/s" would start a screen saver, yet the message still adds
    // exactly one scene.
    SendMessageA(app->Window(), WM_USER, 0, reinterpret_cast<LPARAM>(block));
    EXPECT_EQ(app->Engine()->SceneCount(), 2);
    EXPECT_EQ(app->Engine()->SpriteCount(), 2 * spritesPerScene) << "the new scene's sprites come after the first's";

    // A foreign message without a usable block changes nothing.
    SendMessageA(app->Window(), WM_USER, 0, 0);
    EXPECT_EQ(app->Engine()->SceneCount(), 2);

    HWND window = app->Window();
    DestroyWindow(window);
    // Destroying the window clears the application's handle before the object itself is deleted.
    EXPECT_EQ(app->Window(), nullptr) << "the application object hears of its window's end";
    delete app;
    MSG msg;
    EXPECT_TRUE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

TEST(MainWindow, AddSceneMessagesStopAtFourRunningScenes)
{
    HINSTANCE module = GetModuleHandleA(nullptr);
    RegisterMainClass(module);
    char commandLine[] = "";
    CApp* app = new CApp(module, commandLine);
    ASSERT_NE(app->Engine(), nullptr);
    int spritesPerScene = app->Engine()->SpriteCount();
    // A flood of requests from another program.
    for (int i = 0; i < 12; ++i) {
        static const char text[] = "sled";
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof text);
        memcpy(GlobalLock(block), text, sizeof text);
        GlobalUnlock(block);
        SendMessageA(app->Window(), WM_USER, 0, reinterpret_cast<LPARAM>(block));
        // GlobalFlags reports GMEM_INVALID_HANDLE only for a freed block, so every block is freed,
        // whether its scene was added or not.
        EXPECT_EQ(GlobalFlags(block), UINT(GMEM_INVALID_HANDLE)) << "an ignored request's block is freed too";
    }
    // The first scene and three added ones: the other nine of the twelve requests are ignored.
    EXPECT_EQ(app->Engine()->SceneCount(), 4);
    EXPECT_EQ(app->Engine()->SpriteCount(), 4 * spritesPerScene);

    DestroyWindow(app->Window());
    delete app;
    MSG msg;
    EXPECT_TRUE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

TEST(MainWindow, PausingTheShowForTheCardStopsTheFrameTimer)
{
    HINSTANCE module = GetModuleHandleA(nullptr);
    RegisterMainClass(module);
    char commandLine[] = "";
    CApp* app = new CApp(module, commandLine);
    ASSERT_NE(app->Window(), nullptr);
    app->PauseShow();
    // KillTimer fails when the window has no timer of that id.
    EXPECT_FALSE(KillTimer(app->Window(), kFrameTimerId)) << "no frame timer runs any more";
    DestroyWindow(app->Window());
    delete app;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
}

namespace {
// Set by the timer callback, so the test knows the card was really open.
bool g_cardWasOpen = false;

void CALLBACK CloseTheOpenCard(HWND, UINT, UINT_PTR, DWORD)
{
    if (OpenCardWindow() == nullptr)
        return;
    g_cardWasOpen = true;
    // Posted rather than sent, so the card's own loop handles the cancel and closes it.
    PostMessageA(OpenCardWindow(), WM_COMMAND, IDCANCEL, 0);
}
} // namespace

TEST(MainWindow, ACardAskedForOpensFromTheMainWindowsMessageNotInsideTheAsking)
{
    HINSTANCE module = GetModuleHandleA(nullptr);
    RegisterMainClass(module);
    char commandLine[] = "";
    CApp* app = new CApp(module, commandLine);
    ASSERT_NE(app->Window(), nullptr);
    MSG msg;
    // Earlier card messages are cleared first, so the peeks below count only this test's requests.
    while (PeekMessageA(&msg, app->Window(), kOpenCardMessage, kOpenCardMessage, PM_REMOVE)) {
    }

    // A frame's scene asks twice: nothing opens inside the asking, one message waits.
    app->RequestCard(module, app->Window(), "sled", "downhill");
    app->RequestCard(module, app->Window(), "sled", "downhill");
    // Asking opens nothing at once; exactly one open-card message waits in the queue.
    EXPECT_EQ(OpenCardWindow(), nullptr);
    ASSERT_TRUE(PeekMessageA(&msg, app->Window(), kOpenCardMessage, kOpenCardMessage, PM_REMOVE));
    EXPECT_FALSE(PeekMessageA(&msg, app->Window(), kOpenCardMessage, kOpenCardMessage, PM_NOREMOVE))
        << "a second request posted a second card";

    // The message opens the card, and the card runs until it is closed.
    g_cardWasOpen = false;
    // A thread timer with no window: its callback runs only while some message loop dispatches,
    // here the open card's.
    UINT_PTR timer = SetTimer(nullptr, 0, 100, CloseTheOpenCard);
    // Dispatching the message opens the card, and the call returns only once the timer has closed
    // it.
    DispatchMessageA(&msg);
    KillTimer(nullptr, timer);
    EXPECT_TRUE(g_cardWasOpen);
    EXPECT_EQ(OpenCardWindow(), nullptr);

    DestroyWindow(app->Window());
    delete app;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
}
