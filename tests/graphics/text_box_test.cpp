/*
 * Tests CTextBox, which fits a message into a box by choosing one of the layout's font sizes and
 * breaking the text into lines, then draws those lines on a DC. Most checks render and compare
 * pixels. Page is a white screen-compatible bitmap kept selected into its own DC, and DrawLines
 * writes the lines where they should appear, so a layout is checked by drawing the expected result
 * beside it. Other tests check the size that is chosen and compare the lines with FitMessageLayout
 * measured on the same face. They also check, with DarkBounds, that ink stays inside the box at
 * scale 1 and 2, and cover right-to-left text and Chinese punctuation.
 */
#include "graphics/text_box.h"

#include <gtest/gtest.h>

#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/message_layout.h"
#include "graphics/dc_canvas.h"
#include "graphics/gdi_helpers.h"
#include "graphics/gdi_message_measure.h"

namespace {

// The index of a point size among the layout's sizes.
int SizeOfPoints(int points)
{
    // Returns the index whose entry in kMessageFontPoints equals points, or -1 when no entry does.
    for (int size = 0; size < kMessageSizeCount; ++size)
        if (kMessageFontPoints[size] == points)
            return size;
    return -1;
}

HFONT ArialAt(int points)
{
    HDC screen = GetDC(nullptr);
    LOGFONTA font = {};
    // A negative lfHeight asks for a character height. Points become pixels at the screen's
    // vertical resolution: 12 points at 96 dots per inch gives -16.
    font.lfHeight = -MulDiv(points, GetDeviceCaps(screen, LOGPIXELSY), 72);
    ReleaseDC(nullptr, screen);
    strcpy(font.lfFaceName, "Arial");
    return CreateFontIndirectA(&font);
}

// A white memory bitmap to draw text on, and its font measurements.
class Page {
public:
    // Members are initialised in their declared order, so the bitmap exists before the DC it is
    // selected into and m_old records that DC's first bitmap.
    Page(int width, int height, HFONT font)
        : m_bitmap(MakeScreenBitmap(width, height, [](int, int) { return RGB(255, 255, 255); })),
          m_dc(CreateCompatibleDC(nullptr)), m_old(SelectObject(m_dc, m_bitmap)), m_font(font)
    {
    }
    // Deselects before deleting the DC and then the bitmap, since a bitmap still selected into a
    // DC cannot be deleted.
    ~Page()
    {
        SelectObject(m_dc, m_old);
        DeleteDC(m_dc);
        DeleteObject(m_bitmap);
    }
    Page(const Page&) = delete;
    Page& operator=(const Page&) = delete;
    HDC Dc() const { return m_dc; }
    // Read through the page's own DC: its bitmap cannot be selected into
    // another one while it is selected here.
    std::vector<COLORREF> Pixels() const
    {
        BITMAP info = {};
        GetObjectA(m_bitmap, sizeof(info), &info);
        std::vector<COLORREF> pixels;
        for (int y = 0; y < info.bmHeight; ++y)
            for (int x = 0; x < info.bmWidth; ++x)
                pixels.push_back(GetPixel(m_dc, x, y) & 0xFFFFFF);
        return pixels;
    }

