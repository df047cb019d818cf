// Sprite windows: keeping the saved background true as the window moves and
// changes size, taking pixels from other windows, parking, presenting with
// the curtain, and routing clicks and keys to the sprite under the cursor.
#include "engine/sprite_window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/backdrop_presenter.h"
#include "engine/saved_screen_presentation.h"
#include "engine/engine.h"
#include "engine_fixture.h"

using engine_fixture::Log;
using engine_fixture::MainWindowForTests;
using engine_fixture::SavedScreen;
using engine_fixture::ReadPixels;
using engine_fixture::TestScene;
using engine_fixture::TestSprite;

using engine_fixture::R;

namespace {

// What a test window of this program shows on the screen at (x, y).
uint32_t ScreenPattern(int x, int y)
{
    return (((x * 7 + y) & 255) << 16) | (((x + y * 5) & 255) << 8) | ((x ^ y) & 255);
}

// A marker written into a background bitmap, by screen position and step.
uint32_t Marker(int step, int x, int y)
{
    return (((step * 40 + 1) & 255) << 16) | (((x * 3) & 255) << 8) | ((y * 11) & 255);
}

LRESULT CALLBACK PatternProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_PAINT)
        return DefWindowProcA(hwnd, message, wParam, lParam);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT client;
    GetClientRect(hwnd, &client);
    std::vector<uint32_t> bits(client.right * client.bottom);
    for (int y = 0; y < client.bottom; ++y)
        for (int x = 0; x < client.right; ++x)
            bits[y * client.right + x] = ScreenPattern(x, y);
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = client.right;
    bi.bmiHeader.biHeight = -client.bottom;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    SetDIBitsToDevice(dc, 0, 0, client.right, client.bottom, 0, 0, 0, client.bottom, bits.data(), &bi,
                      DIB_RGB_COLORS);
    EndPaint(hwnd, &ps);
    return 0;
}

// A window of this program at the screen's top-left showing ScreenPattern.
struct PatternWindow {
    PatternWindow()
    {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = PatternProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "engine test pattern";
        RegisterClassA(&wc);
        m_hwnd = CreateWindowExA(WS_EX_TOOLWINDOW, wc.lpszClassName, "", WS_POPUP | WS_VISIBLE, 0, 0, 600, 400,
                                 nullptr, nullptr, wc.hInstance, nullptr);
        UpdateWindow(m_hwnd);
    }
    ~PatternWindow() { DestroyWindow(m_hwnd); }
    HWND m_hwnd;
};

void WriteMarker(HBITMAP bitmap, const RECT& at, int step)
{
    int w = at.right - at.left, h = at.bottom - at.top;
    std::vector<uint32_t> bits(w * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            bits[y * w + x] = Marker(step, at.left + x, at.top + y);
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    HDC screen = GetDC(nullptr);
    SetDIBits(screen, bitmap, 0, h, bits.data(), &bi, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
}

// A presenter outside any window: no display size, no curtain.
const PresenterSetting kNoDisplay = {0, 0, nullptr};

CBackdropPresenter* BackdropOf(CSpriteWindow* window)
{
    return static_cast<CBackdropPresenter*>(window->Presenter());
}

// Each step moves the window; what lay in both the old and the new place
// must be carried over, everything else must come from the screen.
TEST(SpriteWindowBackground, KeepsWhatStaysCoveredAndGrabsOnlyTheNewlyCoveredScreen)
{
    PatternWindow pattern;
    struct {
        const char* name;
        RECT rect;
    } steps[] = {
        {"first place: everything from the screen", R(100, 100, 200, 150)},
        {"10 pixels right: 90 columns kept, a 10-pixel strip grabbed", R(110, 100, 210, 150)},
        {"the same place: nothing changes", R(110, 100, 210, 150)},
        {"up and left", R(103, 91, 203, 141)},
        {"grown on every side", R(95, 85, 225, 160)},
        {"shrunk into the middle", R(120, 100, 180, 130)},
        {"moved and grown down-right", R(150, 120, 260, 200)},
        {"a far jump: everything from the screen", R(400, 250, 450, 300)},
    };
    CBackdropPresenter presenter(kNoDisplay, nullptr);
    RECT previous = R(-2, -2, -1, -1);
    int step = 0;
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        presenter.Prepare(s.rect, previous);
        ASSERT_NE(presenter.Background(), nullptr);
        EXPECT_TRUE(EqualRect(&presenter.BackgroundArea(), &s.rect));
        int w = 0, h = 0;
        std::vector<uint32_t> got = ReadPixels(presenter.Background(), &w, &h);
        ASSERT_EQ(w, s.rect.right - s.rect.left);
        ASSERT_EQ(h, s.rect.bottom - s.rect.top);
        ASSERT_EQ(ReadPixels(presenter.Canvas()).size(), got.size());
        int wrong = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                POINT p = {s.rect.left + x, s.rect.top + y};
                uint32_t expected = PtInRect(&previous, p) ? Marker(step, p.x, p.y) : ScreenPattern(p.x, p.y);
                if (got[y * w + x] != expected && ++wrong < 4)
                    ADD_FAILURE() << "at " << p.x << "," << p.y;
            }
        EXPECT_EQ(wrong, 0);
        // A new marker tells carried pixels from grabbed ones at the next step.
        WriteMarker(presenter.Background(), s.rect, ++step);
        previous = s.rect;
    }
}

