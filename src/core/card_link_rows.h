// The link rows of one open card: the table's rows with rows 0 and 1 fitted
// to its picture and row 1 carrying its area code, and the URLs they give.
#pragma once

#include "core/card_link_table.h"

// The link rows as one open card sees them.
class CCardLinkRows {
public:
    CCardLinkRows();

    // Fits rows 0 and 1 to a card picture of width x height and gives row 1
    // the area code, which comes out of FormatUrl as it stands ('%'
    // included). Row 1 is rebuilt from its base each time, so fitting again
    // does not carry the code twice.
    void SetAreas(int width, int height, const char* areaCode);

    // The area of row as this card has it (rows 0 and 1 fitted to the picture).
    const CardArea& Area(int row) const { return m_areas[row]; }
    const char* UrlTemplate(int row) const { return row == 1 ? m_rowOneTemplate : CardLinkTable[row].urlTemplate; }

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
