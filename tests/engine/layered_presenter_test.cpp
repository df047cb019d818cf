// The layered presenter: the group's stage pixels reach a colour-keyed
// layered window at the window's place, enlarged and clipped as the
// placement says, and the window answers which of its pixels are see-through.
#include <gtest/gtest.h>
#include <windows.h>

#include "engine/layered_presenter.h"

namespace {

// A stage canvas of the given size with one opaque block; records the fine pass.
class BlockArt : public CSpriteArt {
public:
    BlockArt(ArtPlacement placement, RECT block) : m_placement(placement), m_block(block) {}
    void DrawSprites(HDC canvas, const RECT*) override
    {
        HBRUSH ink = CreateSolidBrush(RGB(10, 20, 30));
        FillRect(canvas, &m_block, ink);
        DeleteObject(ink);
    }
    ArtPlacement Placement() const override { return m_placement; }
    bool DrawFine(HDC, const ArtPlacement&) override
    {
        ++m_finePasses;
        return false;
    }

    ArtPlacement m_placement;
    RECT m_block;
    int m_finePasses = 0;
};

class LayeredWindow {
public:
    LayeredWindow()
    {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = DefWindowProcA;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "LayeredPresenterTest";
        RegisterClassA(&wc);
        m_hwnd = CreateWindowExA(WS_EX_LAYERED | WS_EX_TOOLWINDOW, "LayeredPresenterTest", "", WS_POPUP, 0, 0, 1, 1,
                                 nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    }
    ~LayeredWindow() { DestroyWindow(m_hwnd); }
    HWND m_hwnd;
};

RECT R(int left, int top, int right, int bottom)
{
    RECT r = {left, top, right, bottom};
    return r;
}

} // namespace

TEST(LayeredPresenter, StagePixelsReachTheWindowEnlargedAndClippedAsPlaced)
{
    struct Case {
        const char* name;
        int scale;
        POINT offset;   // of the stage canvas from the window's top-left
        RECT window;    // device pixels
    } cases[] = {
        {"one to one", 1, {0, 0}, R(100, 100, 108, 106)},
        {"clipped at the left at scale 1", 1, {-3, 0}, R(0, 50, 5, 56)},
        {"twice as large", 2, {0, 0}, R(200, 100, 216, 112)},
        {"twice as large, clipped at the top", 2, {0, -5}, R(300, 0, 316, 7)},
        {"three times", 3, {0, 0}, R(40, 40, 64, 58)},
    };
    // An 8 x 6 stage canvas with an opaque block at (2, 1)-(5, 4).
    const RECT block = R(2, 1, 5, 4);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LayeredWindow window;
        ASSERT_NE(window.m_hwnd, nullptr);
        BlockArt art({c.scale, c.offset, {8, 6}}, block);
        CLayeredPresenter presenter;
        presenter.Attach(window.m_hwnd, &art);
        presenter.Present(c.window, R(-1, -1, 0, 0));
        EXPECT_TRUE(IsWindowVisible(window.m_hwnd));
        RECT placed;
        GetWindowRect(window.m_hwnd, &placed);
        EXPECT_TRUE(EqualRect(&placed, &c.window));
        EXPECT_EQ(art.m_finePasses, c.scale > 1 ? 1 : 0) << "the fine pass runs only on an enlarged picture";
        int opaque = 0;
        for (int y = c.window.top; y < c.window.bottom; ++y) {
            for (int x = c.window.left; x < c.window.right; ++x) {
                // The stage pixel this device pixel shows.
                int sx = (x - c.window.left - c.offset.x) / c.scale, sy = (y - c.window.top - c.offset.y) / c.scale;
                POINT stage = {sx, sy}, device = {x, y};
                bool inBlock = PtInRect(&block, stage) != 0;
                opaque += inBlock;
                EXPECT_EQ(presenter.IsTransparentAt(device), !inBlock) << "at " << x << "," << y;
            }
        }
        EXPECT_GT(opaque, 0);
        // Outside the window nothing is the presenter's to answer for.
        POINT outside = {c.window.right, c.window.bottom};
        EXPECT_FALSE(presenter.IsTransparentAt(outside));
    }
}

TEST(LayeredPresenter, AGroupThatOnlyMovesKeepsItsPixelsAtTheNewPlace)
{
    LayeredWindow window;
    BlockArt art({2, {0, 0}, {8, 6}}, R(0, 0, 1, 1));
    CLayeredPresenter presenter;
    presenter.Attach(window.m_hwnd, &art);
    presenter.Present(R(10, 10, 26, 22), R(-1, -1, 0, 0));
    presenter.Present(R(50, 60, 66, 72), R(10, 10, 26, 22));
    RECT placed;
    GetWindowRect(window.m_hwnd, &placed);
    EXPECT_EQ(placed.left, 50);
    EXPECT_EQ(placed.top, 60);
    EXPECT_FALSE(presenter.IsTransparentAt(POINT{51, 61})) << "the block's 2 x 2 pixels moved with the window";
    EXPECT_TRUE(presenter.IsTransparentAt(POINT{52, 61}));
    EXPECT_FALSE(presenter.IsTransparentAt(POINT{11, 11})) << "the old place is no longer the window's";
}
