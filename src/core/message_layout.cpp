#include "core/message_layout.h"

#include <stdint.h>
#include <string.h>

const int kMessageFontPoints[kMessageSizeCount] = {36, 24, 16, 12, 8};

namespace {

struct Range {
    uint32_t first, last;
};

template <size_t N>
bool InRanges(uint32_t c, const Range (&ranges)[N])
{
    for (const Range& r : ranges) {
        if (c >= r.first && c <= r.last)
            return true;
    }
    return false;
}

// Letters of the scripts written right to left.
const Range kRightToLeft[] = {
    {0x05BE, 0x05BE}, {0x05C0, 0x05C0}, {0x05C3, 0x05C3}, {0x05C6, 0x05C6}, {0x05D0, 0x05F4},
    {0x0608, 0x0608}, {0x060B, 0x060B}, {0x060D, 0x060D}, {0x061B, 0x064A}, {0x066D, 0x066F},
    {0x0671, 0x06D5}, {0x06E5, 0x06E6}, {0x06EE, 0x06EF}, {0x06FA, 0x0710}, {0x0712, 0x072F},
    {0x074D, 0x07A5}, {0x07B1, 0x07EA}, {0x07F4, 0x07F5}, {0x07FA, 0x0815}, {0x0840, 0x0858},
    {0x0860, 0x08C9}, {0xFB1D, 0xFB1D}, {0xFB1F, 0xFDFF}, {0xFE70, 0xFEFC}, {0x10800, 0x10FFF},
    {0x1E800, 0x1EFFF},
};

// Letters of the scripts written left to right (roughly: the alphabets,
// syllabaries and ideographs, without their punctuation and marks).
const Range kLeftToRight[] = {
    {'A', 'Z'}, {'a', 'z'}, {0x00AA, 0x00AA}, {0x00B5, 0x00B5}, {0x00BA, 0x00BA}, {0x00C0, 0x00D6},
    {0x00D8, 0x00F6}, {0x00F8, 0x02B8}, {0x0370, 0x0373}, {0x0376, 0x03FF}, {0x0400, 0x0482},
    {0x048A, 0x058F}, {0x0900, 0x1FFF}, {0x2C00, 0x2DFF}, {0x3041, 0x3096}, {0x309D, 0x30FF},
    {0x3105, 0x9FFF}, {0xA000, 0xD7FF}, {0xF900, 0xFAFF}, {0xFB00, 0xFB17}, {0xFF21, 0xFF3A},
    {0xFF41, 0xFF5A}, {0xFF66, 0xFFDC}, {0x10000, 0x107FF}, {0x20000, 0x3FFFF},
};

// Characters of scripts that write no spaces between words: a line may
// break before and after each.
const Range kBreakAround[] = {
    {0x2E80, 0x2FFF}, {0x3000, 0x303F}, {0x3040, 0x30FF}, {0x3100, 0x31BF}, {0x31F0, 0x31FF},
    {0x3400, 0x4DBF}, {0x4E00, 0x9FFF}, {0xAC00, 0xD7A3}, {0xF900, 0xFAFF}, {0xFF01, 0xFF60},
    {0x1F300, 0x1FAFF}, {0x20000, 0x3FFFF},
};

// Closing punctuation: never at the start of a line.
const Range kNoBreakBefore[] = {
    {'!', '!'}, {')', ')'}, {',', ','}, {'.', '.'}, {':', ';'}, {'?', '?'}, {']', ']'}, {'}', '}'},
    {0x2019, 0x2019}, {0x201D, 0x201D}, {0x2026, 0x2026}, {0x3001, 0x3002}, {0x3009, 0x3009},
    {0x300B, 0x300B}, {0x300D, 0x300D}, {0x300F, 0x300F}, {0x3011, 0x3011}, {0x3015, 0x3015},
    {0x30FC, 0x30FC}, {0xFF01, 0xFF01}, {0xFF09, 0xFF09}, {0xFF0C, 0xFF0C}, {0xFF0E, 0xFF0E},
    {0xFF1A, 0xFF1B}, {0xFF1F, 0xFF1F}, {0xFF3D, 0xFF3D}, {0xFF5D, 0xFF5D},
};

// Opening punctuation: never at the end of a line.
const Range kNoBreakAfter[] = {
    {'(', '('}, {'[', '['}, {'{', '{'}, {0x2018, 0x2018}, {0x201C, 0x201C}, {0x3008, 0x3008},
    {0x300A, 0x300A}, {0x300C, 0x300C}, {0x300E, 0x300E}, {0x3010, 0x3010}, {0x3014, 0x3014},
    {0xFF08, 0xFF08}, {0xFF3B, 0xFF3B}, {0xFF5B, 0xFF5B},
};

// Characters that belong to the one before them: marks, variation
// selectors, joiners, skin tones, tags.
const Range kExtends[] = {
    {0x0300, 0x036F}, {0x0483, 0x0489}, {0x0591, 0x05BD}, {0x05BF, 0x05BF}, {0x05C1, 0x05C2},
    {0x05C4, 0x05C5}, {0x05C7, 0x05C7}, {0x0610, 0x061A}, {0x064B, 0x065F}, {0x0670, 0x0670},
    {0x06D6, 0x06DC}, {0x06DF, 0x06E4}, {0x06E7, 0x06E8}, {0x06EA, 0x06ED}, {0x0900, 0x0903},
    {0x093A, 0x094F}, {0x0951, 0x0957}, {0x0962, 0x0963}, {0x0E31, 0x0E31}, {0x0E34, 0x0E3A},
    {0x0E47, 0x0E4E}, {0x1AB0, 0x1AFF}, {0x1DC0, 0x1DFF}, {0x200C, 0x200D}, {0x20D0, 0x20FF},
    {0x3099, 0x309A}, {0xFE00, 0xFE0F}, {0xFE20, 0xFE2F}, {0x1F3FB, 0x1F3FF}, {0xE0020, 0xE007F},
    {0xE0100, 0xE01EF},
};

const uint32_t kZeroWidthJoiner = 0x200D;

// The character at text[at] (before end) and its length in bytes; a byte
// that starts no character stands for itself.
size_t Decode(const char* text, size_t at, size_t end, uint32_t* c)
{
    const uint8_t lead = static_cast<uint8_t>(text[at]);
    size_t count = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (count == 0 || at + count > end) {
        *c = lead;
        return 1;
    }
    uint32_t value = count == 1 ? lead : lead & (0x7F >> count);
    for (size_t i = 1; i < count; ++i) {
        const uint8_t next = static_cast<uint8_t>(text[at + i]);
        if ((next & 0xC0) != 0x80) {
            *c = lead;
            return 1;
        }
        value = value << 6 | (next & 0x3F);
    }
    *c = value;
    return count;
}

bool IsLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

// The paragraph's direction: that of its first strong character.
bool RightToLeft(const char* text, size_t at, size_t end)
{
    while (at < end) {
        uint32_t c;
        at += Decode(text, at, end, &c);
        if (InRanges(c, kRightToLeft))
            return true;
        if (InRanges(c, kLeftToRight))
            return false;
    }
    return false;
}

// Where the line that starts at from (before end) may end: at a blank, or
// between two characters at least one of which is of a script without
// spaces. before and at are the characters on either side of a place.
bool BreaksBetween(uint32_t before, uint32_t at)
{
    if (at == ' ')
        return true;
    if (before == ' ' || before == kZeroWidthJoiner || InRanges(at, kExtends))
        return false;
    if (!InRanges(before, kBreakAround) && !InRanges(at, kBreakAround))
        return false;
    return !InRanges(at, kNoBreakBefore) && !InRanges(before, kNoBreakAfter);
}

// A word may be split here: not inside a character made of several.
bool SplitsBetween(uint32_t before, uint32_t at)
{
    return before != kZeroWidthJoiner && !InRanges(at, kExtends);
}

class ParagraphLayout {
public:
    ParagraphLayout(int width, int height, int size, bool breakWords, CMessageMeasure* measure,
                    MessageLayout* layout)
        : m_width(width), m_height(height), m_size(size), m_breakWords(breakWords), m_measure(measure),
          m_layout(layout), m_lineHeight(measure->LineHeight(size)), m_top(0)
    {
    }

