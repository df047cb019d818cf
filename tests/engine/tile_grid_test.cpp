// The layered presentation's tiles: fixed windows made as sprites reach
// them, renewing only the parts of the stage that changed.
#include "engine/tile_grid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine_fixture.h"

using engine_fixture::Log;
using engine_fixture::MainWindowForTests;
using engine_fixture::TestScene;
using engine_fixture::TestSprite;

namespace {

enum { kInk = 30 };

// A test actor that also notes every time it is drawn.
class DrawnSprite : public TestSprite {
public:
    DrawnSprite(CStageScene* scene, int id, const char* name) : TestSprite(scene, id, name) {}
    void Draw(CStageCanvas* canvas, const StageRect* clip) override
    {
        Log().push_back("draw " + m_name);
        TestSprite::Draw(canvas, clip);
    }
};

DrawnSprite* AddSprite(TestScene* scene, int id, const char* name, int x, int y, int w, int h)
{
    DrawnSprite* sprite = new DrawnSprite(scene, id, name);
    scene->AddSprite(sprite);
    sprite->Place(x, y, w, h);
    // Drawn keyed on its top-left pixel: that one alone is see-through.
    sprite->GiveStrip(410 + id, w, h, [](int x, int y) { return x + y == 0 ? 0 : kInk; });
    return sprite;
}

int Draws(const char* name)
{
    return static_cast<int>(std::count(Log().begin(), Log().end(), std::string("draw ") + name));
}

std::vector<RECT> WindowRects(const CEngine& engine)
{
    std::vector<RECT> rects;
    for (int i = 0; i < engine.WindowCount(); ++i) {
        RECT r;
        GetWindowRect(engine.WindowAt(i)->Handle(), &r);
        rects.push_back(r);
    }
    return rects;
}

bool Visible(const CSpriteWindow* window)
{
    return IsWindowVisible(window->Handle()) != 0;
}

LRESULT HitTest(const CSpriteWindow* window, int x, int y)
{
    return SendMessageA(window->Handle(), WM_NCHITTEST, 0, MAKELPARAM(x, y));
}

class TileGridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(main.m_hwnd, nullptr);
        ASSERT_EQ(engine.Presentation(), kPresentLayered) << "the test display has true colour";
        // One to one on the test display: stage pixels are screen pixels.
        engine.SetPlace(PlaceStage(RECT{0, 0, 1024, 768}, 96, nullptr));
        Log().clear();
    }
    MainWindowForTests main;
    CEngine engine{GetModuleHandleA(nullptr), main.m_hwnd};
};

} // namespace

// The sprites below play in the tile centred on the 1024 x 768 screen, which
// reaches from (352, 264) to (672, 504), and in the one right of it.
TEST_F(TileGridTest, WindowsNeverMoveAndAFrameDrawsOnlyWhatChanged)
{
    TestScene* scene = new TestScene("sled");
    DrawnSprite* still = AddSprite(scene, 1, "still", 400, 300, 20, 20);
    DrawnSprite* runner = AddSprite(scene, 2, "runner", 380, 400, 20, 20);
    runner->m_onStep = [](TestSprite* s) {
        s->MoveTo(s->m_rect.left + 40, s->m_rect.top);
        return 0;
    };
    engine.AddScene(scene);
    engine.Frame();
    EXPECT_EQ(Draws("still"), 1);
    EXPECT_EQ(Draws("runner"), 1);
    // Both in the centre tile: one window, the size of a tile.
    ASSERT_EQ(engine.WindowCount(), 1);
    const std::vector<RECT> first = WindowRects(engine);
    EXPECT_EQ(first[0].right - first[0].left, kTileWidth);
    EXPECT_EQ(first[0].bottom - first[0].top, kTileHeight);
    EXPECT_EQ(first[0].left + first[0].right, 1024) << "centred on the screen";
    EXPECT_EQ(first[0].top + first[0].bottom, 768);
    EXPECT_EQ(WindowShowing(engine, still), engine.WindowAt(0)->Handle());
    // Clicks pass through the key to what lies beneath, and reach a sprite.
    EXPECT_EQ(HitTest(engine.WindowAt(0), 405, 305), HTCLIENT);
    EXPECT_EQ(HitTest(engine.WindowAt(0), 425, 305), HTTRANSPARENT);
    EXPECT_EQ(engine.ShownSpriteAt(POINT{405, 305}), still);

    // A still sprite is never drawn again while nothing changes over it.
    Log().clear();
    for (int i = 0; i < 7; ++i)
        engine.Frame();
    EXPECT_EQ(Draws("still"), 0);
    EXPECT_GE(Draws("runner"), 7) << "drawn in each tile it is over";
    // The runner is at 700 now, wholly in the next tile.
    ASSERT_EQ(engine.WindowCount(), 2);
    const std::vector<RECT> later = WindowRects(engine);
    EXPECT_TRUE(EqualRect(&first[0], &later[0])) << "the first window moved";
    EXPECT_EQ(later[1].left, first[0].right);
    // No trail where the runner was; it shows where it is.
    CPresenter* centre = engine.WindowAt(0)->Presenter();
    EXPECT_TRUE(centre->IsTransparentAt(POINT{430, 410}));
    EXPECT_FALSE(centre->IsTransparentAt(POINT{405, 305}));
    CPresenter* right = engine.WindowAt(1)->Presenter();
    EXPECT_FALSE(right->IsTransparentAt(POINT{710, 410}));
    EXPECT_TRUE(right->IsTransparentAt(POINT{690, 410}));

    // A tile with no sprite over it any more stays, all see-through, and
    // shows the sprite again when it comes back: its window never goes.
    still->Hide();
    engine.Frame();
    EXPECT_TRUE(Visible(engine.WindowAt(0)));
    EXPECT_TRUE(centre->IsTransparentAt(POINT{405, 305}));
    EXPECT_EQ(HitTest(engine.WindowAt(0), 405, 305), HTTRANSPARENT);
    still->Show();
    engine.Frame();
    EXPECT_FALSE(centre->IsTransparentAt(POINT{405, 305}));
    EXPECT_TRUE(EqualRect(&first[0], &WindowRects(engine)[0]));
}

