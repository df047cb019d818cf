// The greeting message's layout against a measure of fixed advances: the
// program's five sizes, wrapping at blanks, paragraphs, split words at the
// smallest size, the lines that fit when nothing fits whole, scripts without
// spaces, characters made of several, and each paragraph's direction.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/message_layout.h"

namespace {

// Every character (a UTF-8 lead byte) advances by the size's width.
class FixedMeasure final : public CMessageMeasure {
public:
    // Only bytes that start a character add width. Bytes of the form 10xxxxxx continue a UTF-8
    // sequence, so kHan costs one advance, which is 10 pixels at size 2. A stray byte such as 0xFF
    // also costs one.
    int TextWidth(const char* text, size_t length, int size) override
    {
        int width = 0;
        for (size_t i = 0; i < length; ++i) {
            // The layout must turn every tab into a space before it measures. A tab that arrives
            // here fails the test that is running.
            EXPECT_NE(text[i], '\t') << "a tab reaches the measure";
            if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
                width += kAdvance[size];
        }
        ++measured;
        return width;
    }
    int LineHeight(int size) override { return kLineHeight[size]; }

    // Sizes run from 0, the largest, to 4, the smallest. In the 155 by 67 box, size 2 holds 15
    // characters a line (150 pixels) and three lines (57). Size 4 holds 31 characters (155) and
    // six lines (60).
    static constexpr int kAdvance[kMessageSizeCount] = {20, 14, 10, 8, 5};
    static constexpr int kLineHeight[kMessageSizeCount] = {40, 28, 19, 14, 10};
    int measured = 0;
};

// The drift's box, as the scene gives it.
const int kBoxWidth = 155, kBoxHeight = 67;

std::string Repeat(const std::string& piece, size_t times)
{
    std::string text;
    for (size_t i = 0; i < times; ++i)
        text += piece;
    return text;
}

struct Line {
    std::string text;
    int top;
};

// Slices layout.text by each line's start and length, so the tests compare bytes and tops rather
// than offsets.
std::vector<Line> LinesOf(const MessageLayout& layout)
{
    std::vector<Line> lines;
    for (int i = 0; i < layout.lineCount; ++i)
        lines.push_back({std::string(layout.text + layout.lines[i].start, layout.lines[i].length), layout.lines[i].top});
    return lines;
}

void ExpectLines(const MessageLayout& layout, const std::vector<Line>& expected)
{
    const std::vector<Line> lines = LinesOf(layout);
    ASSERT_EQ(lines.size(), expected.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].text, expected[i].text) << "line " << i;
        EXPECT_EQ(lines[i].top, expected[i].top) << "line " << i;
    }
}

const std::string kHan = "\xE4\xB8\x96";       // U+4E16
const std::string kFullStop = "\xE3\x80\x82";  // U+3002, closing
const std::string kOpenQuote = "\xE3\x80\x8C"; // U+300C, opening
const std::string kAcute = "\xCC\x81";         // U+0301, combining
const std::string kAlef = "\xD7\x90";          // U+05D0, Hebrew
const std::string kArabicBeh = "\xD8\xA8";     // U+0628

} // namespace