TEST(SpriteWindowBackground, TakesTheSavedPixelsOfAnotherWindowWhereItStood)
{
    PatternWindow pattern;
    CBackdropPresenter first(kNoDisplay, nullptr), second(kNoDisplay, nullptr);
    RECT a = R(100, 100, 200, 150), b = R(150, 120, 250, 170), nowhere = {};
    first.Prepare(a, nowhere);
    WriteMarker(first.Background(), a, 7);
    second.Prepare(b, nowhere);
    second.TakeFrom(second, b);
    second.TakeFrom(first, b);
    std::vector<uint32_t> got = ReadPixels(second.Background());
    for (int y = b.top; y < b.bottom; ++y)
        for (int x = b.left; x < b.right; ++x) {
            POINT p = {x, y};
            uint32_t expected = PtInRect(&a, p) ? Marker(7, x, y) : ScreenPattern(x, y);
            ASSERT_EQ(got[(y - b.top) * 100 + (x - b.left)], expected) << x << "," << y;
        }
}

TEST(SpriteWindowBackground, TakesWhatAnotherWindowHeldBeforeItMovedThisFrame)
{
    PatternWindow pattern;
    CBackdropPresenter first(kNoDisplay, nullptr), second(kNoDisplay, nullptr);
    RECT a = R(100, 100, 200, 150), away = R(300, 250, 400, 300), b = R(150, 120, 250, 170), nowhere = {};
    first.Prepare(a, nowhere);
    first.EndPrepare();
    WriteMarker(first.Background(), a, 9);
    // The first window has already moved on when the second one updates.
    first.Prepare(away, a);
    second.Prepare(b, nowhere);
    second.TakeFrom(first, b);
    first.EndPrepare();
    EXPECT_EQ(first.Previous(), nullptr);
    std::vector<uint32_t> got = ReadPixels(second.Background());
    for (int y = b.top; y < b.bottom; ++y)
        for (int x = b.left; x < b.right; ++x) {
            POINT p = {x, y};
            uint32_t expected = PtInRect(&a, p) ? Marker(9, x, y) : ScreenPattern(x, y);
            ASSERT_EQ(got[(y - b.top) * 100 + (x - b.left)], expected) << x << "," << y;
        }
}

// Counts the messages a sprite window gets, then lets its own procedure act.
struct MessageCounter {
    static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_WINDOWPOSCHANGING)
            ++s_positionChanges;
        if (message == WM_PAINT)
            ++s_paints;
        return CallWindowProcA(s_original, hwnd, message, wParam, lParam);
    }
    explicit MessageCounter(HWND hwnd) : m_hwnd(hwnd)
    {
        s_original = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Proc)));
        Reset();
    }
    ~MessageCounter() { SetWindowLongPtrA(m_hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(s_original)); }
    static void Reset() { s_positionChanges = s_paints = 0; }
    HWND m_hwnd;
    static WNDPROC s_original;
    static int s_positionChanges, s_paints;
};
WNDPROC MessageCounter::s_original;
int MessageCounter::s_positionChanges, MessageCounter::s_paints;

