// The calls the page's greeting card makes into the module: the link table,
// the area code and the key sequences are the program's own, so that a
// click or a key on the web card does what it does on the Windows card.
#include <stddef.h>

#include "core/area_code.h"
#include "core/card_link_rows.h"
#include "core/key_sequence.h"
#include "site_config.h"
#include "web/web_call.h"

namespace {

CCardLinkRows g_links;
char g_url[kCardUrlSize];

} // namespace

// Fits the rows to a card picture of width x height and gives row 1 the
// area code: the bytes of the program's CONFIG resource (the page keeps
// them), up to their size or a NUL.
WEB_CALL void WebCardSetAreas(int width, int height, const char* code, size_t size)
{
    char areaCode[kCardUrlSize];
    CopyAreaCode(code, size, areaCode, sizeof areaCode);
    g_links.SetAreas(width, height, areaCode);
}

// The URL of row for the scene's name and tag (NUL-terminated UTF-8): valid
// until the next call; empty for a row that closes the card or no row.
WEB_CALL const char* WebCardUrl(int row, const char* sceneName, const char* sceneTag)
{
    g_links.FormatUrl(row, sceneName, sceneTag, g_url, sizeof g_url);
    return g_url;
}

// Where an animation of width x height plays on a card picture of
// cardWidth x cardHeight: left, top, right and bottom, valid until the next
// call.
WEB_CALL const int* WebCardAnimationArea(int cardWidth, int cardHeight, int width, int height)
{
    static int area[4];
    const CardArea place = CardAnimationArea(cardWidth, cardHeight, width, height);
    area[0] = place.left;
    area[1] = place.top;
    area[2] = place.right;
    area[3] = place.bottom;
    return area;
}

// The area of link row 0 to 4 as the card has it, or with row -1 the
// personalise area: left, top, right and bottom in picture pixels, valid
// until the next call; all zero for any other row. The page lays its
// controls over them, so that the keyboard and touch reach each area.
WEB_CALL const int* WebCardArea(int row)
{
    static int area[4];
    CardArea place = {0, 0, 0, 0};
    if (row == -1)
        place = PersonaliseArea;
    else if (row >= 0 && row < kCardLinkCount)
        place = g_links.Area(row);
    area[0] = place.left;
    area[1] = place.top;
    area[2] = place.right;
    area[3] = place.bottom;
    return area;
}

// The card's caption: the host of the product's web site.
WEB_CALL const char* WebCardCaption()
{
    return FESTLING_PRODUCT_HOST;
}

// A virtual-key code typed while Ctrl is held: 0, or the 1-based row of the
// key sequences it completed (1 personalises).
WEB_CALL int WebCardKey(int key)
{
    return MatchKeySequence(key & 0xFF);
}