    SIZE Measure(const std::string& text) const
    {
        // The page font is selected only while measuring, then the previous font is put back.
        HGDIOBJ old = SelectObject(m_dc, m_font);
        SIZE size = {};
        GetTextExtentPoint32A(m_dc, text.c_str(), static_cast<int>(text.size()), &size);
        SelectObject(m_dc, old);
        return size;
    }
    // Draws lines one below the other from (left, top), as the layout should.
    void DrawLines(const std::vector<std::string>& lines, int left, int top, COLORREF colour)
    {
        HGDIOBJ old = SelectObject(m_dc, m_font);
        SetBkMode(m_dc, TRANSPARENT);
        SetTextColor(m_dc, colour);
        // The line step is the height of "Ag". Line i starts at top + i * cy, so with cy 18 the
        // third line starts at top + 36. An empty string draws nothing but still takes up its
        // line.
        const int cy = Measure("Ag").cy;
        for (size_t i = 0; i < lines.size(); ++i)
            if (!lines[i].empty())
                TextOutA(m_dc, left, top + static_cast<int>(i) * cy, lines[i].c_str(),
                         static_cast<int>(lines[i].size()));
        SelectObject(m_dc, old);
    }

private:
    HBITMAP m_bitmap;
    HDC m_dc;
    HGDIOBJ m_old;
    HFONT m_font;
};

struct LayoutCase {
    const char* what;
    const char* text;
    const char* widthOf;  // the box is exactly as wide as this text
    int extraWidth;       // ... plus this many pixels
    int lineCount;        // the box holds this many lines
    // Nonzero passes true to FitAtSize, which lets a word wider than the box be split after its
    // longest prefix that fits.
    int breakWords;
    std::vector<std::string> lines; // where each line should appear; "" for an empty line
    // The expected return value of FitAtSize, with nonzero for true.
    int result;
};

TEST(TextBox, LaysLinesOutLeftAlignedOneLineHeightApart)
{
    const LayoutCase cases[] = {
        {"one line that fits", "Merry days", "Merry days", 0, 1, 0, {"Merry days"}, 1},
        {"break at the last blank that fits", "snow falls softly", "snow falls", 2, 3, 0,
         {"snow falls", "softly"}, 1},
        {"carriage return and line feed", "First\r\nSecond", "First Second", 40, 3, 0, {"First", "Second"}, 1},
        {"lone carriage return", "First\rSecond", "First Second", 40, 3, 0, {"First", "Second"}, 1},
        {"two line ends leave an empty line", "Above\r\n\r\nBelow", "Above Below", 40, 3, 0,
         {"Above", "", "Below"}, 1},
        {"blanks at a break are dropped", "sled   ride", "sled", 1, 3, 0, {"sled", "ride"}, 1},
        {"blanks inside a line stay", "a  b cc", "a  b", 1, 3, 0, {"a  b", "cc"}, 1},
        {"a tab is a blank", "snow\tfalls softly", "snow falls", 2, 3, 0, {"snow falls", "softly"}, 1},
        {"a word wider than the box does not fit", "Festivities", "Festiv", 0, 3, 0, {}, 0},
        {"a forced break splits after the longest prefix", "Festivities", "Festiv", 0, 3, 1,
         {"Festiv", "ities"}, 1},
        {"lines that fit are drawn, the rest is not", "one two three", "three", 1, 2, 0, {"one", "two"}, 0},
        {"a paragraph that does not fit ends the text", "one two three\r\nfour", "three", 1, 3, 0,
         {"one", "two", "three"}, 0},
        {"a box narrower than any character stops with success", "Wide", "", 0, 3, 1, {}, 1},
    };
    HFONT font = ArialAt(12);
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.what);
        Page actual(300, 120, font);
        Page expected(300, 120, font);
        const int cy = actual.Measure("Ag").cy;
        const int left = 7, top = 5;
        // The box is exactly the width of widthOf plus extraWidth, and lineCount line heights
        // tall. "snow falls" plus 2 pixels holds that pair of words but not "snow falls softly".
        RECT box = {left, top, left + actual.Measure(c.widthOf).cx + c.extraWidth, top + c.lineCount * cy};
        // An empty widthOf gives a box one pixel wide, narrower than any character.
        if (*c.widthOf == '\0')
            box.right = left + 1;

        CTextBox text;
        // Fitting at the index of 12 points matches the Page font from ArialAt(12), so text the
        // box draws can equal TextOutA's output pixel for pixel.
        EXPECT_EQ(text.FitAtSize(c.text, box.right - box.left, box.bottom - box.top, SizeOfPoints(12),
                                 c.breakWords != 0),
                  c.result != 0);
        // Both pages use the same colour value, so the pixel comparison checks only where the text
        // lands.
        text.Draw(actual.Dc(), 0x02000000, left, top, 1, POINT{0, 0});
        expected.DrawLines(c.lines, left, top, 0x02000000);
        // The pixels must match exactly, so each expected line has to start at the same place with
        // the same line step as the box's own.
        EXPECT_EQ(actual.Pixels(), expected.Pixels());
    }
    DeleteObject(font);
}