// The presentation over a saved copy of the screen, whatever the display.
class SpriteWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(main.m_hwnd, nullptr);
        engine.SetPresentation(kPresentBackdrop);
        Log().clear();
    }
    TestSprite* AddSprite(TestScene* scene, int id, const char* name, int x, int y, int w, int h)
    {
        TestSprite* sprite = scene->Add(id, name);
        sprite->Place(x, y, w, h);
        sprite->GiveStrip(340 + id, w, h, [](int, int) { return 30; });
        return sprite;
    }
    MainWindowForTests main;
    CEngine engine{GetModuleHandleA(nullptr), main.m_hwnd};
};

// The frame's work across windows for one window alone.
void PrepareAlone(CSpriteWindow* window)
{
    if (IsRectEmpty(&window->Rect()))
        return;
    CBackdropPresenter* presenter = BackdropOf(window);
    presenter->Prepare(window->Rect(), window->OldRect());
    presenter->EndPrepare();
}

TEST_F(SpriteWindowTest, WindowPresentedForTheFirstTimeShowsWithTheCurtainOverItsNewPlaceOnly)
{
    ASSERT_EQ(SavedScreen(engine)->EnsureWindows(0), 1);
    CSpriteWindow* window = engine.WindowAt(0);
    RECT created;
    GetWindowRect(window->Handle(), &created);
    EXPECT_TRUE(EqualRect(&created, &window->Rect()));
    EXPECT_EQ(created.left, -2);
    EXPECT_FALSE(IsWindowVisible(window->Handle()));
    RECT group = R(50, 60, 80, 100);
    window->SetGroupRect(&group);
    PrepareAlone(window);
    window->Present();
    RECT shown, curtain;
    GetWindowRect(window->Handle(), &shown);
    EXPECT_TRUE(EqualRect(&shown, &group));
    EXPECT_TRUE(IsWindowVisible(window->Handle()));
    // The curtain left past the top-left corner, the size of the new place,
    // and is hidden again. It is a window of its own: the main window is never seen.
    HWND curtainWindow = FindWindowA(kCurtainClassName, nullptr);
    ASSERT_NE(curtainWindow, nullptr);
    EXPECT_NE(curtainWindow, main.m_hwnd);
    EXPECT_FALSE(IsWindowVisible(main.m_hwnd));
    EXPECT_FALSE(IsWindowVisible(curtainWindow));
    GetWindowRect(curtainWindow, &curtain);
    EXPECT_EQ(curtain.left, -31);
    EXPECT_EQ(curtain.top, -41);
    EXPECT_EQ(curtain.right, -1);
    EXPECT_EQ(curtain.bottom, -1);
    // A move on the screen sends the curtain over the old and the new place.
    RECT moved = R(60, 60, 90, 100);
    window->SetGroupRect(&moved);
    PrepareAlone(window);
    window->Present();
    GetWindowRect(curtainWindow, &curtain);
    EXPECT_EQ(curtain.right - curtain.left, 40);
    EXPECT_EQ(curtain.bottom - curtain.top, 40);
}

TEST_F(SpriteWindowTest, StillWindowComposesFromItsBackgroundWithoutMovingOrWaitingForAPaint)
{
    TestScene* scene = new TestScene("sled");
    AddSprite(scene, 1, "a", 100, 100, 20, 20);
    engine.AddScene(scene);
    engine.Frame();
    engine.Frame();
    CSpriteWindow* window = engine.WindowAt(0);
    MessageCounter counter(window->Handle());
    HBITMAP background = BackdropOf(window)->Background();
    std::vector<uint32_t> before = ReadPixels(background);
    engine.Frame();
    EXPECT_EQ(MessageCounter::s_paints, 0) << "a frame composes at once, not through a paint";
    EXPECT_EQ(MessageCounter::s_positionChanges, 0) << "the window moved, so it captured";
    EXPECT_EQ(BackdropOf(window)->Background(), background);
    EXPECT_EQ(ReadPixels(background), before);
}

TEST_F(SpriteWindowTest, RefreshGrabsAFreshBackgroundAndRepaintOnlyComposes)
{
    TestScene* scene = new TestScene("sled");
    AddSprite(scene, 1, "a", 100, 100, 20, 20);
    engine.AddScene(scene);
    engine.Frame();
    CSpriteWindow* window = engine.WindowAt(0);
    MessageCounter counter(window->Handle());
    window->Repaint();
    EXPECT_EQ(MessageCounter::s_positionChanges, 0) << "a repaint grabbed the screen";
    window->Refresh();
    // Out of sight and back.
    EXPECT_EQ(MessageCounter::s_positionChanges, 2);
    RECT r;
    GetWindowRect(window->Handle(), &r);
    EXPECT_EQ(r.left, 100);
    EXPECT_EQ(r.top, 100);
}