TEST_F(TileGridTest, ASpriteThatStaysButGetsANewPictureIsDrawnAgain)
{
    TestScene* scene = new TestScene("sled");
    DrawnSprite* a = AddSprite(scene, 1, "a", 400, 300, 20, 20);
    engine.AddScene(scene);
    engine.Frame();
    Log().clear();
    // The same place, frame and image id; the cache holds a new bitmap.
    a->GiveStrip(411, 20, 20, [](int x, int y) { return x + y == 0 ? 0 : kInk + 1; });
    engine.Frame();
    EXPECT_EQ(Draws("a"), 1);
    engine.Frame();
    EXPECT_EQ(Draws("a"), 1) << "and then no more";
}

TEST_F(TileGridTest, BetweenFramesEveryTileOfTheWorkAreaIsMadeAheadOneAtATime)
{
    TestScene* scene = new TestScene("sled");
    AddSprite(scene, 1, "a", 400, 300, 20, 20);
    engine.AddScene(scene);
    engine.Frame();
    ASSERT_EQ(engine.WindowCount(), 1);
    // The 1024 x 768 screen holds parts of 5 x 5 tiles of 320 x 240 centred on it.
    int steps = 0;
    while (engine.PrepareAhead()) {
        ++steps;
        EXPECT_EQ(engine.WindowCount(), 1 + steps) << "one window a step";
        ASSERT_LT(steps, 100);
    }
    EXPECT_EQ(engine.WindowCount(), 25);
    RECT all = {0, 0, 0, 0};
    int area = 0;
    for (const RECT& r : WindowRects(engine)) {
        UnionRect(&all, &all, &r);
        area += (r.right - r.left) * (r.bottom - r.top);
    }
    EXPECT_EQ(all.right, 1024);
    EXPECT_EQ(all.bottom, 768);
    EXPECT_EQ(area, 1024 * 768) << "the tiles cover the work area once";
    // Made ahead, they show nothing of their own: the sprite is where it was, all else see-through.
    for (int i = 1; i < engine.WindowCount(); ++i) {
        const RECT& r = engine.WindowAt(i)->Rect();
        EXPECT_TRUE(engine.WindowAt(i)->Presenter()->IsTransparentAt(POINT{r.left + 5, r.top + 5}));
    }
    EXPECT_FALSE(engine.WindowAt(0)->Presenter()->IsTransparentAt(POINT{405, 305}));
}

TEST_F(TileGridTest, ASpritePassingOverAnotherHasItDrawnAgainBeneathIt)
{
    TestScene* scene = new TestScene("sled");
    AddSprite(scene, 1, "under", 450, 300, 40, 40);
    DrawnSprite* over = AddSprite(scene, 2, "over", 410, 310, 20, 20);
    over->m_onStep = [](TestSprite* s) {
        s->MoveTo(s->m_rect.left + 30, s->m_rect.top);
        return 0;
    };
    engine.AddScene(scene);
    engine.Frame(); // over at 440: across under's left edge
    Log().clear();
    engine.Frame(); // over at 470: inside under
    EXPECT_GE(Draws("under"), 1);
    ASSERT_GE(Log().size(), 2u);
    EXPECT_EQ(Log()[Log().size() - 2], "draw under");
    EXPECT_EQ(Log().back(), "draw over") << "drawn in registry order, over on top";
    Log().clear();
    engine.Frame(); // over at 500: it leaves under
    EXPECT_GE(Draws("under"), 1);
    Log().clear();
    engine.Frame(); // over at 530: clear of under before and after
    EXPECT_EQ(Draws("under"), 0) << "drawn again only while over changes parts of it";
    EXPECT_EQ(Draws("over"), 1);
    ASSERT_EQ(engine.WindowCount(), 1);
    CPresenter* tile = engine.WindowAt(0)->Presenter();
    EXPECT_FALSE(tile->IsTransparentAt(POINT{475, 315})) << "under is whole again where over was";
    EXPECT_TRUE(tile->IsTransparentAt(POINT{505, 315}));
    EXPECT_FALSE(tile->IsTransparentAt(POINT{535, 315}));
}

