// The engine: scenes and the sprite registry, the frame cycle over real
// sprite windows, the scene callback, click routing and always-on-top.
#include "engine/engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/sprite_window.h"
#include "engine_fixture.h"

using engine_fixture::Log;
using engine_fixture::MainWindowForTests;
using engine_fixture::SavedScreen;
using engine_fixture::TestScene;
using engine_fixture::TestSprite;

namespace {

// Pixel value for every strip pixel except the top-left one, which gets 0, the see-through value
// per the comment in AddShownSprite; the engine tests only need the two to differ.
enum { kInk = 30 };

// Adds a sprite to the scene and places it at stage (x, y) with size w by h. It gives the sprite a
// strip whose first argument, 310 + id, differs for each sprite id. The sprite is shown, so the
// next Frame groups it.
TestSprite* AddShownSprite(TestScene* scene, int id, const char* name, int x, int y, int w, int h)
{
    TestSprite* sprite = scene->Add(id, name);
    // Place takes left, top, width and height: Place(50, 60, 20, 10) later gives a window from x
    // 50 to 70.
    sprite->Place(x, y, w, h);
    // Keyed on its top-left pixel, the one see-through pixel.
    sprite->GiveStrip(310 + id, w, h, [](int x, int y) { return x + y == 0 ? 0 : kInk; });
    return sprite;
}

// Counts pool windows that have a handle and are visible; a window without a handle is skipped
// before IsWindowVisible is asked.
int VisibleWindows(const CEngine& engine)
{
    int visible = 0;
    for (int i = 0; i < engine.WindowCount(); ++i)
        if (engine.WindowAt(i)->Handle() && IsWindowVisible(engine.WindowAt(i)->Handle()))
            ++visible;
    return visible;
}

// The window's screen rectangle in device pixels, as GetWindowRect reports it.
RECT WindowRect(CSpriteWindow* window)
{
    RECT r;
    GetWindowRect(window->Handle(), &r);
    return r;
}

// The main window is declared before the engine, so it is built first and its handle exists when
// the engine is constructed with it as owner; swapping the two members would hand the engine an
// unset handle.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Stops the test here if the main window could not be made, since every engine below is
        // owned by it.
        ASSERT_NE(main.m_hwnd, nullptr);
        // The log is shared by all tests, so it is emptied for each one; the tests compare it
        // whole.
        Log().clear();
    }
    MainWindowForTests main;
    CEngine engine{GetModuleHandleA(nullptr), main.m_hwnd};
};

// The saved-screen presentation's windows each follow a group of sprites.
class GroupEngineTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // Runs after the base set-up, so every GroupEngineTest starts with an empty log and an
        // engine showing one pool window per group.
        engine.SetPresentation(kPresentBackdrop);
    }
};

TEST_F(EngineTest, ScenesAreSteppedInTheOrderAddedAndTheirSpritesRegisteredAfterEachOther)
{
    // Each scene registers its sprites with the engine only when the scene is added.
    TestScene* first = new TestScene("first");
    first->Add(1, "a");
    first->Add(2, "b");
    TestScene* second = new TestScene("second");
    second->Add(1, "c");
    // AddScene returns 1 for a scene it took.
    ASSERT_EQ(engine.AddScene(first), 1);
    ASSERT_EQ(engine.AddScene(second), 1);
    ASSERT_EQ(engine.SceneCount(), 2);
    EXPECT_EQ(engine.SceneAt(1), second);
    // Registry order is scene by scene: first's a and b, then second's c.
    ASSERT_EQ(engine.SpriteCount(), 3);
    EXPECT_EQ(engine.SpriteAt(0), first->GetSprite(0));
    EXPECT_EQ(engine.SpriteAt(1), first->GetSprite(1));
    EXPECT_EQ(engine.SpriteAt(2), second->GetSprite(0));
    // Adding a scene installs the engine itself as the scene's host.
    EXPECT_EQ(first->Host(), static_cast<CSceneHost*>(&engine));
    EXPECT_EQ(second->Host(), static_cast<CSceneHost*>(&engine));
    engine.Frame();
    // One Frame steps every registered sprite once, in registry order.
    EXPECT_EQ(Log(), (std::vector<std::string>{"step a", "step b", "step c"}));
}

