// Sprites: placement, strips and frame geometry, the shown rule and drawing.
#include "stage/sprite.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine_fixture.h"
#include "graphics/dc_canvas.h"
#include "graphics/frame_bitmaps.h"
#include "graphics/image_cache.h"

using engine_fixture::FixtureColour;
using engine_fixture::ReadPixels;
using engine_fixture::TestScene;
using engine_fixture::TestSprite;

namespace {

enum { kKey = 253, kOther = 20, kBackground = 40 };

// A canvas filled with one fixture colour, with a memory DC holding it.
struct Canvas {
    // The bitmap is made compatible with the screen DC, not the new memory DC, because a fresh
    // memory DC holds a 1 x 1 monochrome bitmap and a bitmap made from it would be monochrome too.
    Canvas(int width, int height)
    {
        HDC screen = GetDC(nullptr);
        bitmap = CreateCompatibleBitmap(screen, width, height);
        dc = CreateCompatibleDC(screen);
        ReleaseDC(nullptr, screen);
        // The DC's own bitmap is kept in old so the destructor can select it back before deleting
        // the DC and the canvas bitmap.
        old = SelectObject(dc, bitmap);
        uint32_t c = FixtureColour(kBackground);
        // c is read with red in bits 16-23, green in 8-15 and blue in 0-7, so the shifts split it
        // into the three bytes that RGB takes.
        HBRUSH brush = CreateSolidBrush(RGB(c >> 16, (c >> 8) & 0xFF, c & 0xFF));
        RECT all = {0, 0, width, height};
        FillRect(dc, &all, brush);
        DeleteObject(brush);
    }
    ~Canvas()
    {
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
    std::vector<uint32_t> Pixels()
    {
        // The canvas bitmap is taken out of the DC while it is read, then selected again so the
        // canvas can still be drawn on afterwards.
        SelectObject(dc, old);
        std::vector<uint32_t> pixels = ReadPixels(bitmap);
        SelectObject(dc, bitmap);
        return pixels;
    }
    HBITMAP bitmap;
    HDC dc;
    HGDIOBJ old;
};

// Index of strip pixel (x, y): frame number in the high part, and a key
// pixel wherever x + y is a multiple of 5.
int StripIndex(int x, int y, int frameWidth, int frameHeight, int columns)
{
    // With 12 x 9 frames and 3 columns, (0, 9) sums to 9, lies in frame 1 * 3 + 0 = 3 and gets 10
    // + 9 + 18 % 3 = 19, while (1, 9) sums to 10 and is a key pixel. Non-key indices stay far
    // below kKey, so no frame pixel is mistaken for the key.
    if ((x + y) % 5 == 0)
        return kKey;
    int frame = (y / frameHeight) * columns + x / frameWidth;
    return 10 + frame * 3 + (x + 2 * y) % 3;
}

TEST(Sprite, NewSpriteIsNotShownUntilItHasAStrip)
{
    TestScene scene("sled");
    TestSprite* sprite = scene.Add(1, "s");
    // The shown flag starts at 1, yet with no strip image IsShown still answers 0, and the bounds
    // stay empty until Place.
    EXPECT_EQ(sprite->m_shown, 1);
    EXPECT_EQ(sprite->m_image, nullptr);
    EXPECT_EQ(sprite->IsShown(), 0);
    StageRect r;
    sprite->GetBounds(&r);
    EXPECT_TRUE(StageRectEmpty(r));
}

TEST(Sprite, PlaceAndMoveSetTheScreenRectangle)
{
    TestScene scene("sled");
    TestSprite* sprite = scene.Add(1, "s");
    StageRect r;
    // Place takes a position and a size, so right = 10 + 30 = 40 and bottom = 20 + 40 = 60; MoveTo
    // keeps the size.
    sprite->Place(10, 20, 30, 40);
    sprite->GetBounds(&r);
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.top, 20);
    EXPECT_EQ(r.right, 40);
    EXPECT_EQ(r.bottom, 60);
    sprite->MoveTo(0, 0);
    sprite->GetBounds(&r);
    EXPECT_EQ(r.right, 30);
    EXPECT_EQ(r.bottom, 40);
    // GetOldBounds returns the rectangle saved here, not the one after the later MoveTo.
    sprite->SaveBounds();
    sprite->MoveTo(5, 6);
    sprite->GetOldBounds(&r);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.right, 30);
}