TEST(TextBox, DrawingLeavesTheDcAsItWasAndNoTextDrawsNothing)
{
    HFONT font = ArialAt(12);
    Page page(200, 80, font);
    const std::vector<COLORREF> before = page.Pixels();
    HGDIOBJ fontBefore = GetCurrentObject(page.Dc(), OBJ_FONT);
    SetTextColor(page.Dc(), RGB(10, 20, 30));
    SetBkMode(page.Dc(), OPAQUE);

    // A null pointer and an empty string must both give no lines and leave every pixel as it was.
    for (const char* empty : {static_cast<const char*>(nullptr), ""}) {
        CTextBox nothing;
        nothing.Fit(empty, 200, 80);
        EXPECT_EQ(nothing.Layout().lineCount, 0);
        nothing.Draw(page.Dc(), RGB(0, 0, 0), 0, 0, 1, POINT{0, 0});
        EXPECT_EQ(page.Pixels(), before);
    }

    CTextBox text;
    text.Fit("Greetings from the hill\r\nand a happy new year", 200, 80);
    EXPECT_TRUE(text.Layout().whole);
    text.Draw(page.Dc(), RGB(0, 0, 0), 0, 0, 1, POINT{0, 0});
    EXPECT_NE(page.Pixels(), before) << "nothing was drawn";
    // After drawing, the DC's font, text colour and background mode are the values set before, not
    // the box's own.
    EXPECT_EQ(GetCurrentObject(page.Dc(), OBJ_FONT), fontBefore);
    EXPECT_EQ(GetTextColor(page.Dc()), RGB(10, 20, 30));
    EXPECT_EQ(GetBkMode(page.Dc()), OPAQUE);
    DeleteObject(font);
}

TEST(TextBox, PicksTheLargestSizeAtWhichTheWholeTextFits)
{
    const struct {
        const char* what;
        const char* text;
    } cases[] = {
        {"short", "Hi!"},
        {"a greeting", "Season's greetings from all of us, and a happy new year!"},
        {"long", "Wishing you a wonderful holiday season with snow days, warm fires, sledging down "
                 "the hill and cocoa afterwards."},
        {"two paragraphs", "Dear friend,\r\nhappy holidays!"},
    };
    std::vector<int> chosen;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CTextBox text;
        // The same 155-by-67 box is used by most tests below.
        text.Fit(c.text, 155, 67);
        const int size = text.Layout().size;
        ASSERT_GE(size, 0);
        ASSERT_LT(size, kMessageSizeCount);
        chosen.push_back(kMessageFontPoints[size]);

        // It fits at the chosen size and at no larger one.
        EXPECT_TRUE(text.Layout().whole);
        // Index 0 holds the largest size, so every index below the chosen one is a larger size,
        // and the text must fail there with word breaking off.
        for (int larger = 0; larger < size; ++larger) {
            CTextBox at;
            EXPECT_FALSE(at.FitAtSize(c.text, 155, 67, larger, false)) << kMessageFontPoints[larger] << " points";
        }
    }
    EXPECT_EQ(chosen[0], 36) << "a short message gets the largest size";
    EXPECT_GT(chosen[1], chosen[2]) << "a longer message gets a smaller size";
}

TEST(TextBox, AMessageThatFitsNowhereEndsAtEightPointsWithTheLinesThatFit)
{
    std::string message;
    // Forty repeats give 440 characters, more than the box holds at any size.
    for (int i = 0; i < 40; ++i)
        message += "Snowflakes ";
    CTextBox text;
    text.Fit(message.c_str(), 155, 67);
    // When nothing fits, fitting ends at 8 points, the smallest size, and keeps the lines that fit
    // rather than none.
    EXPECT_EQ(kMessageFontPoints[text.Layout().size], 8);
    EXPECT_FALSE(text.Layout().whole);
    EXPECT_GT(text.Layout().lineCount, 1);
}

} // namespace