// Two kinds of scene, each a test scene named after its kind with one sprite.
template <const char* kName>
CScene* MakeKind(CStagePlatform* platform, CSceneHost* host)
{
    // Because kName is a template argument, each kind gets its own factory function with the
    // (platform, host) signature that RegisterSceneKind takes. The name arrays below have static
    // storage, as a pointer template argument needs.
    TestScene* scene = new TestScene(kName, platform);
    // Kept only when it is the one the engine also installs, which the test checks.
    scene->SetHost(host);
    // One sprite per made scene, so the test can check that the registry grows by exactly one.
    scene->Add(1, kName);
    return scene;
}
// Kind names used both as template arguments and as the names registered for the kinds.
const char kFirstKind[] = "first";
const char kSecondKind[] = "second";

TEST_F(EngineTest, ANameMakesItsKindOfSceneAndANameWithoutKindTheFirst)
{
    // AddScene by name fails with 0 while no kind is registered.
    EXPECT_EQ(engine.AddScene("first"), 0) << "without kinds there is no scene";
    ASSERT_EQ(engine.RegisterSceneKind(kFirstKind, MakeKind<kFirstKind>), 1);
    ASSERT_EQ(engine.RegisterSceneKind(kSecondKind, MakeKind<kSecondKind>), 1);
    struct Case {
        const char* name;
        const char* made;
    } cases[] = {{"second", "second"}, {"first", "first"}, {"anything", "first"}, {"", "first"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int entriesBefore = engine.SpriteCount();
        ASSERT_EQ(engine.AddScene(c.name), 1);
        // The scene just added is the last one; the factories make test scenes, which derive from
        // CStageScene.
        CStageScene* scene = static_cast<CStageScene*>(engine.SceneAt(engine.SceneCount() - 1));
        EXPECT_STREQ(scene->Name(), c.made);
        EXPECT_EQ(scene->Host(), static_cast<CSceneHost*>(&engine));
        // The factory receives the engine's own platform.
        EXPECT_EQ(scene->Platform(), static_cast<CStagePlatform*>(engine.Platform()));
        EXPECT_EQ(engine.SpriteCount(), entriesBefore + 1);
        EXPECT_EQ(engine.SpriteAt(entriesBefore), scene->GetSprite(0));
    }
}

TEST_F(EngineTest, SceneThatCannotBeMadeIsNotAdded)
{
    // A null scene is refused with 0 and leaves the engine with no scene.
    EXPECT_EQ(engine.AddScene(static_cast<CScene*>(nullptr)), 0);
    EXPECT_EQ(engine.SceneCount(), 0);
    // Frame, RefreshAll and MouseCaptor on an engine without scenes run, and the captor is null.
    engine.Frame();
    engine.RefreshAll();
    EXPECT_EQ(engine.MouseCaptor(), nullptr);
}

TEST_F(GroupEngineTest, WithNothingShownEveryWindowIsParked)
{
    TestScene* scene = new TestScene("sled");
    TestSprite* a = AddShownSprite(scene, 1, "a", 50, 60, 20, 10);
    engine.AddScene(scene);
    engine.Frame();
    // One shown sprite gives one group and so one pool window, placed at the sprite's rectangle:
    // left 50, top 60, right 50 + 20 = 70.
    ASSERT_EQ(engine.WindowCount(), 1);
    EXPECT_EQ(VisibleWindows(engine), 1);
    RECT r = WindowRect(engine.WindowAt(0));
    EXPECT_EQ(r.left, 50);
    EXPECT_EQ(r.top, 60);
    EXPECT_EQ(r.right, 70);
    EXPECT_EQ(WindowShowing(engine, a), engine.WindowAt(0)->Handle());

    a->Hide();
    // Hiding alone already leaves the saved screen with no group, before the next frame runs.
    EXPECT_EQ(SavedScreen(engine)->Group(), 0);
    engine.Frame();
    EXPECT_EQ(VisibleWindows(engine), 0);
    // With no group to follow, the window is hidden and parked on the one-pixel rectangle from -1
    // to 0, left of the screen.
    EXPECT_EQ(engine.WindowAt(0)->Rect().left, -1);
    EXPECT_EQ(engine.WindowAt(0)->Rect().right, 0);
}

// Trace: shown at (0,0,50,50); moved to x 100 while hidden, which is not recorded as a shown
// place; then shown at x 200. The old place stays (0,0,50,50), far from (200,0,250,50), so two
// groups form as in the grouping test's far-jump case.
TEST_F(GroupEngineTest, HiddenSpriteKeepsItsLastShownPlaceForTheFrameItReturns)
{
    TestScene* scene = new TestScene("sled");
    TestSprite* a = AddShownSprite(scene, 1, "a", 0, 0, 50, 50);
    engine.AddScene(scene);
    engine.Frame();
    a->Hide();
    a->MoveTo(100, 0);
    engine.Frame();
    a->Show();
    a->MoveTo(200, 0);
    // No Frame runs after Show and MoveTo, yet the saved screen already holds the two groups.
    ASSERT_EQ(SavedScreen(engine)->Group(), 2);
    EXPECT_EQ(engine.WindowAt(0)->Rect().left, 200);
    EXPECT_EQ(engine.WindowAt(0)->EntryCount(), 1);
    // The second window covers the last shown place and holds no sprite: it only uncovers that
    // spot.
    EXPECT_EQ(engine.WindowAt(1)->Rect().left, 0);
    EXPECT_EQ(engine.WindowAt(1)->EntryCount(), 0);
}

TEST_F(GroupEngineTest, SpritesLearnTheirWindowAndDrawRectangles)
{
    TestScene* scene = new TestScene("sled");
    // a (100,100)-(130,120) and b (120,110)-(150,130) overlap, so they share one group with bounds
    // (100,100)-(150,130).
    TestSprite* a = AddShownSprite(scene, 1, "a", 100, 100, 30, 20);
    TestSprite* b = AddShownSprite(scene, 2, "b", 120, 110, 30, 20);
    engine.AddScene(scene);
    engine.Frame();
    ASSERT_EQ(VisibleWindows(engine), 1);
    EXPECT_EQ(WindowShowing(engine, a), WindowShowing(engine, b));
    EXPECT_NE(WindowShowing(engine, a), nullptr);
    RECT r = WindowRect(engine.WindowAt(0));
    EXPECT_EQ(r.left, 100);
    EXPECT_EQ(r.right, 150);
    EXPECT_EQ(r.bottom, 130);
    // b's destination is relative to the window: 120 - 100 = 20 and 110 - 100 = 10, right 20 + 30
    // = 50.
    EXPECT_EQ(b->m_dstRect.left, 20);
    EXPECT_EQ(b->m_dstRect.top, 10);
    EXPECT_EQ(b->m_dstRect.right, 50);
    // The source rectangle is the whole 30 by 20 strip.
    EXPECT_EQ(b->m_srcRect.right, 30);
    EXPECT_EQ(b->m_srcRect.bottom, 20);
    // Drawn above: b was registered after a.
    EXPECT_EQ(engine.WindowAt(0)->Entry(0)->m_sprite, a);
    EXPECT_EQ(engine.WindowAt(0)->Entry(1)->m_sprite, b);
}

// The application's side of opening the card, recorded.
class RecordingEngineHost : public CEngineHost {
public:
    // Records the request as "ask <scene> <tag>", with " owned" when an owner window is passed.
    void RequestCard(HINSTANCE, HWND owner, const char* sceneName, const char* sceneTag) override
    {
        Log().push_back(std::string("ask ") + sceneName + " " + sceneTag + (owner != nullptr ? " owned" : ""));
    }
};

TEST_F(EngineTest, SceneReportsRepaintItsSpritesAndOpenTheCardOnlyThroughAnApplication)
{
    TestScene* scene = new TestScene("sled");
    TestSprite* a = AddShownSprite(scene, 1, "a", 10, 10, 10, 10);
    TestSprite* unshown = scene->Add(2, "unshown");
    engine.AddScene(scene);
    engine.Frame();
    CSceneHost* host = scene->Host();
    ASSERT_EQ(host, static_cast<CSceneHost*>(&engine));
    // A shown sprite, one never shown and none at all: each only repaints
    // what there is to repaint.
    host->RepaintSprite(a);
    host->RepaintSprite(unshown);
    host->RepaintSprite(nullptr);
    EXPECT_EQ(VisibleWindows(engine), 1);
    // The engine built without an application answers 0 to a card request.
    EXPECT_EQ(host->OpenCard(scene), 0) << "without an application no card opens";

    RecordingEngineHost application;
    // This engine passes the application to take card requests; it has the same main window as
    // owner.
    CEngine wired(GetModuleHandleA(nullptr), main.m_hwnd, &application);
    TestScene* other = new TestScene("snow");
    ASSERT_EQ(wired.AddScene(other), 1);
    // Cleared after AddScene so only what OpenCard records is compared.
    Log().clear();
    EXPECT_EQ(other->Host()->OpenCard(other), 1) << "asked for the card";
    // "tests" is the test scene's folder tag, and the owner is the main window.
    EXPECT_EQ(Log(), std::vector<std::string>{"ask snow tests owned"});
    // A null scene opens no card.
    EXPECT_EQ(other->Host()->OpenCard(nullptr), 0);
}

TEST_F(EngineTest, ClickOpensTheCardOfTheClickedSpritesSceneOnly)
{
    TestScene* first = new TestScene("first");
    AddShownSprite(first, 1, "a", 10, 10, 10, 10);
    TestScene* second = new TestScene("second");
    TestSprite* c = AddShownSprite(second, 1, "c", 100, 10, 10, 10);
    engine.AddScene(first);
    engine.AddScene(second);
    // OpenCardFor reaches the clicked sprite's own scene; the test scene's OpenCard logs "card
    // <name>".
    engine.OpenCardFor(c);
    EXPECT_EQ(Log(), std::vector<std::string>{"card second"});
    Log().clear();
    // stranger names first as its scene but was never added to it, so the engine has no entry for
    // it and opens nothing.
    TestSprite stranger(first, 9, "stranger");
    engine.OpenCardFor(&stranger);
    EXPECT_TRUE(Log().empty());
}

TEST_F(EngineTest, MouseCaptorIsTheFirstScenesCaptor)
{
    TestScene* first = new TestScene("first");
    TestSprite* a = first->Add(1, "a");
    TestScene* second = new TestScene("second");
    TestSprite* b = second->Add(1, "b");
    engine.AddScene(first);
    engine.AddScene(second);
    // No captor anywhere gives null.
    EXPECT_EQ(engine.MouseCaptor(), nullptr);
    second->SetMouseCaptor(b);
    // Only the first scene's captor counts; the second's is ignored.
    EXPECT_EQ(engine.MouseCaptor(), nullptr);
    first->SetMouseCaptor(a);
    EXPECT_EQ(engine.MouseCaptor(), a);
}

TEST_F(GroupEngineTest, WindowsThatCannotBeCreatedLeaveTheirGroupsUnshown)
{
    TestScene* scene = new TestScene("sled");
    TestSprite* a = AddShownSprite(scene, 1, "a", 10, 10, 10, 10);
    AddShownSprite(scene, 2, "b", 300, 10, 10, 10);
    engine.AddScene(scene);
    // Without the window class no sprite window can be made.
    ASSERT_TRUE(UnregisterClassA(kSpriteClassName, GetModuleHandleA(nullptr)));
    engine.Frame();
    // Both frames try and fail, so no failed window is kept in the pool.
    engine.Frame();
    EXPECT_EQ(engine.WindowCount(), 0);
    EXPECT_EQ(WindowShowing(engine, a), nullptr);
    // Refreshing and repainting with an empty pool do nothing.
    engine.RefreshAll();
    engine.RepaintSprite(a);
    // With the class back the next frame shows both groups.
    ASSERT_NE(RegisterSpriteWindowClass(GetModuleHandleA(nullptr)), 0);
    engine.Frame();
    // a at x 10 and b at x 300 are apart, so two groups need two windows.
    EXPECT_EQ(engine.WindowCount(), 2);
    EXPECT_EQ(VisibleWindows(engine), 2);
}

TEST_F(GroupEngineTest, PoolGrowsToTheLargestNeedAndNeverShrinks)
{
    TestScene* scene = new TestScene("sled");
    TestSprite* a = AddShownSprite(scene, 1, "a", 10, 10, 10, 10);
    TestSprite* b = AddShownSprite(scene, 2, "b", 300, 10, 10, 10);
    TestSprite* c = AddShownSprite(scene, 3, "c", 600, 10, 10, 10);
    engine.AddScene(scene);
    engine.Frame();
    EXPECT_EQ(engine.WindowCount(), 3);
    b->MoveTo(15, 15);
    c->MoveTo(12, 12);
    // Trace: b's new place (15,15)-(25,25) and c's (12,12)-(22,22) overlap a, so one group holds
    // all three, but b's and c's old places at x 300 and 600 make two more groups: three windows
    // are still needed.
    engine.Frame(); // the old places still need windows this frame
    // Now old and new places match, so one group remains; the pool keeps its three windows and
    // shows only one.
    engine.Frame();
    EXPECT_EQ(engine.WindowCount(), 3);
    EXPECT_EQ(VisibleWindows(engine), 1);
    EXPECT_EQ(WindowShowing(engine, a), WindowShowing(engine, c));
    EXPECT_NE(WindowShowing(engine, a), nullptr);
}

} // namespace

