// Plain 32-bit surfaces: strips drawn with and without a key, clipping at
// every edge, fills and whole-pixel enlargement.
#include <gtest/gtest.h>

#include "core/pixel_surface.h"

namespace {

const uint32_t kKey = OpaquePixel(255, 0, 255);
const uint32_t kInk = OpaquePixel(10, 20, 30);
const uint32_t kPaper = OpaquePixel(200, 200, 200);

// A 4 x 3 strip: key at the top-left and along the first column, ink
// elsewhere except its bottom-right pixel, which is paper.
void MakeStrip(CPixelSurface* strip)
{
    // The strip holds eight ink pixels, so a whole opaque draw puts down eight ink pixels.
    ASSERT_TRUE(strip->Resize(4, 3));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            strip->Pixels()[y * 4 + x] = x == 0 ? kKey : (x == 3 && y == 2 ? kPaper : kInk);
}

} // namespace

TEST(PixelSurface, ResizeRefusesSizesWithoutPixelsAndClearsEveryPixel)
{
    CPixelSurface s;
    struct {
        int width, height;
        bool made;
    } cases[] = {{0, 5, false}, {5, 0, false}, {-1, 5, false}, {3, 2, true}, {0x10000, 0x10000, false}};
    // One surface is resized in turn, so the last case shows that a refused size after the 3 by 2
    // one also drops the old pixels. 65536 squared is 2^32 pixels, beyond a 32-bit int.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        EXPECT_EQ(s.Resize(c.width, c.height), c.made);
        EXPECT_EQ(s.Width(), c.made ? c.width : 0);
        EXPECT_EQ(s.Pixels() != nullptr, c.made);
        for (int i = 0; c.made && i < c.width * c.height; ++i)
            EXPECT_EQ(s.Pixels()[i], static_cast<uint32_t>(kClearPixel));
    }
}

TEST(PixelSurface, KeyPixelsKeepTheDestination)
{
    CPixelSurface strip;
    MakeStrip(&strip);
    struct {
        StripKeying keying;
        uint32_t atKeyColumn;   // what (0, 0) of the target holds after the draw
        uint32_t atPaperCorner; // what (3, 2) holds
    } cases[] = {
        {kStripOpaque, kKey, kPaper},
        {kStripKeyTopLeft, kPaper, kPaper},
        {kStripKeyBottomRight, kKey, kPaper},
    };
    // With kStripKeyTopLeft the key column leaves the paper beneath it. With kStripKeyBottomRight
    // the key pixels are drawn, and the paper corner matches the target in every mode.
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.keying));
        CPixelSurface target;
        ASSERT_TRUE(target.Resize(4, 3));
        target.Fill(0, 0, 4, 3, kPaper);
        target.DrawStrip(strip, 0, 0, 4, 3, 0, 0, c.keying);
        EXPECT_EQ(target.At(0, 0), c.atKeyColumn);
        EXPECT_EQ(target.At(3, 2), c.atPaperCorner);
        EXPECT_EQ(target.At(1, 1), kInk);
    }
}

TEST(PixelSurface, DrawsAreClippedToBothSurfaces)
{
    CPixelSurface strip;
    MakeStrip(&strip);
    struct {
        const char* name;
        int x, y, width, height, srcX, srcY;
        int inkCount; // ink pixels that land on the 5 x 5 target
    } cases[] = {
        {"whole", 1, 1, 4, 3, 0, 0, 3 * 3 - 1},
        {"off the left edge", -2, 0, 4, 3, 0, 0, 2 * 3 - 1},
        {"off the bottom", 0, 4, 4, 3, 0, 0, 3},
        {"far off", -100000, 100000, 4, 3, 0, 0, 0},
        {"source beyond the strip", 0, 0, 4, 3, 2, 2, 1},
        {"negative source", 0, 0, 4, 3, -1, -1, 2 * 2}, // the area shrinks with the source
        {"empty", 0, 0, 0, 3, 0, 0, 0},
    };
    // On the cleared 5 by 5 target, a draw at x -2 lands only strip columns 2 and 3, six pixels
    // less the paper corner. A draw at y 4 lands only row 0. A source at (2, 2) leaves pixels (2,
    // 2) and (3, 2), one of them ink. A source at (-1, -1) also loses a column and a row of area,
    // leaving columns 0 to 2 of rows 0 and 1, four ink.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CPixelSurface target;
        ASSERT_TRUE(target.Resize(5, 5));
        target.DrawStrip(strip, c.x, c.y, c.width, c.height, c.srcX, c.srcY, kStripOpaque);
        int ink = 0;
        for (int i = 0; i < 25; ++i)
            ink += target.Pixels()[i] == kInk;
        EXPECT_EQ(ink, c.inkCount);
    }
}