namespace {

// The smallest rectangle that holds every dark pixel of a page, and how many
// dark pixels lie outside box.
RECT DarkBounds(HDC dc, int width, int height, const RECT& box, int* outside)
{
    // The bounds start inverted (left at width, right at 0), so the first dark pixel sets all four
    // edges. With no dark pixel the rectangle stays empty, which IsRectEmpty detects.
    RECT bounds = {width, height, 0, 0};
    *outside = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            COLORREF c = GetPixel(dc, x, y);
            // A pixel counts as dark when its channels sum to less than 384. (100, 100, 100) sums
            // to 300 and counts; a light grey of (200, 200, 200) does not.
            if (GetRValue(c) + GetGValue(c) + GetBValue(c) >= 3 * 128)
                continue;
            const POINT p = {x, y};
            if (!PtInRect(&box, p))
                ++*outside;
            bounds.left = x < bounds.left ? x : bounds.left;
            bounds.top = y < bounds.top ? y : bounds.top;
            bounds.right = x + 1 > bounds.right ? x + 1 : bounds.right;
            bounds.bottom = y + 1 > bounds.bottom ? y + 1 : bounds.bottom;
        }
    }
    return bounds;
}

} // namespace

// The message's writer on Windows: the layout fitted in stage pixels is
// written at scale times its place with the font scale times as large, so
// the text covers its box at twice the place at scale 2 as it does at 1.
TEST(MessageWriter, AtScaleTwoTheLayoutIsWrittenAtTwiceItsPlace)
{
    const char* text = "Season's greetings to all of you!";
    CTextBox writer;
    writer.Fit(text, 155, 67);
    const StageRect box = {74, 63, 229, 130};
    RECT inked[2];
    for (int scale = 1; scale <= 2; ++scale) {
        SCOPED_TRACE(scale);
        // At scale 2 the origin also moves by (20, 10), which checks that the origin is added
        // unscaled.
        const StagePoint origin = {scale == 1 ? 0 : 20, scale == 1 ? 0 : 10};
        Page page(700, 340, nullptr);
        CDcCanvas canvas(page.Dc());
        writer.Write(&canvas, text, box, scale, origin);
        // The box as placed: (74, 63)-(229, 130) at scale 1, and (168, 136)-(478, 270) at scale 2
        // after doubling and adding the origin.
        const RECT placed = {origin.x + scale * box.left, origin.y + scale * box.top, origin.x + scale * box.right,
                             origin.y + scale * box.bottom};
        int outside = 0;
        inked[scale - 1] = DarkBounds(page.Dc(), 700, 340, placed, &outside);
        EXPECT_EQ(outside, 0) << "the message left its box";
        ASSERT_FALSE(IsRectEmpty(&inked[scale - 1])) << "nothing was written";
    }
    // Each scale-2 edge should be twice the scale-1 edge plus the origin shift; a scale-1 left
    // edge of 75, for example, expects 170.
    EXPECT_NEAR(inked[1].left, 20 + 2 * inked[0].left, 3);
    EXPECT_NEAR(inked[1].top, 10 + 2 * inked[0].top, 3);
    EXPECT_NEAR(inked[1].right, 20 + 2 * inked[0].right, 6);
    EXPECT_NEAR(inked[1].bottom, 10 + 2 * inked[0].bottom, 6);
}