TEST_F(EngineTest, AShowWhoseMonitorLeftMovesToTheNearestOneAndKeepsItsLayout)
{
    // The show laid out on a monitor right of the test display, which is gone.
    const RECT gone = {3000, 0, 3800, 600};
    // Stage laid out 800 wide, at 96 DPI, on a monitor that the test display lacks.
    engine.SetPlace(PlaceStage(gone, 96, nullptr));
    TestScene* scene = new TestScene("sled");
    AddShownSprite(scene, 1, "a", 10, 20, 30, 40);
    engine.AddScene(scene);
    engine.DisplayChanged();
    const StagePlace& place = engine.Place();
    // The test display: one 1024 x 768 monitor at 96 DPI, without taskbar.
    EXPECT_EQ(place.m_work.left, 0);
    EXPECT_EQ(place.m_work.right, 1024);
    EXPECT_EQ(place.m_scale, 1);
    EXPECT_EQ(place.m_screen.cx, 800) << "the scene's layout stays";
    // (1024 - 800) / 2 = 112.
    EXPECT_EQ(place.m_origin.x, (1024 - 800) / 2) << "centred on the monitor it moved to";
    // The next frame shows the sprite there.
    engine.Frame();
    ASSERT_EQ(engine.WindowCount(), 1);
    CSpriteWindow* tile = engine.WindowAt(0);
    // Stage (10, 21) is the sprite's pixel just below its see-through top-left, so it is opaque;
    // one pixel to its left lies outside the sprite and reads as see-through.
    const POINT corner = {place.m_origin.x + 10, place.m_origin.y + 21};
    const POINT before = {corner.x - 1, corner.y};
    EXPECT_TRUE(PtInRect(&tile->Rect(), corner));
    EXPECT_FALSE(tile->Presenter()->IsTransparentAt(corner));
    EXPECT_TRUE(tile->Presenter()->IsTransparentAt(before));
}