TEST(MessageLayout, FitsAtTheLargestSizeThatHoldsTheWholeText)
{
    // Each case names the size FitMessageLayout must settle on. For "Merry Christmas to you", size
    // 0 holds one 40-pixel line. Size 1 holds 11 characters and two lines, but this text needs
    // three: Merry, Christmas, to you. Size 2 fits "Merry Christmas" in exactly 150 pixels, with
    // "to you" below at 19.
    struct {
        const char* what;
        std::string text;
        int size;
        std::vector<Line> lines;
    } cases[] = {
        {"a short line at the largest size", "Hi you", 0, {{"Hi you", 0}}},
        {"CR LF starts a second line one line height down", "Hi\r\nyou", 1, {{"Hi", 0}, {"you", 28}}},
        {"a lone LF and a lone CR too", "a\nb\rc", 2, {{"a", 0}, {"b", 19}, {"c", 38}}},
        {"two line ends in a row leave an empty line", "a\r\n\r\nb", 2, {{"a", 0}, {"b", 38}}},
        {"a line end at the end takes no line", "a\r\n", 0, {{"a", 0}}},
        {"wraps at the last blank that fits", "Merry Christmas to you", 2,
         {{"Merry Christmas", 0}, {"to you", 19}}},
        {"a tab is a blank, laid out as a space", "Merry\tChristmas\tto you", 2,
         {{"Merry Christmas", 0}, {"to you", 19}}},
        {"ideographs break anywhere at every size", Repeat(kHan, 30), 2,
         {{Repeat(kHan, 15), 0}, {Repeat(kHan, 15), 19}}},
        {"a word wider than the box waits for the smallest size and is split there",
         Repeat("a", 40), 4, {{Repeat("a", 31), 0}, {Repeat("a", 9), 10}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FixedMeasure measure;
        MessageLayout layout;
        // Thirty ideographs need five lines at size 0 and three at size 1, more than those sizes
        // hold, so they take two lines of 15 at size 2. Forty a's have no blank and only fit at
        // size 4: 31 on the first line and 9 on the next.
        FitMessageLayout(c.text.data(), c.text.size(), kBoxWidth, kBoxHeight, &measure, &layout);
        // The two-line-end case shows that an empty line takes its height, putting b at 38, yet it
        // gets no entry in lines.
        EXPECT_TRUE(layout.whole);
        EXPECT_EQ(layout.size, c.size);
        ExpectLines(layout, c.lines);
    }
}

TEST(MessageLayout, WhenNothingFitsTheLinesThatFitAreKeptAtTheSmallestSize)
{
    const std::string word = "Frohe ";
    struct {
        const char* what;
        std::string text;
        int lines;
        std::string firstLine;
    } cases[] = {
        // 31 characters to a line, six lines of ten pixels in 67.
        {"255 characters of words", Repeat(word, 42) + "Fes", 6, "Frohe Frohe Frohe Frohe Frohe"},
        {"twenty short lines", Repeat("Hi\n", 19) + "Hi", 6, "Hi"},
        {"one long word", Repeat("x", 255), 6, Repeat("x", 31)},
        {"ideographs", Repeat(kHan, 255), 6, Repeat(kHan, 31)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FixedMeasure measure;
        MessageLayout layout;
        FitMessageLayout(c.text.data(), c.text.size(), kBoxWidth, kBoxHeight, &measure, &layout);
        // Even at size 4 each text needs more than six lines, so the layout is not whole and keeps
        // six lines, with tops 0, 10 and so on up to 50.
        EXPECT_FALSE(layout.whole);
        EXPECT_EQ(layout.size, kMessageSizeCount - 1);
        ASSERT_EQ(layout.lineCount, c.lines);
        // Five Frohe's make 29 characters. A sixth would reach 35, over 31, so the line wraps at
        // the blank before it.
        EXPECT_EQ(LinesOf(layout)[0].text, c.firstLine);
        for (int i = 0; i < layout.lineCount; ++i)
            EXPECT_EQ(layout.lines[i].top, i * FixedMeasure::kLineHeight[kMessageSizeCount - 1]);
    }
}

TEST(MessageLayout, LinesBreakOnlyWhereTheScriptAllows)
{
    // At three ideographs a line, the full stop may not start a line, so the third ideograph moves
    // down with it. The opening quote may not end a line, so it moves down to the ideograph after
    // it. The combining case splits after ab because abe would part the acute from its e.
    struct {
        const char* what;
        std::string text;
        int width;
        bool breakWords;
        std::vector<std::string> lines;
    } cases[] = {
        // Three ideographs to a line of 30 pixels at size 2.
        {"a full stop stays with the ideograph before it", Repeat(kHan, 3) + kFullStop + kHan, 30, false,
         {Repeat(kHan, 2), kHan + kFullStop + kHan}},
        {"an opening quote stays with the ideograph after it", Repeat(kHan, 2) + kOpenQuote + kHan, 30, false,
         {Repeat(kHan, 2), kOpenQuote + kHan}},
        {"latin letters between ideographs break around them", kHan + "ab" + kHan, 30, false,
         {kHan + "ab", kHan}},
        {"blanks inside a line stay", "ab  cd ef gh", 70, false, {"ab  cd", "ef gh"}},
        {"blanks at a break are dropped", "ab cd   ef", 50, false, {"ab cd", "ef"}},
        {"a split word keeps its combining marks", "ab" + std::string("e") + kAcute + "c", 30, true,
         {"ab", "e" + kAcute + "c"}},
        {"a latin word is not split above the smallest size", "abcd", 30, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FixedMeasure measure;
        MessageLayout layout;
        const bool whole =
            LayOutMessageAtSize(c.text.data(), c.text.size(), c.width, 100, 2, c.breakWords, &measure, &layout);
        // An empty expected list means the call must report failure and leave no lines.
        EXPECT_EQ(whole, !c.lines.empty());
        std::vector<std::string> lines;
        for (const Line& line : LinesOf(layout))
            lines.push_back(line.text);
        EXPECT_EQ(lines, c.lines);
    }
}

TEST(MessageLayout, EachParagraphTakesTheDirectionOfItsFirstStrongCharacter)
{
    const std::string text = kAlef + kAlef + " shalom\n"            // Hebrew first
                             + "Hi " + kAlef + "\n"                  // Latin first
                             + "2026, " + kArabicBeh + "!\n"         // digits are neutral
                             + "... !";                              // nothing strong
    FixedMeasure measure;
    MessageLayout layout;
    // At size 4 each paragraph fits one 155-pixel line, so line i is paragraph i and carries that
    // paragraph's direction.
    ASSERT_TRUE(LayOutMessageAtSize(text.data(), text.size(), 155, 100, 4, true, &measure, &layout));
    ASSERT_EQ(layout.lineCount, 4);
    const bool expected[] = {true, false, true, false};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(layout.lines[i].rightToLeft, expected[i]) << "paragraph " << i;
}

TEST(MessageLayout, OddTextsGiveASafeLayout)
{
    // At width 3 not even size 4's 5-pixel advance fits. The non-UTF-8 bytes fit on one line
    // because the measure charges one advance for each byte that is not a continuation byte.
    struct {
        const char* what;
        std::string text;
        int width;
        bool whole;
        int lines;
    } cases[] = {
        {"empty", "", kBoxWidth, true, 0},
        {"a box narrower than a character stops and counts as written", "abc def", 3, true, 0},
        {"bytes that are no UTF-8 stand for themselves", "\xFF\xC3 ab\xE4\xB8", kBoxWidth, true, 1},
        {"only line ends", "\n\n\n", kBoxWidth, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FixedMeasure measure;
        MessageLayout layout;
        FitMessageLayout(c.text.data(), c.text.size(), c.width, kBoxHeight, &measure, &layout);
        EXPECT_EQ(layout.whole, c.whole);
        EXPECT_EQ(layout.lineCount, c.lines);
    }
    FixedMeasure measure;
    MessageLayout layout;
    // A null text with a nonzero length gives an empty layout.
    FitMessageLayout(nullptr, 10, kBoxWidth, kBoxHeight, &measure, &layout);
    EXPECT_EQ(layout.lineCount, 0);
}

TEST(MessageLayout, ATextLongerThanTheLayoutHoldsIsCutBetweenCharacters)
{
    // Three bytes a character: the layout keeps whole ones only.
    const std::string text = Repeat(kHan, kMessageLayoutBytes / 3 + 10);
    FixedMeasure measure;
    MessageLayout layout;
    // A width and height of 100000 leave only the byte limit to cut the text, so every kept
    // character lands on one line.
    LayOutMessageAtSize(text.data(), text.size(), 100000, 100000, 0, false, &measure, &layout);
    EXPECT_EQ(layout.textLength, static_cast<size_t>(kMessageLayoutBytes / 3 * 3));
    EXPECT_EQ(layout.textLength % 3, 0u);
    ASSERT_EQ(layout.lineCount, 1);
    EXPECT_EQ(layout.lines[0].length, layout.textLength);
}