// Scripts written without blanks break between their characters at every
// size, as text with blanks breaks at them; a right-to-left paragraph keeps
// to the box's right edge.
TEST(TextBox, TextInAnyScriptIsWrappedOnItsOwnTerms)
{
    struct Case {
        const char* what;
        std::string text;
        bool breaksWords;
        bool rightAligned;
    } cases[] = {
        {"Chinese without blanks", "\xE6\x96\xB0\xE5\xB9\xB4\xE5\xBF\xAB\xE4\xB9\x90\xE4\xB8\x87\xE4\xBA\x8B"
                                   "\xE5\xA6\x82\xE6\x84\x8F\xE7\xA5\x9D\xE4\xBD\xA0\xE5\x9C\xA3\xE8\xAF\x9E",
         false, false},
        {"Hebrew", "\xD7\x97\xD7\x92 \xD7\xA9\xD7\x9E\xD7\x97", false, true},
        {"Latin", "Merry Christmas", false, false},
    };
    for (const Case& c : cases) {
        CTextBox text;
        text.Fit(c.text.c_str(), 155, 67);
        // Every case expects false, so none may end at the last index, the smallest size. The
        // Chinese text therefore has to wrap between characters at a larger size instead of
        // falling to the smallest.
        EXPECT_EQ(text.Layout().size == kMessageSizeCount - 1, c.breaksWords) << c.what;
        EXPECT_TRUE(text.Layout().whole) << c.what;
        HDC dc = CreateCompatibleDC(nullptr);
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = 200;
        // A negative height makes a top-down DIB section, so row 0 is the top row as on the other
        // pages.
        info.bmiHeader.biHeight = -100;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        HBITMAP page = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        HGDIOBJ old = SelectObject(dc, page);
        RECT all = {0, 0, 200, 100};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        // The box is 155 by 67, the size Fit was given, placed at (10, 10).
        RECT box = {10, 10, 165, 77};
        text.Draw(dc, RGB(0, 0, 0), box.left, box.top, 1, POINT{0, 0});
        int outside = 0;
        RECT ink = DarkBounds(dc, 200, 100, box, &outside);
        EXPECT_EQ(outside, 0) << c.what;
        EXPECT_LT(ink.left, ink.right) << c.what << ": nothing written";
        // Left-aligned text starts at the box's left edge, right-aligned text
        // ends at its right edge (a glyph's side bearing apart).
        if (c.rightAligned)
            EXPECT_GE(ink.right, box.right - 4) << c.what;
        else
            EXPECT_LE(ink.left, box.left + 4) << c.what;
        SelectObject(dc, old);
        DeleteObject(page);
        DeleteDC(dc);
    }
}

namespace {

std::string LineText(const MessageLayout& layout, int i)
{
    // Each line holds a start offset and a byte length into layout.text.
    return std::string(layout.text + layout.lines[i].start, layout.lines[i].length);
}

} // namespace