TEST_F(EngineTest, AtScaleTwoAClickFindsTheSpriteAtItsStagePlace)
{
    // 192 DPI gives scale 2, so each stage pixel covers 2 by 2 device pixels; the cases assume the
    // stage origin at device (0, 0).
    engine.SetPlace(PlaceStage(RECT{0, 0, 2048, 1536}, 192, nullptr));
    ASSERT_EQ(engine.Place().m_scale, 2);
    TestScene* scene = new TestScene("sled");
    TestSprite* a = AddShownSprite(scene, 1, "a", 10, 20, 30, 40);
    engine.AddScene(scene);
    engine.Frame();
    struct {
        POINT device;
        bool found;
    } cases[] = {
        {{20, 40}, true},   // the sprite's first stage pixel
        {{79, 119}, true},  // its last
        {{19, 40}, false},  // one device pixel left of it
        {{80, 100}, false}, // right of it
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.device.x << "," << c.device.y);
        EXPECT_EQ(engine.ShownSpriteAt(c.device), c.found ? a : nullptr);
    }
    // Device to stage divides by the scale: 1055 / 2 = 527, dropping the odd pixel.
    StagePoint board = engine.StagePointOf(StagePoint{2 * 527 + 1, 2 * 163 + 1});
    EXPECT_EQ(board.x, 527);
    EXPECT_EQ(board.y, 163);
}

