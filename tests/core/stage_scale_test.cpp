// The one rule for the stage's whole-number scale, shared by every platform.
#include <gtest/gtest.h>

#include "core/stage_scale.h"

TEST(StageScale, ScaleIsTheNearestWholeDpiStepThatFitsTheWorkArea)
{
    struct {
        int dpi, width, height, scale;
    } cases[] = {
        {96, 1024, 768, 1},   {120, 1920, 1080, 1}, {144, 1920, 1080, 2}, {168, 2048, 1536, 2},
        {192, 2048, 1536, 2}, {240, 2560, 1400, 2}, // 3 x 640 = 1920 fits, 3 x 480 = 1440 does not
        {240, 3840, 2160, 3}, {288, 3840, 2160, 3}, {192, 1024, 768, 1}, // 1280 x 960 does not fit
        {192, 1280, 960, 2},  {192, 1280, 959, 1},  {0, 800, 600, 1},     // no DPI known: 96
        {96, 320, 200, 1},    // a screen smaller than the stage still plays at 1
        {48, 1024, 768, 1},   // below 96: never below 1
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dpi << " DPI on " << c.width << " x " << c.height);
        EXPECT_EQ(StageScale(c.dpi, c.width, c.height), c.scale);
    }
}