    // Lays out the whole text; false at the first line that does not fit.
    bool Run()
    {
        const char* text = m_layout->text;
        const size_t length = m_layout->textLength;
        size_t at = 0;
        for (;;) {
            size_t end = at;
            while (end < length && !IsLineEnd(text[end]))
                ++end;
            if (end > at && !Paragraph(at, end))
                return false;
            if (end == length)
                return true;
            // The paragraph's last line, or the empty one.
            m_top += m_lineHeight;
            at = end + (text[end] == '\r' && end + 1 < length && text[end + 1] == '\n' ? 2 : 1);
        }
    }

private:
    int Width(size_t from, size_t to)
    {
        return m_measure->TextWidth(m_layout->text + from, to - from, m_size);
    }

    bool AddLine(size_t from, size_t to, bool rightToLeft)
    {
        if (m_layout->lineCount >= kMessageLayoutLines)
            return false;
        m_layout->lines[m_layout->lineCount++] = MessageLine{from, to - from, m_top, rightToLeft};
        return true;
    }

    // The end of the longest start of [from, end) that fits and ends where
    // allowed (a break, or with split set, any place inside a word); from
    // when none does.
    size_t LongestFit(size_t from, size_t end, bool split)
    {
        const char* text = m_layout->text;
        size_t fits = from;
        uint32_t before;
        size_t at = from + Decode(text, from, end, &before);
        while (at < end) {
            uint32_t c;
            const size_t next = at + Decode(text, at, end, &c);
            if (split ? SplitsBetween(before, c) : BreaksBetween(before, c)) {
                if (Width(from, at) > m_width)
                    break;
                fits = at;
            }
            before = c;
            at = next;
        }
        return fits;
    }