namespace {

// Another program whose window, beneath the sprites, stops answering.
class HungProgram {
public:
    // Starts the probe program with the window's title, its x, y, w, h and the name of a
    // manual-reset event, created unset, that the probe sets once the window is shown. A probe
    // path beginning at '/' is rooted on drive Z: and its slashes become backslashes.
    HungProgram(int x, int y, int w, int h)
    {
        m_ready = CreateEventA(nullptr, TRUE, FALSE, kReadyEvent);
        std::string probe = FESTLING_PROBE;
        if (!probe.empty() && probe[0] == '/')
            probe = "Z:" + probe;
        for (char& c : probe)
            if (c == '/')
                c = '\\';
        std::string command = "\"" + probe + "\" hang \"" + kTitle + "\" " + std::to_string(x) + " " +
                              std::to_string(y) + " " + std::to_string(w) + " " + std::to_string(h) + " " +
                              kReadyEvent + " 600000";
        // CreateProcessA may write into its command line, so it gets a writable copy rather than
        // the string's buffer.
        std::vector<char> line(command.begin(), command.end());
        line.push_back('\0');
        STARTUPINFOA startup = {};
        startup.cb = sizeof startup;
        // Only the process handle is kept; on failure it is set to null so the destructor and
        // WaitUntilHung skip it.
        if (CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &m_process))
            CloseHandle(m_process.hThread);
        else
            m_process.hProcess = nullptr;
    }
    ~HungProgram()
    {
        // Ends the probe, waits at most 30 seconds for it to exit, then closes the handles.
        if (m_process.hProcess != nullptr) {
            TerminateProcess(m_process.hProcess, 0);
            WaitForSingleObject(m_process.hProcess, 30000);
            CloseHandle(m_process.hProcess);
        }
        if (m_ready != nullptr)
            CloseHandle(m_ready);
    }
    // The window, once it is shown and answers no more; null if it never came.
    HWND WaitUntilHung()
    {
        // Waits up to 60 seconds for the probe's event.
        if (m_process.hProcess == nullptr || WaitForSingleObject(m_ready, 60000) != WAIT_OBJECT_0)
            return nullptr;
        HWND window = FindWindowA(nullptr, kTitle);
        DWORD_PTR answer = 0;
        // A window that answers WM_NULL within 500 ms is not hung, and SendMessageTimeoutA then
        // returns nonzero, so only a window whose send timed out or failed is returned.
        if (window == nullptr || SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_BLOCK, 500, &answer) != 0)
            return nullptr;
        return window;
    }

