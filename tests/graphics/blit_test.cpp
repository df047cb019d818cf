/*
 * Tests the keyed and opaque blitting helpers by drawing onto screen-compatible memory bitmaps and
 * checking each pixel against a colour computed again from the same pattern function. Colours are
 * palette entries so they come out exactly on a 256-colour display too. The keyed tests draw part
 * of a two-frame strip, through BlitKeyed or through a CKeyedStrip prepared once, and expect
 * key-coloured source pixels to leave the background showing and the strip itself untouched.
 * BlitColourKeyed must also leave the program palette selected, GrabToBitmapClipped must drop the
 * parts at negative coordinates, and each opaque copy must touch only its own rectangle.
 */
#include "graphics/blit.h"

#include <gtest/gtest.h>

#include <string>

#include "graphics/frame_bitmaps.h"
#include "graphics/keyed_strip.h"
#include "graphics/gdi_helpers.h"
#include "graphics/palette.h"
#include "support/fig_builder.h"

namespace {

// Colours the tests draw with: palette entries, so that they come out
// exactly on a 256-colour display too.
COLORREF Colour(int index)
{
    // Built once on first use, so each call only maps an index.
    static const std::vector<uint8_t> colours = fig_builder::TestColours();
    return ColourOfIndex(colours, index);
}

// The one colour not taken from the test palette; it is the strip's top-left pixel.
const COLORREF kMagenta = RGB(255, 0, 255);

// A memory DC holding a screen-compatible bitmap: a destination to draw on.
class Canvas {
public:
    // Members initialise in declaration order, so the bitmap exists before it is selected into the
    // new DC; m_old keeps what the DC held so the destructor can put it back.
    template <typename Fill>
    Canvas(int width, int height, Fill fill)
        : m_bitmap(MakeScreenBitmap(width, height, fill)), m_dc(CreateCompatibleDC(nullptr)),
          m_old(SelectObject(m_dc, m_bitmap))
    {
    }
    // The bitmap is selected out before DeleteObject, since GDI does not delete a bitmap still
    // selected into a DC.
    ~Canvas()
    {
        SelectObject(m_dc, m_old);
        DeleteDC(m_dc);
        DeleteObject(m_bitmap);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    HDC Dc() const { return m_dc; }
    // Masked to the three colour bytes so it compares equal to values made by RGB or Colour.
    COLORREF At(int x, int y) const { return GetPixel(m_dc, x, y) & 0xFFFFFF; }

private:
    HBITMAP m_bitmap;
    HDC m_dc;
    HGDIOBJ m_old;
};

// Destination fill, indexes 100 to 149, varying with both x and y so a pixel drawn in the wrong
// place is likely to differ; e.g. (2, 1) gives 100 + 5 % 50, index 105.
COLORREF Background(int x, int y)
{
    return Colour(100 + (x + 3 * y) % 50);
}

// A strip of two 6 x 5 frames side by side. Frame 0 is solid; frame 1 has
// key-coloured holes on a checkerboard. The strip's top-left pixel is
// magenta and its bottom-right pixel is the other key given.
struct StripCase {
    const char* what;
    // Passed straight to BlitKeyed; for the prepared strip, 1 picks corner 1 in StripKeyColour and
    // any other value corner 0.
    int keyCorner;
    COLORREF key;          // what the drawing should treat as transparent
    COLORREF bottomRight;  // the strip's bottom-right pixel
    // The strip column drawn at rect.left; 6 is frame 1's first column.
    int srcX;
    bool frameAllKey;
    bool frameNoKey;
};

// The strip is 12 x 5: columns 0 to 5 are frame 0, 6 to 11 frame 1. The corner pixels are tested
// first so they hold whatever the frame's fill; e.g. in the holes cases (7, 0) is the key since 7
// is odd, and (8, 0) is Colour(40 + 40 + 0), index 80.
COLORREF StripPixel(const StripCase& c, int x, int y)
{
    if (x == 0 && y == 0)
        return kMagenta;
    if (x == 11 && y == 4)
        return c.bottomRight;
    if (x < 6)
        return Colour(20 + x + y);
    if (c.frameAllKey)
        return c.key;
    if (c.frameNoKey)
        return Colour(60 + x);
    return (x + y) % 2 ? c.key : Colour(40 + x * 5 + y);
}

// Both forms of keyed drawing: BlitKeyed, which makes its mask for the one
// draw, and a strip prepared once (as the image cache does) and drawn many times.
TEST(BlitKeyed, KeyPixelsKeepTheDestinationAndTheStripIsUnchanged)
{
    const COLORREF green = Colour(250);
    // The second case keeps magenta as the key though the bottom-right is green, so keyCorner 2
    // must read the top-left; the third must read the bottom-right.
    const StripCase cases[] = {
        {"top-left key, holes", 0, kMagenta, kMagenta, 6, false, false},
        {"keyCorner 2 keys on the top-left", 2, kMagenta, green, 6, false, false},
        {"keyCorner 1 keys on the bottom-right", 1, green, green, 6, false, false},
        {"frame with no key pixel is opaque", 0, kMagenta, kMagenta, 6, false, true},
        {"frame only of key colour changes nothing", 0, kMagenta, kMagenta, 6, true, false},
    };
    for (bool prepared : {false, true}) {
        for (const StripCase& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (prepared ? ", prepared strip" : ", BlitKeyed"));
            HBITMAP strip = MakeScreenBitmap(12, 5, [&](int x, int y) { return StripPixel(c, x, y); });
            const std::vector<COLORREF> stripBefore = AllPixels(strip);
            Canvas dest(20, 16, Background);
            // Frame 1 but its last column, so the bottom-right key pixel is not drawn.
            RECT rect = {3, 4, 3 + 5, 4 + 5};
            CKeyedStrip* keyed = nullptr;
            if (prepared) {
                // The key is read from the strip's corner once here, before any drawing.
                keyed = CKeyedStrip::Create(strip, StripKeyColour(strip, c.keyCorner == 1 ? 1 : 0));
                ASSERT_NE(keyed, nullptr);
                // A second draw over the first must change nothing: the
                // prepared parts are not used up by drawing.
                keyed->Draw(dest.Dc(), &rect, c.srcX, 0);
                keyed->Draw(dest.Dc(), &rect, c.srcX, 0);
            } else {
                BlitKeyed(dest.Dc(), &rect, strip, c.srcX, 0, c.keyCorner);
            }

            // Every destination pixel is checked: outside rect the background must survive, inside
            // it the strip pixel replaces it unless it equals the key. E.g. (4, 4) maps to strip
            // (6 + 4 - 3, 0) = (7, 0), a key pixel in the holes cases, so Background(4, 4) stays.
            for (int y = 0; y < 16; ++y) {
                for (int x = 0; x < 20; ++x) {
                    COLORREF expected = Background(x, y);
                    if (x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom) {
                        COLORREF source = StripPixel(c, c.srcX + x - rect.left, y - rect.top);
                        if (source != c.key)
                            expected = source;
                    }
                    ASSERT_EQ(dest.At(x, y), expected) << "at " << x << "," << y;
                }
            }
            // Drawing must not have altered the strip's own pixels.
            EXPECT_EQ(AllPixels(strip), stripBefore);
            delete keyed;
            DeleteObject(strip);
        }
    }
}

// BlitKeyed without keyCorner, whole strip at the origin: magenta is the key, so the top-left and
// the hole (6, 1) show the background while the green bottom-right and (7, 1), index 40 + 35 + 1,
// are drawn.
TEST(BlitKeyed, ShortFormKeysOnTheTopLeftPixel)
{
    StripCase c = {"short form", 0, kMagenta, Colour(250), 0, false, false};
    HBITMAP strip = MakeScreenBitmap(12, 5, [&](int x, int y) { return StripPixel(c, x, y); });
    Canvas dest(12, 5, Background);
    RECT rect = {0, 0, 12, 5};
    BlitKeyed(dest.Dc(), &rect, strip, 0, 0);
    EXPECT_EQ(dest.At(0, 0), Background(0, 0));
    EXPECT_EQ(dest.At(11, 4), Colour(250));
    EXPECT_EQ(dest.At(7, 1), Colour(40 + 7 * 5 + 1));
    EXPECT_EQ(dest.At(6, 1), Background(6, 1));
    DeleteObject(strip);
}

// Draws the 7 x 6 srcRect at (2, 1) to (5, 4) with caller-supplied mask and work bitmaps; the key
// is every source pixel whose x * y is a multiple of 3.
TEST(BlitColourKeyed, KeyPixelsKeepTheDestinationAndThePaletteStaysSelected)
{
    const COLORREF key = Colour(77);
    auto source = [&](int x, int y) { return (x * y) % 3 == 0 ? key : Colour(130 + x + y); };
    HBITMAP src = MakeScreenBitmap(10, 8, source);
    HBITMAP mask = CreateBitmap(10, 8, 1, 1, nullptr);
    HDC screen = GetDC(nullptr);
    HBITMAP work = CreateCompatibleBitmap(screen, 10, 8);
    ReleaseDC(nullptr, screen);
    Canvas dest(16, 12, Background);
    // The destination's own palette is kept so it can be selected back before the Canvas is
    // destroyed.
    HGDIOBJ ownPalette = GetCurrentObject(dest.Dc(), OBJ_PAL);
    RECT srcRect = {2, 1, 9, 7};
    BlitColourKeyed(dest.Dc(), src, mask, work, 5, 4, &srcRect, key);

    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 16; ++x) {
            COLORREF expected = Background(x, y);
            // Destination (x, y) reads source (x - 5 + 2, y - 4 + 1); e.g. (5, 4) reads (2, 1),
            // and 2 * 1 is not a multiple of 3, so Colour(133) lands there.
            int sx = x - 5 + srcRect.left;
            int sy = y - 4 + srcRect.top;
            if (x >= 5 && x < 5 + 7 && y >= 4 && y < 4 + 6 && source(sx, sy) != key)
                expected = source(sx, sy);
            ASSERT_EQ(dest.At(x, y), expected) << "at " << x << "," << y;
        }
    }
    EXPECT_EQ(GetCurrentObject(dest.Dc(), OBJ_PAL), ProgramPalette());
    SelectPalette(dest.Dc(), static_cast<HPALETTE>(ownPalette), FALSE);
    DeleteObject(work);
    DeleteObject(mask);
    DeleteObject(src);
}