TEST(Sprite, ShownRuleFollowsFrameStripAndFlag)
{
    TestScene scene("sled");
    TestSprite* sprite = scene.Add(1, "s");
    sprite->Place(0, 0, 4, 4);
    sprite->GiveStrip(300, 8, 4, [](int, int) { return kOther; });
    EXPECT_EQ(sprite->IsShown(), 1);
    sprite->SetShown(0);
    EXPECT_EQ(sprite->IsShown(), 0);
    sprite->SetShown(1);
    EXPECT_EQ(sprite->IsShown(), 1);
    sprite->m_frame = kNoFrame;
    EXPECT_EQ(sprite->IsShown(), 0);
    sprite->Show();
    EXPECT_EQ(sprite->IsShown(), 0);
}

TEST(Sprite, ColumnCountAndFrameSourceFollowTheStrip)
{
    struct {
        const char* name;
        int stripWidth, stripHeight, frameWidth, frameHeight;
        int firstFrame, frame;
        int columns;
        bool drawable;
        int srcX, srcY;
    } cases[] = {
        {"frame 3 of a two-column strip", 312, 362, 156, 181, 0, 3, 2, true, 156, 181},
        {"first frame 2 plus frame 1 is frame 3", 312, 362, 156, 181, 2, 1, 2, true, 156, 181},
        {"frame 0", 312, 362, 156, 181, 0, 0, 2, true, 0, 0},
        {"columns truncate", 50, 10, 20, 10, 0, 1, 2, true, 20, 0},
        {"a strip narrower than the frame still has a column", 10, 10, 20, 10, 0, 0, 1, true, 0, 0},
        {"a frame past the last row draws nothing", 312, 362, 156, 181, 0, 4, 2, false, 0, 0},
        {"no frame draws nothing", 312, 362, 156, 181, 0, kNoFrame, 2, false, 0, 0},
        {"a negative frame number draws nothing", 312, 362, 156, 181, -3, 1, 2, false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestScene scene("sled");
        TestSprite* sprite = scene.Add(1, "s");
        sprite->Place(0, 0, c.frameWidth, c.frameHeight);
        sprite->GiveStrip(301, c.stripWidth, c.stripHeight, [](int, int) { return kOther; });
        ASSERT_NE(sprite->m_image, nullptr);
        // Columns are the strip width divided by the frame width, truncated and at least 1: 312 /
        // 156 = 2, 50 / 20 = 2, and 10 / 20 = 0 becomes 1.
        EXPECT_EQ(sprite->m_columns, c.columns);
        sprite->m_firstFrame = c.firstFrame;
        sprite->m_frame = c.frame;
        int srcX = -1, srcY = -1;
        // The frame drawn is firstFrame + frame, split into column (index % columns) and row
        // (index / columns). Frame 3 of two columns is column 1, row 1, giving (156, 181). Frame 4
        // is row 2, which starts at y = 362, the strip's full height. A sum of -3 + 1 = -2 is
        // refused.
        EXPECT_EQ(sprite->FrameSource(&srcX, &srcY), c.drawable ? 1 : 0);
        if (c.drawable) {
            EXPECT_EQ(srcX, c.srcX);
            EXPECT_EQ(srcY, c.srcY);
        }
    }
}

TEST(Sprite, ZeroFrameWidthStillGivesAColumn)
{
    TestScene scene("sled");
    TestSprite* sprite = scene.Add(1, "s");
    // No Place, so the frame width is 0, and the column count must still come out as 1.
    sprite->GiveStrip(302, 10, 10, [](int, int) { return kOther; });
    EXPECT_EQ(sprite->m_columns, 1);
}

TEST(Sprite, FailedStripLeavesTheSpriteUnshownAndKeepsColumns)
{
    TestScene scene("sled");
    TestSprite* sprite = scene.Add(1, "s");
    sprite->Place(0, 0, 10, 10);
    sprite->GiveStrip(303, 30, 10, [](int, int) { return kOther; });
    // 30 / 10 gives 3 columns; the failed load below drops the image but leaves this count as it
    // was.
    EXPECT_EQ(sprite->m_columns, 3);
    // No FIG resource 9999 exists in the test program.
    EXPECT_EQ(sprite->LoadStrip(9999, 0, kImageKindFig), nullptr);
    EXPECT_EQ(sprite->IsShown(), 0);
    EXPECT_EQ(sprite->m_columns, 3);
}

// Draws frame 3 of a 3 x 2 strip of 12 x 9 frames into a canvas at (5, 4) and
// checks every canvas pixel against the strip and the transparency rule.
TEST(Sprite, DrawingPutsOneWholeFrameWithItsKeyColourTransparent)
{
    // The strip is 36 x 18. Frame 3 of 3 columns is column 0, row 1, so its source begins at strip
    // (0, 9).
    const int fw = 12, fh = 9, columns = 3;
    auto pick = [&](int x, int y) { return StripIndex(x, y, fw, fh, columns); };
    // The bottom-right pixel is forced to another colour for the second key corner.
    auto pickCorner = [&](int x, int y) { return x == fw * columns - 1 && y == fh * 2 - 1 ? kOther : pick(x, y); };
    struct {
        const char* name;
        int mode; // 0 Draw, 1 DrawKeyed(1), 2 DrawKeyed(2), 3 DrawOpaque
        bool hidden;
        int keyIndex; // -1: nothing transparent
        bool drawn;
    } cases[] = {
        {"Draw keys on the top-left pixel", 0, false, kKey, true},
        {"DrawKeyed with corner 1 keys on the bottom-right pixel", 1, false, kOther, true},
        {"DrawKeyed with corner 2 keys on the top-left pixel", 2, false, kKey, true},
        {"DrawOpaque copies every pixel", 3, false, -1, true},
        {"a hidden sprite draws nothing", 0, true, -1, false},
        {"a hidden sprite draws nothing opaquely either", 3, true, -1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestScene scene("sled");
        TestSprite* sprite = scene.Add(1, "s");
        // This stage place lies outside the 30 x 20 canvas. The checks expect the frame at dst (5,
        // 4), set through SetDrawRects below.
        sprite->Place(100, 100, fw, fh);
        sprite->GiveStrip(304, fw * columns, fh * 2, pickCorner);
        sprite->m_frame = 3;
        StageRect src = {0, 0, fw, fh}, dst = {5, 4, 5 + fw, 4 + fh}, clip = {0, 0, 30, 20};
        sprite->SetDrawRects(&src, &dst);
        if (c.hidden)
            sprite->Hide();
        Canvas canvas(30, 20);
        CDcCanvas onDc(canvas.dc);
        switch (c.mode) {
        case 0: sprite->Draw(&onDc, &clip); break;
        case 1: sprite->DrawKeyed(&onDc, &clip, 1); break;
        case 2: sprite->DrawKeyed(&onDc, &clip, 2); break;
        default: sprite->DrawOpaque(&onDc, &clip); break;
        }
        std::vector<uint32_t> pixels = canvas.Pixels();
        int wrong = 0;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 30; ++x) {
                uint32_t expected = FixtureColour(kBackground);
                bool inFrame = x >= 5 && x < 5 + fw && y >= 4 && y < 4 + fh;
                if (c.drawn && inFrame) {
                    // Canvas (5, 4) maps to strip (0, 9), index 19. Frame 3 holds indices 19 to
                    // 21, so with kOther (20) as the key, the frame's own 20s are expected to be
                    // transparent as well.
                    int index = pickCorner(fw * 0 + (x - 5), fh * 1 + (y - 4)); // frame 3 = column 0, row 1
                    if (index != c.keyIndex)
                        expected = FixtureColour(index);
                }
                // Every mismatch is counted, but only the first four are reported, to keep the
                // output short.
                if (pixels[y * 30 + x] != expected && ++wrong < 5)
                    ADD_FAILURE() << "pixel " << x << "," << y << std::hex << " is " << pixels[y * 30 + x]
                                  << " not " << expected;
            }
        EXPECT_EQ(wrong, 0);
        // The strip itself is unchanged by the drawing.
        std::vector<uint32_t> strip = ReadPixels(CImageCache::BitmapOf(sprite->m_image));
        for (int y = 0; y < fh * 2; ++y)
            for (int x = 0; x < fw * columns; ++x)
                ASSERT_EQ(strip[y * fw * columns + x], FixtureColour(pickCorner(x, y))) << x << "," << y;
    }
}

TEST(AnimSprite, RecordTableHoldsWhatWasSetAndIgnoresIndicesOutside)
{
    TestScene scene("sled");
    TestSprite* sprite = scene.Add(1, "s");
    // The last two calls use indices 2 and -1, outside a two-record table, and must change
    // nothing.
    ASSERT_EQ(sprite->AllocAnimRecords(2), 1);
    sprite->SetAnimRecord(0, 1, 2, 3, 4, 305);
    sprite->SetAnimRecord(1, -5, -6, 7, 8, 306);
    sprite->SetAnimRecord(2, 9, 9, 9, 9, 9);
    sprite->SetAnimRecord(-1, 9, 9, 9, 9, 9);
    EXPECT_EQ(sprite->m_records[0].imageId, 305);
    // The second argument is x and the fifth is height, as these checks read the record.
    EXPECT_EQ(sprite->m_records[1].x, -5);
    EXPECT_EQ(sprite->m_records[1].height, 8);
    // Allocating zero records answers 0 and frees the table, so the final SetAnimRecord on index 0
    // falls outside it and must be ignored.
    EXPECT_EQ(sprite->AllocAnimRecords(0), 0);
    EXPECT_EQ(sprite->m_records.Data(), nullptr);
    sprite->SetAnimRecord(0, 1, 1, 1, 1, 1);
}

} // namespace