private:
    static constexpr const char* kTitle = "Festling test: a hung program";
    static constexpr const char* kReadyEvent = "Local\\FestlingTestHungWindowShown";
    HANDLE m_ready = nullptr;
    PROCESS_INFORMATION m_process = {};
};

} // namespace

TEST_F(GroupEngineTest, ARefreshAsksNothingOfAHungWindowOfAnotherProgram)
{
    // At scale 1 on 1024 by 768, stage and device pixels coincide, so the sprite's rectangle can
    // be compared with the window's directly.
    engine.SetPlace(PlaceStage(RECT{0, 0, 1024, 768}, 96, nullptr));
    TestScene* scene = new TestScene("sled");
    TestSprite* a = AddShownSprite(scene, 1, "a", 100, 100, 40, 40);
    a->m_onStep = [](TestSprite* s) {
        // Each step moves the sprite 4 stage pixels right, so every frame the sprite's group takes
        // in its old and new places.
        s->MoveTo(s->m_rect.left + 4, s->m_rect.top);
        return 0;
    };
    engine.AddScene(scene);
    engine.Frame();
    ASSERT_EQ(VisibleWindows(engine), 1);
    // Beneath the sprite's window, uncovered whenever it grabs anew.
    HungProgram hung(60, 60, 200, 120);
    ASSERT_NE(hung.WaitUntilHung(), nullptr) << "no hung window";
    // Were the refresh to wait for the window's answer, it would never return.
    for (int i = 0; i < 3; ++i) {
        engine.RefreshAll();
        engine.Frame();
    }
    ASSERT_EQ(VisibleWindows(engine), 1);
    // The window shows the sprite where it is now (and where it was, for this frame).
    const RECT sprite = {a->m_rect.left, a->m_rect.top, a->m_rect.right, a->m_rect.bottom};
    // The window may be wider than the sprite, covering the previous place too, so the test only
    // checks that it contains the sprite.
    RECT shown = WindowRect(engine.WindowAt(0)), both;
    UnionRect(&both, &shown, &sprite);
    EXPECT_TRUE(EqualRect(&both, &shown)) << shown.left << "," << shown.top << " " << shown.right << ","
                                          << shown.bottom;
}