TEST_F(TileGridTest, AtScaleTwoATileCoversTwiceItsStagePixels)
{
    const StagePlace place = {{0, 0, 1024, 768}, 2, {0, 0}, {512, 384}};
    engine.SetPlace(place);
    TestScene* scene = new TestScene("sled");
    AddSprite(scene, 1, "a", 10, 10, 5, 5);
    AddSprite(scene, 2, "b", 250, 190, 5, 5);
    engine.AddScene(scene);
    engine.Frame();
    ASSERT_EQ(engine.WindowCount(), 2);
    const std::vector<RECT> rects = WindowRects(engine);
    // The centre tile whole at twice its size, centred; the corner one clipped to the work area.
    EXPECT_EQ(rects[1].right - rects[1].left, 2 * kTileWidth);
    EXPECT_EQ(rects[1].bottom - rects[1].top, 2 * kTileHeight);
    EXPECT_EQ(rects[1].left + rects[1].right, 1024);
    EXPECT_EQ(rects[0].left, 0);
    EXPECT_EQ(rects[0].top, 0);
    EXPECT_EQ(rects[0].right, rects[1].left);
    CPresenter* tile = engine.WindowAt(0)->Presenter();
    // The sprite's see-through top-left pixel is a 2 x 2 block, and so is each of its others.
    for (POINT p : {POINT{22, 20}, POINT{20, 22}, POINT{29, 29}})
        EXPECT_FALSE(tile->IsTransparentAt(p)) << p.x << "," << p.y;
    for (POINT p : {POINT{20, 20}, POINT{21, 21}, POINT{19, 25}, POINT{30, 25}, POINT{25, 30}})
        EXPECT_TRUE(tile->IsTransparentAt(p)) << p.x << "," << p.y;
    EXPECT_FALSE(engine.WindowAt(1)->Presenter()->IsTransparentAt(POINT{502, 382}));
}

namespace {
BOOL WINAPI RefuseKey(HWND, COLORREF, BYTE, DWORD)
{
    return FALSE;
}

BOOL CALLBACK CountLayered(HWND window, LPARAM count)
{
    if (GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_LAYERED)
        ++*reinterpret_cast<int*>(count);
    return TRUE;
}
} // namespace

TEST_F(TileGridTest, AWindowThatRefusesItsKeyTurnsTheWholeShowToTheSavedScreen)
{
    engine.SetPresentation(kPresentLayered, RefuseKey);
    TestScene* scene = new TestScene("sled");
    DrawnSprite* sprite = AddSprite(scene, 1, "sprite", 400, 300, 20, 20);
    sprite->m_onStep = [](TestSprite* s) {
        s->MoveTo(s->m_rect.left + 40, s->m_rect.top);
        return 0;
    };
    engine.AddScene(scene);
    for (int frame = 0; frame < 3; ++frame) {
        engine.Frame();
        SCOPED_TRACE(frame);
        EXPECT_EQ(engine.Presentation(), kPresentBackdrop);
        // The sprite shows from the first frame on, in a window that follows
        // it over the saved screen; no tile's window is left.
        ASSERT_GE(engine.WindowCount(), 1);
        const CSpriteWindow* window = engine.WindowAt(0);
        EXPECT_TRUE(Visible(window));
        EXPECT_EQ(GetWindowLongA(window->Handle(), GWL_EXSTYLE) & WS_EX_LAYERED, 0);
        RECT r;
        GetWindowRect(window->Handle(), &r);
        const RECT expected = {sprite->m_rect.left, sprite->m_rect.top, sprite->m_rect.right, sprite->m_rect.bottom};
        EXPECT_TRUE(EqualRect(&r, &expected)) << r.left << "," << r.top << " " << r.right << "," << r.bottom;
        const POINT inside = {sprite->m_rect.left + 5, sprite->m_rect.top + 5};
        EXPECT_EQ(engine.ShownSpriteAt(inside), sprite);
        int layered = 0;
        EnumThreadWindows(GetCurrentThreadId(), CountLayered, reinterpret_cast<LPARAM>(&layered));
        EXPECT_EQ(layered, 0);
    }
}