    bool Paragraph(size_t from, size_t end)
    {
        const bool rightToLeft = RightToLeft(m_layout->text, from, end);
        while (from < end) {
            if (m_height - m_top < m_lineHeight)
                return false;
            if (Width(from, end) <= m_width)
                return AddLine(from, end, rightToLeft);
            size_t lineEnd = LongestFit(from, end, false);
            if (lineEnd == from) {
                if (!m_breakWords)
                    return false;
                lineEnd = LongestFit(from, end, true);
                // A box narrower than one character: the program stops
                // here and counts the text as written.
                if (lineEnd == from)
                    return true;
            }
            if (!AddLine(from, lineEnd, rightToLeft))
                return false;
            m_top += m_lineHeight;
            from = lineEnd;
            while (from < end && m_layout->text[from] == ' ')
                ++from;
        }
        return true;
    }

    const int m_width;
    const int m_height;
    const int m_size;
    const bool m_breakWords;
    CMessageMeasure* const m_measure;
    MessageLayout* const m_layout;
    const int m_lineHeight;
    int m_top;
};

// Copies text into the layout, tabs as spaces, cut between characters to
// what the layout holds.
void HoldText(const char* text, size_t length, MessageLayout* layout)
{
    size_t kept = 0;
    while (kept < length) {
        uint32_t c;
        const size_t next = kept + Decode(text, kept, length, &c);
        if (next > kMessageLayoutBytes)
            break;
        kept = next;
    }
    for (size_t i = 0; i < kept; ++i)
        layout->text[i] = text[i] == '\t' ? ' ' : text[i];
    layout->text[kept] = '\0';
    layout->textLength = kept;
}

} // namespace

bool LayOutMessageAtSize(const char* text, size_t length, int width, int height, int size, bool breakWords,
                         CMessageMeasure* measure, MessageLayout* layout)
{
    HoldText(text, text != nullptr ? length : 0, layout);
    layout->size = size;
    layout->lineCount = 0;
    ParagraphLayout paragraphs(width, height, size, breakWords, measure, layout);
    layout->whole = paragraphs.Run();
    return layout->whole;
}

void FitMessageLayout(const char* text, size_t length, int width, int height, CMessageMeasure* measure,
                      MessageLayout* layout)
{
    for (int size = 0; size < kMessageSizeCount; ++size) {
        const bool smallest = size == kMessageSizeCount - 1;
        if (LayOutMessageAtSize(text, length, width, height, size, smallest, measure, layout))
            return;
    }
}
