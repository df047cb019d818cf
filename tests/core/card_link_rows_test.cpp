// The card's link table as the Windows card and the web page both read it:
// which row a point falls in, which rows choose a cursor of their own, the
// personalise area, and the URLs the rows give for a scene.
#include <gtest/gtest.h>

#include <string.h>

#include <string>

#include "core/card_link_rows.h"
#include "site_config.h"

namespace {

// The card picture the program carries.
const int kWidth = 493;
// Width and height bound the card: a point at x equal to kWidth or y equal to kHeight lies outside
// it, and Find gives -1 there.
const int kHeight = 359;

} // namespace

// Each case is a point and the row Find must return; row 0 answers for any point inside the card
// that no later row takes, so the rows' right and bottom edges are outside them (456,30 and 400,50
// fall back to row 0).
TEST(CardLinks, RowsAreSearchedFromTheLastAndEdgesAreOutside)
{
    CCardLinkRows links;
    // The area code given here is what row 1's URL ends with in the URL test, while Find depends
    // only on the card size.
    links.SetAreas(kWidth, kHeight, "ym1");
    struct Case {
        int x, y, row;
    } cases[] = {
        {0, 0, 0},        {400, 30, 2},  {372, 10, 2},   {455, 49, 2},  {456, 30, 0},  {400, 50, 0},
        {371, 30, 0},     {13, 232, 3},  {109, 271, 3},  {110, 250, 0}, {50, 272, 0},  {394, 248, 4},
        {479, 272, 4},    {480, 260, 0}, {450, 273, 1},  {492, 358, 1}, {0, 273, 1},   {0, 272, 0},
        {493, 100, -1},   {100, 359, -1}, {300, 30, 0},
    };
    // A miss in x alone (493,100) or in y alone (100,359) gives -1, unlike a point inside the card
    // in no later row, which gives 0.
    for (const Case& c : cases)
        EXPECT_EQ(links.Find(c.x, c.y), c.row) << c.x << "," << c.y;
}

TEST(CardLinks, UrlsCarryTheSceneAndTheAreaCode)
{
    CCardLinkRows links;
    // Each call to SetAreas replaces the code rather than adding to it: a second fit with the same
    // code still gives area=ym1, and a later fit with x gives area=x.
    links.SetAreas(kWidth, kHeight, "ym1");
    links.SetAreas(kWidth, kHeight, "ym1"); // fitted twice, still one code
    struct Case {
        int row;
        std::string url;
    } cases[] = {
        {0, FESTLING_PRODUCT_SITE "/index.asp?type=sled&area=1"},
        {1, FESTLING_PRODUCT_SITE "/index.asp?type=sled&area=ym1"},
        {2, FESTLING_PRODUCT_SITE "/index.asp?type=sled&fs=downhill&area=send"},
        {3, FESTLING_MAKER_SITE},
        {4, FESTLING_MAKER_SITE "/documents/privacy/festling"},
    };
    // Rows 0 and 2 ignore the code, asking for area=1 and area=send; only row 2 puts the tag in as
    // fs=, and rows 3 and 4 go to the maker site without the scene name.
    for (const Case& c : cases) {
        char url[kCardUrlSize];
        // The scene name fills type= and the tag fills fs= in the rows that use them.
        links.FormatUrl(c.row, "sled", "downhill", url, sizeof url);
        EXPECT_EQ(url, c.url) << "row " << c.row;
    }

    links.SetAreas(kWidth, kHeight, "x");
    char url[kCardUrlSize];
    links.FormatUrl(1, "sled", "downhill", url, sizeof url);
    EXPECT_EQ(std::string(url), FESTLING_PRODUCT_SITE "/index.asp?type=sled&area=x");

    // The code is text, not format: a '%' in it reads no argument, and a code
    // too long for the template is cut before a '%' that would not fit whole.
    links.SetAreas(kWidth, kHeight, "a%sb%n%");
    links.FormatUrl(1, "sled", "downhill", url, sizeof url);
    EXPECT_EQ(std::string(url), FESTLING_PRODUCT_SITE "/index.asp?type=sled&area=a%sb%n%");
    links.SetAreas(kWidth, kHeight, std::string(300, '%').c_str());
    links.FormatUrl(1, "sled", "downhill", url, sizeof url);
    const std::string prefix = FESTLING_PRODUCT_SITE "/index.asp?type=sled&area=";
    // The code's room is counted against the template with its %s still in, and each '%' needs two
    // places there, so the count kept is half of what remains after the NUL and the template.
    const size_t fit = (kCardUrlSize - 1 - strlen(FESTLING_PRODUCT_SITE "/index.asp?type=%s&area=")) / 2;
    EXPECT_EQ(std::string(url), prefix + std::string(fit, '%'));

    // A scene name that would overflow the URL is cut at 255 characters.
    std::string longName(400, 'n');
    links.FormatUrl(2, longName.c_str(), "downhill", url, sizeof url);
    EXPECT_EQ(strlen(url), 255u);
}

