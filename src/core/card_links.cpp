/*
 * Holds the card's link table, personalise area and animation placement, plus CCardLinks, one open
 * card's copy of the rows. The constructor copies the table's areas, so rows 0 and 1 are empty and
 * match no point until SetAreas fits them to the picture and appends the area code to row one's
 * template. Find, FindHover and FormatUrl then read the fitted rows.
 */
#include "core/card_links.h"

#include <stdio.h>
#include <string.h>

#include "site_config.h"

namespace {

// Row one's URL up to its area code; the constructor and SetAreas both rebuild the template from
// it.
const char kRowOneBase[] = FESTLING_PRODUCT_SITE "/index.asp?type=%s&area=";

} // namespace

const CardLink CardLinks[kCardLinkCount] = {
    {{0, 0, 0, 0}, FESTLING_PRODUCT_SITE "/index.asp?type=%s&area=1"},
    {{0, 0, 0, 0}, FESTLING_PRODUCT_SITE "/index.asp?type=%s&area="},
    {{372, 10, 456, 50}, FESTLING_PRODUCT_SITE "/index.asp?type=%s&fs=%s&area=send"},
    {{13, 232, 110, 272}, FESTLING_MAKER_SITE},
    {{394, 248, 480, 273}, FESTLING_MAKER_SITE "/documents/privacy/festling"},
};
const CardArea PersonaliseArea = {238, 10, 346, 50};

bool CardAreaHolds(const CardArea& area, int x, int y)
{
    return x >= area.left && x < area.right && y >= area.top && y < area.bottom;
}

CardArea CardAnimationArea(int cardWidth, int cardHeight, int width, int height)
{
    const int x = (cardWidth - width) / 2 > 1 ? (cardWidth - width) / 2 : 1;
    int y = cardHeight + (kCardStripHeight - height) / 2 - kCardStripHeight;
    if (y < cardHeight - (kCardStripHeight - 1))
        y = cardHeight - (kCardStripHeight - 1);
    const int shownWidth = width < cardWidth - 2 ? width : cardWidth - 2;
    const int shownHeight = height < kCardStripHeight - 2 ? height : kCardStripHeight - 2;
    return {x, y - 3, x + shownWidth, y - 3 + shownHeight};
}

CCardLinks::CCardLinks()
{
    for (int row = 0; row < kCardLinkCount; ++row)
        m_areas[row] = CardLinks[row].area;
    snprintf(m_rowOneTemplate, sizeof m_rowOneTemplate, "%s", kRowOneBase);
}

void CCardLinks::SetAreas(int width, int height, const char* areaCode)
{
    m_areas[0] = {0, 0, width, height - kCardStripHeight};
    m_areas[1] = {0, height - kCardStripHeight, width, height};
    // The template is a format: a '%' of the code is doubled so that it stays
    // a character and never asks for an argument that is not there. A code
    // too long is cut before a character that would not fit whole.
    char* out = m_rowOneTemplate;
    // n counts the characters written; it is clamped to the last index so that the appends and the
    // terminator below stay inside the buffer.
    int n = snprintf(out, kCardUrlSize, "%s", kRowOneBase);
    if (n < 0 || n > kCardUrlSize - 1)
        n = kCardUrlSize - 1;
    for (const char* c = areaCode; c != nullptr && *c != '\0'; ++c) {
        // A code "5%" becomes "area=5%%", which prints as "area=5%". With one place left a '%'
        // does not fit, and the break drops it and everything after it.
        int width = *c == '%' ? 2 : 1;
        if (n + width > kCardUrlSize - 1)
            break;
        out[n++] = *c;
        if (*c == '%')
            out[n++] = '%';
    }
    out[n] = '\0';
}

int CCardLinks::Find(int x, int y) const
{
    // Rows 0 and 1 together span the whole picture, so searching from the last row lets rows 2 to
    // 4 take the points they share with them.
    for (int row = kCardLinkCount - 1; row >= 0; --row) {
        if (CardAreaHolds(m_areas[row], x, y))
            return row;
    }
    return -1;
}

int CCardLinks::FindHover(int x, int y) const
{
    for (int row = 2; row < kCardLinkCount; ++row) {
        if (CardAreaHolds(m_areas[row], x, y))
            return row;
    }
    return -1;
}

void CCardLinks::FormatUrl(int row, const char* sceneName, const char* sceneTag, char* url, int size) const
{
    if (url == nullptr || size <= 0)
        return;
    // An unknown row gives an empty URL instead of indexing past the table.
    if (row < 0 || row >= kCardLinkCount) {
        url[0] = '\0';
        return;
    }
    // Capping size cuts every URL at 255 characters whatever the buffer; null scene values print
    // as empty.
    if (size > kCardUrlSize)
        size = kCardUrlSize;
    snprintf(url, size, UrlTemplate(row), sceneName ? sceneName : "", sceneTag ? sceneTag : "");
}
