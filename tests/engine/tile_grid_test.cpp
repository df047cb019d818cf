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
    void Draw(HDC dc, const RECT* clip) override
    {
        Log().push_back("draw " + m_name);
        TestSprite::Draw(dc, clip);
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

TEST_F(TileGridTest, WindowsNeverMoveAndAFrameDrawsOnlyWhatChanged)
{
    TestScene* scene = new TestScene("sled");
    DrawnSprite* still = AddSprite(scene, 1, "still", 10, 10, 20, 20);
    DrawnSprite* runner = AddSprite(scene, 2, "runner", 300, 10, 20, 20);
    runner->m_onStep = [](TestSprite* s) {
        s->MoveTo(s->m_rect.left + 40, s->m_rect.top);
        return 0;
    };
    engine.AddScene(scene);
    engine.Frame();
    EXPECT_EQ(Draws("still"), 1);
    EXPECT_EQ(Draws("runner"), 1);
    // The runner began at 300 and moved to 340: tiles 0 and 1 of the top row.
    ASSERT_EQ(engine.WindowCount(), 2);
    const std::vector<RECT> first = WindowRects(engine);
    EXPECT_EQ(first[0].left, 0);
    EXPECT_EQ(first[0].right, kTileWidth);
    EXPECT_EQ(first[1].left, kTileWidth);
    EXPECT_EQ(first[1].bottom, kTileHeight);

    // A still sprite is never drawn again while nothing changes over it.
    Log().clear();
    engine.ToggleTopmost();
    for (int i = 0; i < 6; ++i)
        engine.Frame();
    EXPECT_EQ(Draws("still"), 0);
    EXPECT_GE(Draws("runner"), 6) << "drawn in each tile it is over";
    // The runner is at 580 now, wholly in the third tile, made topmost as the others.
    ASSERT_EQ(engine.WindowCount(), 3);
    const std::vector<RECT> later = WindowRects(engine);
    for (size_t i = 0; i < first.size(); ++i)
        EXPECT_TRUE(EqualRect(&first[i], &later[i])) << "window " << i << " moved";
    EXPECT_TRUE(GetWindowLongA(engine.WindowAt(2)->Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST);
    engine.ToggleTopmost();

    // The tile it left shows nothing and is hidden; no trail is left in it.
    EXPECT_TRUE(Visible(engine.WindowAt(0)));
    EXPECT_FALSE(Visible(engine.WindowAt(1)));
    EXPECT_TRUE(engine.WindowAt(1)->Presenter()->IsTransparentAt(POINT{310, 20}));
    EXPECT_TRUE(Visible(engine.WindowAt(2)));
    EXPECT_FALSE(engine.WindowAt(2)->Presenter()->IsTransparentAt(POINT{590, 20}));
    EXPECT_TRUE(engine.WindowAt(2)->Presenter()->IsTransparentAt(POINT{570, 20}));
    // Clicks pass through the key to what lies beneath, and reach a sprite.
    EXPECT_EQ(HitTest(engine.WindowAt(0), 40, 20), HTTRANSPARENT);
    EXPECT_EQ(HitTest(engine.WindowAt(0), 20, 20), HTCLIENT);
    EXPECT_EQ(engine.ShownSpriteAt(POINT{20, 20}), still);
}

TEST_F(TileGridTest, ASpritePassingOverAnotherHasItDrawnAgainBeneathIt)
{
    TestScene* scene = new TestScene("sled");
    AddSprite(scene, 1, "under", 100, 100, 40, 40);
    DrawnSprite* over = AddSprite(scene, 2, "over", 60, 110, 20, 20);
    over->m_onStep = [](TestSprite* s) {
        s->MoveTo(s->m_rect.left + 30, s->m_rect.top);
        return 0;
    };
    engine.AddScene(scene);
    engine.Frame(); // over at 90: across under's left edge
    Log().clear();
    engine.Frame(); // over at 120: inside under
    EXPECT_GE(Draws("under"), 1);
    ASSERT_GE(Log().size(), 2u);
    EXPECT_EQ(Log()[Log().size() - 2], "draw under");
    EXPECT_EQ(Log().back(), "draw over") << "drawn in registry order, over on top";
    Log().clear();
    engine.Frame(); // over at 150: it leaves under
    EXPECT_GE(Draws("under"), 1);
    Log().clear();
    engine.Frame(); // over at 180: clear of under before and after
    EXPECT_EQ(Draws("under"), 0) << "drawn again only while over changes parts of it";
    EXPECT_EQ(Draws("over"), 1);
    CPresenter* tile = engine.WindowAt(0)->Presenter();
    EXPECT_FALSE(tile->IsTransparentAt(POINT{125, 115})) << "under is whole again where over was";
    EXPECT_TRUE(tile->IsTransparentAt(POINT{155, 115}));
    EXPECT_FALSE(tile->IsTransparentAt(POINT{185, 115}));
}

TEST_F(TileGridTest, AtScaleTwoATileCoversTwiceItsStagePixels)
{
    const StagePlace place = {{0, 0, 1024, 768}, 2, {0, 0}, {512, 384}};
    engine.SetPlace(place);
    TestScene* scene = new TestScene("sled");
    AddSprite(scene, 1, "a", 10, 10, 5, 5);
    AddSprite(scene, 2, "b", 300, 200, 5, 5);
    engine.AddScene(scene);
    engine.Frame();
    ASSERT_EQ(engine.WindowCount(), 2);
    const std::vector<RECT> rects = WindowRects(engine);
    EXPECT_EQ(rects[0].right, 2 * kTileWidth);
    EXPECT_EQ(rects[0].bottom, 2 * kTileHeight);
    EXPECT_EQ(rects[1].left, 2 * kTileWidth);
    EXPECT_EQ(rects[1].top, 2 * kTileHeight);
    CPresenter* tile = engine.WindowAt(0)->Presenter();
    // The sprite's see-through top-left pixel is a 2 x 2 block, and so is each of its others.
    for (POINT p : {POINT{22, 20}, POINT{20, 22}, POINT{29, 29}})
        EXPECT_FALSE(tile->IsTransparentAt(p)) << p.x << "," << p.y;
    for (POINT p : {POINT{20, 20}, POINT{21, 21}, POINT{19, 25}, POINT{30, 25}, POINT{25, 30}})
        EXPECT_TRUE(tile->IsTransparentAt(p)) << p.x << "," << p.y;
    EXPECT_FALSE(engine.WindowAt(1)->Presenter()->IsTransparentAt(POINT{602, 402}));
}
