/*
 * Holds the card's link table and personalise area, with two geometry helpers: CardAreaHolds tests
 * a point against a half-open area, and CardAnimationArea places the animation in the picture's
 * bottom strip.
 */
#include "core/card_link_table.h"

#include "site_config.h"

const CardLink CardLinkTable[kCardLinkCount] = {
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
    // For a 480 x 360 card and a 100 x 60 animation: x = 190, y = 360 + 13 - 86 = 287, which is
    // not raised to 275; the result is {190, 284, 290, 344}.
    int y = cardHeight + (kCardStripHeight - height) / 2 - kCardStripHeight;
    if (y < cardHeight - (kCardStripHeight - 1))
        y = cardHeight - (kCardStripHeight - 1);
    const int shownWidth = width < cardWidth - 2 ? width : cardWidth - 2;
    const int shownHeight = height < kCardStripHeight - 2 ? height : kCardStripHeight - 2;
    return {x, y - 3, x + shownWidth, y - 3 + shownHeight};
}
