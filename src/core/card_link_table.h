// The greeting card's link table: its hot areas, the personalise area, the
// URLs they open and the animation's place. Plain C++, so that the Windows
// card and the web page read the one table.
#pragma once

enum {
    kCardUrlSize = 256,
    kCardLinkCount = 5,
    kCardStripHeight = 86, // the bottom strip of the card that holds the animation
    kCardSendRow = 2,      // the row that sends the greeting
};

// In card picture pixels; right and bottom exclusive.
struct CardArea {
    int left;
    int top;
    int right;
    int bottom;
};

bool CardAreaHolds(const CardArea& area, int x, int y);

// Where an animation of width x height plays on a card picture of
// cardWidth x cardHeight: centred in the bottom strip, at least a pixel in
// from the left, cut to the card less a pixel each side and to the strip
// less two rows.
CardArea CardAnimationArea(int cardWidth, int cardHeight, int width, int height);

struct CardLink {
    CardArea area;
    char urlTemplate[kCardUrlSize]; // up to two %s: scene name, scene tag; empty closes the card
};

// The table as the program carries it; rows 0 and 1 get their areas, and row
// 1 its area code, in each open card's CCardLinkRows.
extern const CardLink CardLinkTable[kCardLinkCount];
extern const CardArea PersonaliseArea;