// Source for the copy tests, indexes 10 to 239, with rows weighted by 7 so they differ.
COLORREF Column(int x, int y)
{
    return Colour(10 + (x + 7 * y) % 230);
}

TEST(GrabToBitmapClipped, NegativeCoordinatesAreClippedAway)
{
    // In each case the part at negative coordinates is cut off and the source and destination
    // starts move together; e.g. negative x: x = -10 drops 10 columns, so 40 land at column 0 from
    // source column 110.
    const struct {
        const char* what;
        int x, y, width, height, srcX, srcY;
        // what lands where: bitmap columns/rows [toX, toX + columns) from source [fromX ...)
        int toX, toY, columns, rows, fromX, fromY;
    } cases[] = {
        {"negative x", -10, 0, 50, 4, 100, 2, 0, 0, 40, 4, 110, 2},
        {"negative source x", 0, 0, 50, 4, -5, 2, 5, 0, 45, 4, 0, 2},
        {"negative y", 3, -2, 5, 6, 20, 10, 3, 0, 5, 4, 20, 12},
        {"negative source y", 3, 1, 5, 6, 20, -4, 3, 5, 5, 2, 20, 0},
    };
    Canvas source(200, 20, Column);
    const COLORREF blank = Colour(255);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh 60 x 8 bitmap of one blank colour each time, so every pixel outside the expected
        // area must still be blank.
        HBITMAP bitmap = MakeScreenBitmap(60, 8, [&](int, int) { return blank; });
        GrabToBitmapClipped(source.Dc(), bitmap, c.x, c.y, c.width, c.height, c.srcX, c.srcY);
        BitmapReader pixels(bitmap);
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 60; ++x) {
                bool copied = x >= c.toX && x < c.toX + c.columns && y >= c.toY && y < c.toY + c.rows;
                COLORREF expected = copied ? Column(c.fromX + x - c.toX, c.fromY + y - c.toY) : blank;
                ASSERT_EQ(pixels.At(x, y), expected) << "at " << x << "," << y;
            }
        }
    }
}