// The program and the page write the same words on the same lines: the
// text box's lines are the core's layout measured with the glyphs it draws,
// and each is drawn where the layout puts it, inside the box.
TEST(TextBox, WritesTheLinesOfTheCoresLayout)
{
    const struct {
        const char* what;
        std::string text;
        const char* firstLine; // how the first line starts
        bool rightToLeft;
    } cases[] = {
        {"a Latin word wider than the box is split at the smallest size",
         "Merry Christmas and Happy New Year from Grandma Hildegard: Schneeflockenwirbelsturmwarnungen", "Merry",
         false},
        {"Chinese without blanks breaks between characters, never before its commas",
         "\xE6\x96\xB0\xE5\xB9\xB4\xE5\xBF\xAB\xE4\xB9\x90\xEF\xBC\x8C\xE4\xB8\x87\xE4\xBA\x8B\xE5\xA6\x82\xE6"
         "\x84\x8F\xEF\xBC\x81\xE7\xA5\x9D\xE4\xBD\xA0\xE5\x92\x8C\xE5\xAE\xB6\xE4\xBA\xBA\xE8\xBA\xAB\xE4"
         "\xBD\x93\xE5\x81\xA5\xE5\xBA\xB7\xE3\x80\x82\xE5\x9C\xA3\xE8\xAF\x9E\xE5\xBF\xAB\xE4\xB9\x90",
         "\xE6\x96\xB0", false},
        {"Hebrew keeps to the right edge",
         "\xD7\x97\xD7\x92 \xD7\xA9\xD7\x9E\xD7\x97 \xD7\x95\xD7\xA9\xD7\xA0\xD7\x94 \xD7\x98\xD7\x95\xD7\x91"
         "\xD7\x94 \xD7\x9C\xD7\x9B\xD7\x95\xD7\x9C\xD7\x9D \xD7\x9E\xD7\x9B\xD7\x9C \xD7\x94\xD7\x9E\xD7"
         "\xA9\xD7\xA4\xD7\x97\xD7\x94",
         "\xD7\x97", true},
    };
    const int width = 155, height = 67;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CTextBox box;
        box.Fit(c.text.c_str(), width, height);
        const MessageLayout& lines = box.Layout();

        MessageLayout core;
        HDC dc = CreateCompatibleDC(nullptr);
        {
            // Measures with the face the text box chose, so the core layout sees the same glyph
            // widths; the scope ends the measure before DeleteDC.
            CGdiMessageMeasure measure(dc, box.Face());
            FitMessageLayout(c.text.c_str(), c.text.size(), width, height, &measure, &core);
        }
        ASSERT_EQ(lines.lineCount, core.lineCount);
        // A single line would make the line-by-line checks trivial, so each case has to wrap.
        ASSERT_GT(lines.lineCount, 1) << "the case should wrap";
        EXPECT_EQ(lines.size, core.size);
        for (int i = 0; i < core.lineCount; ++i) {
            EXPECT_EQ(LineText(lines, i), LineText(core, i)) << "line " << i;
            EXPECT_EQ(lines.lines[i].top, core.lines[i].top);
            EXPECT_EQ(lines.lines[i].rightToLeft, c.rightToLeft);
            // No line starts with closing punctuation (，！。).
            const std::string text = LineText(core, i);
            // The first three bytes of a line are one full-width mark in UTF-8; the comparison is
            // nonzero when the line does not start with that mark.
            EXPECT_NE(text.compare(0, 3, "\xEF\xBC\x8C"), 0) << "line " << i;
            EXPECT_NE(text.compare(0, 3, "\xEF\xBC\x81"), 0) << "line " << i;
            EXPECT_NE(text.compare(0, 3, "\xE3\x80\x82"), 0) << "line " << i;
        }
        // Checks that the layout's first line starts with the case's expected opening bytes.
        EXPECT_EQ(LineText(core, 0).compare(0, strlen(c.firstLine), c.firstLine), 0);

        // Every line's ink lies in its band of the box and on its side.
        Page page(200, 120, nullptr);
        // The drawing area sits at (20, 10) on a 200-by-120 page and has the same size as the
        // fitted box.
        const RECT area = {20, 10, 20 + width, 10 + height};
        box.Draw(page.Dc(), RGB(0, 0, 0), area.left, area.top, 1, POINT{0, 0});
        int outside = 0;
        const RECT ink = DarkBounds(page.Dc(), 200, 120, area, &outside);
        EXPECT_EQ(outside, 0) << "the message left its box";
        ASSERT_LT(ink.left, ink.right) << "nothing was written";
        for (int i = 0; i < core.lineCount; ++i) {
            const int top = area.top + core.lines[i].top;
            // Line i's band runs from its own top to the next line's top; the last band ends at
            // the box's bottom.
            const int bottom = i + 1 < core.lineCount ? area.top + core.lines[i + 1].top : area.bottom;
            int dark = 0;
            for (int y = top; y < bottom; ++y)
                for (int x = area.left; x < area.right; ++x) {
                    const COLORREF p = GetPixel(page.Dc(), x, y);
                    dark += GetRValue(p) + GetGValue(p) + GetBValue(p) < 3 * 128 ? 1 : 0;
                }
            EXPECT_GT(dark, 0) << "line " << i << " was not drawn in its band";
        }
        if (c.rightToLeft)
            EXPECT_GE(ink.right, area.right - 4);
        else
            EXPECT_LE(ink.left, area.left + 4);
        DeleteDC(dc);
    }
}