TEST_F(SpriteWindowTest, RefreshRepaintsAWindowOnceHoweverManySpritesItShows)
{
    TestScene* scene = new TestScene("sled");
    AddSprite(scene, 1, "a", 100, 100, 20, 20);
    AddSprite(scene, 2, "b", 110, 105, 20, 20);
    TestSprite* c = AddSprite(scene, 3, "c", 400, 100, 20, 20);
    engine.AddScene(scene);
    engine.Frame();
    c->Hide();
    engine.Frame(); // c's window is parked and still lists it
    ASSERT_EQ(engine.WindowAt(0)->EntryCount(), 2);
    MessageCounter counter(engine.WindowAt(0)->Handle());
    engine.RefreshAll();
    // One grab: out of sight and back once.
    EXPECT_EQ(MessageCounter::s_positionChanges, 2);
}

TEST_F(SpriteWindowTest, ParkingHidesAShownWindowAndLeavesAHiddenOneWhereItIs)
{
    ASSERT_EQ(SavedScreen(engine)->EnsureWindows(0), 1);
    CSpriteWindow* window = engine.WindowAt(0);
    RECT before = window->Rect(), r;
    window->Park();
    EXPECT_FALSE(IsWindowVisible(window->Handle()));
    GetWindowRect(window->Handle(), &r);
    EXPECT_TRUE(EqualRect(&r, &before));

    RECT group = R(200, 200, 240, 230);
    window->SetGroupRect(&group);
    PrepareAlone(window);
    window->Present();
    ASSERT_TRUE(IsWindowVisible(window->Handle()));
    RECT oldRect = window->OldRect();
    window->Park();
    EXPECT_FALSE(IsWindowVisible(window->Handle()));
    RECT parked = R(-1, -1, 0, 0);
    EXPECT_TRUE(EqualRect(&window->Rect(), &parked));
    EXPECT_TRUE(EqualRect(&BackdropOf(window)->BackgroundArea(), &parked));
    EXPECT_TRUE(EqualRect(&window->OldRect(), &oldRect));
    GetWindowRect(window->Handle(), &r);
    EXPECT_EQ(r.right - r.left, 40);
}

TEST_F(SpriteWindowTest, ClicksAndKeysGoToTheSpriteOnTopUnderTheCursor)
{
    TestScene* first = new TestScene("first");
    TestSprite* a = AddSprite(first, 1, "a", 100, 100, 40, 30);
    TestScene* second = new TestScene("second");
    AddSprite(second, 1, "b", 120, 110, 40, 30);
    engine.AddScene(first);
    engine.AddScene(second);
    engine.Frame();
    ASSERT_EQ(engine.WindowCount(), 1);
    HWND hwnd = engine.WindowAt(0)->Handle();
    struct {
        const char* name;
        UINT message;
        int x, y;
        std::vector<std::string> log;
    } cases[] = {
        {"a right click on the lower sprite opens its scene's card", WM_RBUTTONDOWN, 5, 5, {"card first"}},
        {"a right click where both lie goes to the one on top", WM_RBUTTONDOWN, 25, 15, {"card second"}},
        {"a right click beside both sprites does nothing", WM_RBUTTONDOWN, 55, 5, {}},
        {"a close request acts as a right click at its point", WM_CLOSE, 0, 0, {"card first"}},
        {"a mouse move reaches the sprite on top", WM_MOUSEMOVE, 25, 15, {"mouse b move"}},
        {"a left click reaches the lower sprite", WM_LBUTTONDOWN, 2, 3, {"mouse a left-down"}},
        {"a double click reaches the sprite under it", WM_LBUTTONDBLCLK, 50, 35, {"mouse b double"}},
        {"a key uses the words of its lParam as the point", WM_KEYDOWN, 30, 20, {"mouse b key"}},
        {"a click beside every sprite reaches none", WM_LBUTTONUP, 55, 2, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Log().clear();
        SendMessageA(hwnd, c.message, 0, MAKELPARAM(c.x, c.y));
        EXPECT_EQ(Log(), c.log);
    }
    EXPECT_TRUE(IsWindow(hwnd));
    EXPECT_EQ(SendMessageA(hwnd, WM_CLOSE, 0, 0), 0);
    EXPECT_TRUE(IsWindow(hwnd));

    // A click the sprite takes as a right click comes back as one, at its
    // point, once the click's own message has ended.
    a->m_answer = kMouseAsRightClick;
    Log().clear();
    SendMessageA(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 3));
    EXPECT_EQ(Log(), std::vector<std::string>{"mouse a left-down"});
    MSG msg;
    while (PeekMessageA(&msg, hwnd, 0, 0, PM_REMOVE))
        DispatchMessageA(&msg);
    EXPECT_EQ(Log(), (std::vector<std::string>{"mouse a left-down", "card first"}));
    a->m_answer = kMouseTaken;

    // While the first scene has a mouse captor, everything goes to it.
    first->SetMouseCaptor(first->GetSprite(0));
    Log().clear();
    SendMessageA(hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(25, 15));
    SendMessageA(hwnd, WM_LBUTTONDOWN, 0, MAKELPARAM(200, 200));
    EXPECT_EQ(Log(), (std::vector<std::string>{"mouse a move", "mouse a left-down"}));
}