TEST(OpaqueCopies, EachCopiesItsAreaAndNothingElse)
{
    HBITMAP picture = MakeScreenBitmap(9, 7, Column);
    const COLORREF blank = Colour(255);

    {
        Canvas dest(20, 12, [&](int, int) { return blank; });
        // The whole 9 x 7 picture at (4, 3): its corners land at (4, 3) and (12, 9), and the
        // pixels just past them stay blank.
        BlitBitmap(dest.Dc(), picture, 4, 3);
        EXPECT_EQ(dest.At(4, 3), Column(0, 0));
        EXPECT_EQ(dest.At(12, 9), Column(8, 6));
        EXPECT_EQ(dest.At(13, 9), blank);
        EXPECT_EQ(dest.At(3, 3), blank);
    }
    {
        Canvas dest(20, 12, [&](int, int) { return blank; });
        // A 3 x 2 area from picture (5, 4) to (1, 2): its last pixel (3, 3) is Column(7, 5).
        BlitBitmapPart(dest.Dc(), picture, 1, 2, 3, 2, 5, 4);
        EXPECT_EQ(dest.At(1, 2), Column(5, 4));
        EXPECT_EQ(dest.At(3, 3), Column(7, 5));
        EXPECT_EQ(dest.At(4, 3), blank);
        EXPECT_EQ(dest.At(1, 4), blank);
    }
    {
        HBITMAP target = MakeScreenBitmap(10, 10, [&](int, int) { return blank; });
        // A 4 x 2 area from picture (1, 1) into the target at (2, 3); its last pixel (5, 4) is
        // Column(4, 2).
        CopyBitmapPart(target, 2, 3, 4, 2, picture, 1, 1);
        BitmapReader pixels(target);
        EXPECT_EQ(pixels.At(2, 3), Column(1, 1));
        EXPECT_EQ(pixels.At(5, 4), Column(4, 2));
        EXPECT_EQ(pixels.At(6, 4), blank);
        EXPECT_EQ(pixels.At(2, 5), blank);
    }
    DeleteObject(picture);
}

} // namespace
