// The greeting card's hot areas: the link table, the personalise area and
// the URLs they open. Plain C++, so that the Windows card and the web page
// read the one table.
#pragma once

enum {
    kCardUrlSize = 256,
    kCardLinkCount = 5,
    kCardStripHeight = 86, // the bottom strip of the card that holds the animation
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
// 1 its area code, in each open card's CCardLinks.
extern const CardLink CardLinks[kCardLinkCount];
extern const CardArea PersonaliseArea;

// The link rows as one open card sees them.
class CCardLinks {
public:
    CCardLinks();

    // Fits rows 0 and 1 to a card picture of width x height and gives row 1
    // the area code, which comes out of FormatUrl as it stands ('%'
    // included). Row 1 is rebuilt from its base each time, so fitting again
    // does not carry the code twice.
    void SetAreas(int width, int height, const char* areaCode);

    // The area of row as this card has it (rows 0 and 1 fitted to the picture).
    const CardArea& Area(int row) const { return m_areas[row]; }
    const char* UrlTemplate(int row) const { return row == 1 ? m_rowOneTemplate : CardLinks[row].urlTemplate; }

    // The row whose area holds the point, searched from the last row to the
    // first; -1 when none does.
    int Find(int x, int y) const;
    // The first of rows 2, 3 and 4 (in that order) whose area holds the
    // point, or -1: the rows that choose a hover cursor of their own.
    int FindHover(int x, int y) const;
    // Fills row's template with the scene's name and tag; the URL is cut at
    // 255 characters.
    void FormatUrl(int row, const char* sceneName, const char* sceneTag, char* url, int size) const;

private:
    CardArea m_areas[kCardLinkCount];
    char m_rowOneTemplate[kCardUrlSize];
};