TEST(PixelSurface, FillKeepsToTheSurface)
{
    CPixelSurface s;
    ASSERT_TRUE(s.Resize(3, 3));
    // Only row 2 of the rectangle lies on the surface. At outside the surface gives kClearPixel,
    // as (9, 9) shows.
    s.Fill(-5, 2, 50, 9, kInk);
    EXPECT_EQ(s.At(0, 1), static_cast<uint32_t>(kClearPixel));
    EXPECT_EQ(s.At(0, 2), kInk);
    EXPECT_EQ(s.At(2, 2), kInk);
    EXPECT_EQ(s.At(9, 9), static_cast<uint32_t>(kClearPixel));
}

TEST(PixelSurface, EnlargingMakesEveryPixelAUniformBlock)
{
    CPixelSurface strip;
    MakeStrip(&strip);
    for (int scale = 1; scale <= 3; ++scale) {
        SCOPED_TRACE(scale);
        CPixelSurface target;
        // The strip goes at (1, 2), so the rows above and the column to its left stay clear. The
        // extra right column compares with At beyond the strip, which is kClearPixel. At scale 3,
        // target (7, 5) is strip (2, 1).
        ASSERT_TRUE(target.Resize(4 * scale + 2, 3 * scale + 2));
        strip.EnlargeInto(target, 1, 2, scale);
        for (int y = 0; y < target.Height(); ++y)
            for (int x = 0; x < target.Width(); ++x) {
                const int sx = x - 1, sy = y - 2;
                const uint32_t want = sx < 0 || sy < 0 ? static_cast<uint32_t>(kClearPixel) : strip.At(sx / scale, sy / scale);
                ASSERT_EQ(target.At(x, y), want) << x << "," << y;
            }
    }
}

TEST(PixelSurface, EnlargingFromAboveTheTargetClips)
{
    CPixelSurface strip;
    MakeStrip(&strip);
    CPixelSurface target;
    ASSERT_TRUE(target.Resize(4, 4));
    strip.EnlargeInto(target, -2, -2, 2);
    // Target (0, 0) is strip pixel (1, 1) at scale 2.
    EXPECT_EQ(target.At(0, 0), kInk);
    // Target (3, 3) is enlarged pixel (5, 5), which is strip pixel (2, 2).
    EXPECT_EQ(target.At(3, 3), strip.At(2, 2));
}

TEST(PixelSurface, EnlargingAPartWritesJustThatPartOfTheWholeEnlargement)
{
    CPixelSurface source;
    ASSERT_TRUE(source.Resize(7, 5));
    // Each source pixel gets its own colour, so a block taken from the wrong pixel cannot match.
    for (int i = 0; i < 35; ++i)
        source.Pixels()[i] = OpaquePixel(static_cast<uint8_t>(i), static_cast<uint8_t>(i * 3), 9);
    const uint32_t untouched = OpaquePixel(1, 2, 3);
    struct {
        int left, top, right, bottom, scale, targetWidth, targetHeight;
    } cases[] = {
        {2, 1, 5, 3, 1, 7, 5},
        {2, 1, 5, 3, 3, 21, 15},
        {-4, -2, 3, 9, 2, 14, 10},  // a part beyond the surface is clipped to it
        {4, 3, 7, 5, 3, 16, 13},    // a target cutting the last blocks
        {5, 2, 3, 4, 2, 14, 10},    // an empty part writes nothing
    };
    // Parts include left and top and exclude right and bottom. Each part lands where the whole
    // enlargement at (0, 0) would put it. At scale 3 the 16 by 13 target keeps one pixel of column
    // 5's block and one of row 4's.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.left << "," << c.top << " to " << c.right << "," << c.bottom << " x"
                                        << c.scale);
        CPixelSurface whole, part;
        ASSERT_TRUE(whole.Resize(c.targetWidth, c.targetHeight));
        ASSERT_TRUE(part.Resize(c.targetWidth, c.targetHeight));
        part.Fill(0, 0, c.targetWidth, c.targetHeight, untouched);
        source.EnlargeInto(whole, 0, 0, c.scale);
        source.EnlargePartInto(part, c.left, c.top, c.right, c.bottom, c.scale);
        for (int y = 0; y < c.targetHeight; ++y)
            for (int x = 0; x < c.targetWidth; ++x) {
                const int sx = x / c.scale, sy = y / c.scale;
                const bool inPart = sx >= c.left && sx < c.right && sy >= c.top && sy < c.bottom;
                EXPECT_EQ(part.At(x, y), inPart ? whole.At(x, y) : untouched) << x << "," << y;
            }
    }
}
