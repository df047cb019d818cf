// The greeting message laid out in its box, the program's way: the largest
// of five font sizes at which the whole text fits, lines broken at blanks
// and, at the smallest size, inside a word that is wider than the box; when
// even the smallest size overflows, the lines that fit are kept. Written for
// UTF-8 text in any script and measured through a small interface, so that
// each platform measures with the fonts it draws with:
//
// - A paragraph ends at CR LF, a lone CR or a lone LF; an empty paragraph
//   takes one line. A tab is a blank and is laid out as a space.
// - A line breaks after a blank (the blanks at the break are dropped from
//   the next line) and, at every size, between characters of scripts that
//   write no spaces (Han, kana, Hangul syllables and their punctuation), but
//   never before closing or after opening punctuation of those scripts.
// - A word wider than the box is split only at the smallest size, after its
//   longest prefix that fits; the split never separates a combining mark, a
//   variation selector or a joiner from the character it belongs to.
// - Each paragraph's direction is that of its first strong character
//   (Hebrew, Arabic and their neighbours right to left, other letters left
//   to right; a paragraph with none is left to right): a platform draws its
//   lines in that direction, aligned to the box's right edge when right to
//   left. Lines are broken in logical order; the platform's drawing orders
//   the characters of each line.
//
// The layout measures a line's candidates from the shortest up, so it
// relies on a longer run of text never being narrower than its start, as
// in every font without negative advances.
#pragma once
#include <stddef.h>

#include "core/message_limit.h"

// Point sizes tried, largest first, at the art's 96 pixels per inch.
enum { kMessageSizeCount = 5 };
extern const int kMessageFontPoints[kMessageSizeCount];

// What a platform measures, in the box's own pixels.
class CMessageMeasure {
public:
    // The width of length bytes of UTF-8 at text drawn at size (an index
    // into kMessageFontPoints); tabs never reach it.
    virtual int TextWidth(const char* text, size_t length, int size) = 0;
    // The height of one line at size: lines follow each other by it.
    virtual int LineHeight(int size) = 0;

protected:
    ~CMessageMeasure() = default;
};

// One laid-out line: bytes of MessageLayout::text and where the line goes.
struct MessageLine {
    size_t start;
    size_t length;
    int top;        // from the box's top, in the box's pixels
    bool rightToLeft; // the direction of its paragraph
};

// The longest message in bytes the layout holds: the program's limit of
// characters at four bytes each. A longer text is cut between characters.
enum { kMessageLayoutBytes = MESSAGE_LIMIT * 4 };
// A line holds at least one character, and an empty paragraph uses a line
// break, which counts as two characters.
enum { kMessageLayoutLines = kMessageLayoutBytes + 1 };

struct MessageLayout {
    char text[kMessageLayoutBytes + 1]; // the laid-out text, tabs as spaces, NUL-terminated
    size_t textLength;
    int size;      // the index of the size chosen
    bool whole;    // false when the lines that fit leave some of the text out
    int lineCount;
    MessageLine lines[kMessageLayoutLines];
};

// Lays text (length bytes of UTF-8) out in a width x height box at one size;
// false when not all of it fits (the lines that fit are kept). breakWords
// lets a word wider than the box be split.
bool LayOutMessageAtSize(const char* text, size_t length, int width, int height, int size, bool breakWords,
                         CMessageMeasure* measure, MessageLayout* layout);

// The program's fitting: the first size of kMessageFontPoints at which all
// of text fits; when none does, the smallest, words split, with the lines
// that fit. layout->whole tells which. An empty text lays out no line.
void FitMessageLayout(const char* text, size_t length, int width, int height, CMessageMeasure* measure,
                      MessageLayout* layout);