// On a busy machine a frame may regroup the sprites between a click and the
// moment its window reads it: the window that stood at the point then may
// show other sprites now. The click still reaches the sprite at its point.
TEST_F(SpriteWindowTest, AClickReadByAWindowThatNoLongerShowsTheSpriteReachesIt)
{
    TestScene* scene = new TestScene("sled");
    AddSprite(scene, 1, "a", 100, 100, 40, 30);
    AddSprite(scene, 2, "b", 400, 100, 40, 30);
    engine.AddScene(scene);
    engine.Frame();
    ASSERT_EQ(engine.WindowCount(), 2);
    CSpriteWindow* holdingA = engine.WindowAt(0)->Rect().left == 100 ? engine.WindowAt(0) : engine.WindowAt(1);
    // A point of b, as the window that shows a reads it.
    POINT onB = {410 - holdingA->Rect().left, 110 - holdingA->Rect().top};
    for (UINT message : {WM_LBUTTONDOWN, WM_RBUTTONDOWN}) {
        Log().clear();
        SendMessageA(holdingA->Handle(), message, 0, MAKELPARAM(onB.x, onB.y));
        std::string expected = message == WM_RBUTTONDOWN ? "card sled" : "mouse b left-down";
        EXPECT_EQ(Log(), std::vector<std::string>{expected}) << message;
    }
}

TEST_F(SpriteWindowTest, WindowDestroyedBeforeTheEngineIsNoLongerUsed)
{
    TestScene* scene = new TestScene("sled");
    TestSprite* a = AddSprite(scene, 1, "a", 100, 100, 20, 20);
    engine.AddScene(scene);
    engine.Frame();
    CSpriteWindow* window = engine.WindowAt(0);
    DestroyWindow(window->Handle());
    EXPECT_EQ(window->Handle(), nullptr);
    a->MoveTo(130, 100);
    engine.Frame();
    engine.RefreshAll();
}

} // namespace

TEST_F(SpriteWindowTest, AGroupBackFromBeyondTheWorkAreaAtItsOriginShowsItsWindowAgain)
{
    // The stage's origin is the work area's top-left, (0, 0).
    engine.SetPlace(PlaceStage(RECT{0, 0, 1024, 768}, 96, nullptr));
    ASSERT_EQ(SavedScreen(engine)->EnsureWindows(0), 1);
    CSpriteWindow* window = engine.WindowAt(0);
    struct Step {
        RECT group;  // stage pixels
        bool shown;
    } steps[] = {
        {R(0, 0, 20, 20), true},
        {R(-100, 0, -80, 20), false}, // wholly beyond the work area's left edge
        {R(-100, 0, 20, 20), true},   // back: its place on the screen begins at (0, 0)
        {R(0, 0, 20, 20), true},
        {R(0, -60, 20, -40), false},
        {R(0, 0, 20, 20), true},
    };
    for (const Step& step : steps) {
        window->SetGroupRect(&step.group);
        PrepareAlone(window);
        window->Present();
        SCOPED_TRACE(step.group.left);
        ASSERT_EQ(IsWindowVisible(window->Handle()) != FALSE, step.shown);
        if (!step.shown)
            continue;
        RECT shown, expected = R(0, 0, 20, 20);
        GetWindowRect(window->Handle(), &shown);
        EXPECT_TRUE(EqualRect(&shown, &expected)) << shown.left << "," << shown.top;
    }
}
