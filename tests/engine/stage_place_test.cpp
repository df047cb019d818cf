// The scale and the place of the stage on a monitor, and the mapping between
// stage pixels and device pixels that every window and every click goes through.
#include <gtest/gtest.h>
#include <windows.h>

#include "engine/stage_place.h"

namespace {

RECT Rect(int left, int top, int right, int bottom)
{
    RECT r = {left, top, right, bottom};
    return r;
}

} // namespace

TEST(StagePlace, StageScreenIsTheWorkAreaInStagePixelsCentredOnIt)
{
    struct {
        const char* name;
        RECT work;
        int dpi;
        int scale, originX, originY, screenW, screenH;
    } cases[] = {
        {"primary at 96", Rect(0, 0, 1024, 768), 96, 1, 0, 0, 1024, 768},
        {"taskbar at the bottom", Rect(0, 0, 1024, 728), 96, 1, 0, 0, 1024, 728},
        {"taskbar at the left", Rect(60, 0, 1024, 768), 96, 1, 60, 0, 964, 768},
        {"monitor left of the primary", Rect(-800, 0, 0, 600), 96, 1, -800, 0, 800, 600},
        {"192 DPI", Rect(0, 0, 2048, 1536), 192, 2, 0, 0, 1024, 768},
        // An odd work area leaves a pixel over, shared out on both sides.
        {"odd width at 192 DPI", Rect(0, 0, 2049, 1537), 192, 2, 0, 0, 1024, 768},
        {"odd width at 288 DPI", Rect(-2000, -10, 2, 2150), 288, 3, -2000, -10, 667, 720},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StagePlace place = PlaceStage(c.work, c.dpi, nullptr);
        EXPECT_EQ(place.m_scale, c.scale);
        EXPECT_EQ(place.m_origin.x, c.originX);
        EXPECT_EQ(place.m_origin.y, c.originY);
        EXPECT_EQ(place.m_screen.cx, c.screenW);
        EXPECT_EQ(place.m_screen.cy, c.screenH);
        EXPECT_TRUE(EqualRect(&place.m_work, &c.work));
    }
}

TEST(StagePlace, AShowThatMovesKeepsItsStageScreenCentredOnTheNewWorkArea)
{
    const SIZE laidOut = {1024, 768};
    // The show laid out on a 1024 x 768 monitor goes to a 2048 x 1536 one at 192 DPI.
    StagePlace large = PlaceStage(Rect(1024, 0, 3072, 1536), 192, &laidOut);
    EXPECT_EQ(large.m_scale, 2);
    EXPECT_EQ(large.m_origin.x, 1024);
    EXPECT_EQ(large.m_origin.y, 0);
    EXPECT_EQ(large.m_screen.cx, 1024);
    // ... and to a smaller one: the stage screen overhangs both sides, and the
    // windows are clipped to the work area.
    StagePlace small = PlaceStage(Rect(0, 0, 800, 600), 96, &laidOut);
    EXPECT_EQ(small.m_origin.x, -112);
    EXPECT_EQ(small.m_origin.y, -84);
    RECT tree = {0, 0, 200, 100};
    RECT window = StageToWindow(small, tree);
    EXPECT_EQ(window.left, 0);
    EXPECT_EQ(window.right, 88);
}

TEST(StagePlace, DeviceAndStagePixelsMapBothWaysAndWindowsStayInTheWorkArea)
{
    StagePlace place = PlaceStage(Rect(-2048, 100, 0, 1636), 192, nullptr);
    ASSERT_EQ(place.m_scale, 2);
    RECT sled = {10, 20, 110, 70};
    RECT device = StageToDevice(place, sled);
    EXPECT_EQ(device.left, -2048 + 20);
    EXPECT_EQ(device.top, 100 + 40);
    EXPECT_EQ(device.right - device.left, 200);
    EXPECT_EQ(device.bottom - device.top, 100);

    struct {
        int x, y, stageX, stageY;
    } points[] = {
        {-2048, 100, 0, 0}, {-2047, 101, 0, 0}, {-2046, 102, 1, 1}, {-2049, 99, -1, -1}, {-1, 1635, 1023, 767},
    };
    for (const auto& p : points) {
        SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
        POINT stage = DeviceToStage(place, POINT{p.x, p.y});
        EXPECT_EQ(stage.x, p.stageX);
        EXPECT_EQ(stage.y, p.stageY);
    }

    // A tree entering from beyond the right edge shows only its part inside.
    RECT entering = {1000, 300, 1100, 400};
    RECT window = StageToWindow(place, entering);
    EXPECT_EQ(window.left, -2048 + 2000);
    EXPECT_EQ(window.right, 0);
    RECT beyond = {1030, 300, 1100, 400};
    window = StageToWindow(place, beyond);
    EXPECT_TRUE(IsRectEmpty(&window));
}