// FindHover gives -1 for points in rows 0 and 1, and the row for rows 2 to 4. The personalise area
// is tested apart with CardAreaHolds: 238,10 and 345,49 are inside, while 237, 346 and y 50 are
// outside.
TEST(CardLinks, HoverRowsAndThePersonaliseAreaAreTheirOwn)
{
    CCardLinkRows links;
    links.SetAreas(kWidth, kHeight, "ym1");
    struct Case {
        int x, y, hover;
        bool personalise;
    } cases[] = {
        {400, 30, 2, false}, {13, 232, 3, false}, {479, 272, 4, false}, {0, 0, -1, false},
        {450, 300, -1, false}, {238, 10, -1, true}, {345, 49, -1, true}, {346, 30, -1, false},
        {300, 50, -1, false}, {237, 30, -1, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(links.FindHover(c.x, c.y), c.hover) << c.x << "," << c.y;
        EXPECT_EQ(CardAreaHolds(PersonaliseArea, c.x, c.y), c.personalise) << c.x << "," << c.y;
    }
}

// With a null code row 1 ends in an empty area=, a null name or tag leaves type= or fs= empty, and
// a '%' in them is copied as text.
TEST(CardLinks, NoRowNoCodeAndNoSceneGiveSafeUrls)
{
    CCardLinkRows links;
    links.SetAreas(kWidth, kHeight, nullptr);
    char url[kCardUrlSize];
    struct Case {
        int row;
        const char* name;
        const char* tag;
        std::string url;
    } cases[] = {
        {-1, "sled", "downhill", ""},
        {kCardLinkCount, "sled", "downhill", ""},
        {1, "sled", "downhill", FESTLING_PRODUCT_SITE "/index.asp?type=sled&area="},
        {2, nullptr, nullptr, FESTLING_PRODUCT_SITE "/index.asp?type=&fs=&area=send"},
        {2, "a%sb", "%n", FESTLING_PRODUCT_SITE "/index.asp?type=a%sb&fs=%n&area=send"},
    };
    for (const Case& c : cases) {
        // Filling with 'z' first means an expected empty string shows that FormatUrl wrote the
        // terminator itself for a row out of range.
        memset(url, 'z', sizeof url);
        links.FormatUrl(c.row, c.name, c.tag, url, sizeof url);
        EXPECT_EQ(url, c.url) << "row " << c.row;
    }
    // A smaller room is never overrun.
    char small[8];
    // With a room of 8, seven characters of the maker site are written and the eighth place holds
    // the NUL.
    links.FormatUrl(3, "sled", "downhill", small, sizeof small);
    EXPECT_EQ(std::string(small), std::string(FESTLING_MAKER_SITE).substr(0, 7));
}

// With the carried card, (493 - 468) / 2 gives left 12 and right 480, top 283 and bottom 343 for a
// height of 60; an animation as wide as the card is narrowed to 1 to 492, leaving a pixel at each
// side.
TEST(CardLinks, TheAnimationSitsInTheBottomStrip)
{
    struct Case {
        const char* what;
        int cardWidth, cardHeight, width, height;
        CardArea area;
    } cases[] = {
        {"the carried card and animation", kWidth, kHeight, 468, 60, {12, 283, 480, 343}},
        {"an animation as wide as the card starts a pixel in", kWidth, kHeight, kWidth, 60, {1, 283, 492, 343}},
        {"a tall animation is held to the strip", kWidth, kHeight, 100, 200, {196, 271, 296, 355}},
        {"a short one is centred in the strip, three rows up", 200, 100, 20, 10, {90, 49, 110, 59}},
    };
    // Each edge is compared on its own, so a failure names the side that differs.
    for (const Case& c : cases) {
        const CardArea got = CardAnimationArea(c.cardWidth, c.cardHeight, c.width, c.height);
        EXPECT_EQ(got.left, c.area.left) << c.what;
        EXPECT_EQ(got.top, c.area.top) << c.what;
        EXPECT_EQ(got.right, c.area.right) << c.what;
        EXPECT_EQ(got.bottom, c.area.bottom) << c.what;
    }
}