// Chinese full-width punctuation, which belongs to no script of its own, is
// drawn from the same face as the characters around it, never as the
// missing-glyph box that a private-use character the face lacks shows.
TEST(TextBox, ChinesePunctuationIsDrawnFromTheFaceOfTheCharactersAroundIt)
{
    const struct {
        const char* what;
        const char* utf8;
        wchar_t wide;
    } marks[] = {
        {"ideographic comma", "\xE3\x80\x81", 0x3001}, {"ideographic full stop", "\xE3\x80\x82", 0x3002},
        {"full-width exclamation mark", "\xEF\xBC\x81", 0xFF01}, {"full-width comma", "\xEF\xBC\x8C", 0xFF0C},
        {"full-width colon", "\xEF\xBC\x9A", 0xFF1A}, {"full-width semicolon", "\xEF\xBC\x9B", 0xFF1B},
        {"full-width question mark", "\xEF\xBC\x9F", 0xFF1F},
    };
    const std::string before = "\xE6\x96\xB0\xE5\xB9\xB4"; // 新年
    const std::string after = "\xE4\xB8\x87\xE4\xBA\x8B"; // 万事
    const std::string privateUse = "\xEE\x80\x80";          // U+E000
    // -1 here would mean the layout has no 24-point size.
    const int size = SizeOfPoints(24);

    CTextBox missing;
    // The reference drawing puts U+E000 between the same neighbours. If the face lacks it, it
    // shows as the missing-glyph box, which each mark's drawing below must differ from.
    ASSERT_TRUE(missing.FitAtSize((before + privateUse + after).c_str(), 400, 60, size, false));
    Page box(400, 60, nullptr);
    missing.Draw(box.Dc(), RGB(0, 0, 0), 0, 0, 1, POINT{0, 0});
    {
        // The comparison means something only where the face lacks U+E000.
        HDC dc = CreateCompatibleDC(nullptr);
        HFONT font = CreateMessageFont(missing.Face(), size, 1);
        HGDIOBJ old = SelectObject(dc, font);
        WORD glyph = 0;
        const wchar_t lacking = 0xE000;
        ASSERT_NE(GetGlyphIndicesW(dc, &lacking, 1, &glyph, GGI_MARK_NONEXISTING_GLYPHS), GDI_ERROR);
        // With GGI_MARK_NONEXISTING_GLYPHS a missing glyph comes back as 0xFFFF. If the face has
        // U+E000 the reference is no missing-glyph box, so the test stops here.
        ASSERT_EQ(glyph, 0xFFFF) << "the face has a glyph for U+E000";
        SelectObject(dc, old);
        DeleteObject(font);
        DeleteDC(dc);
    }

    for (const auto& mark : marks) {
        SCOPED_TRACE(mark.what);
        CTextBox text;
        ASSERT_TRUE(text.FitAtSize((before + mark.utf8 + after).c_str(), 400, 60, size, false));
        // Each message gets the same face as the reference message, so the punctuation mark does
        // not change which face is chosen.
        EXPECT_STREQ(text.Face(), missing.Face()) << "the message's face depends on its punctuation";
        HDC dc = CreateCompatibleDC(nullptr);
        HFONT font = CreateMessageFont(text.Face(), size, 1);
        HGDIOBJ old = SelectObject(dc, font);
        WORD glyph = 0;
        EXPECT_NE(GetGlyphIndicesW(dc, &mark.wide, 1, &glyph, GGI_MARK_NONEXISTING_GLYPHS), GDI_ERROR);
        // The chosen face must have its own glyph for the mark.
        EXPECT_NE(glyph, 0xFFFF) << "the message's face lacks the mark";
        SelectObject(dc, old);
        DeleteObject(font);
        DeleteDC(dc);

        Page page(400, 60, nullptr);
        text.Draw(page.Dc(), RGB(0, 0, 0), 0, 0, 1, POINT{0, 0});
        const std::vector<COLORREF> drawn = page.Pixels();
        // If the white count equals the pixel count, nothing was drawn.
        const std::ptrdiff_t white = std::count(drawn.begin(), drawn.end(), RGB(255, 255, 255));
        EXPECT_NE(white, static_cast<std::ptrdiff_t>(drawn.size())) << "nothing was drawn";
        // Differing from the U+E000 drawing shows the mark was not drawn as that same
        // missing-glyph box.
        EXPECT_NE(drawn, box.Pixels()) << "the mark was drawn as the missing-glyph box";
    }
}
