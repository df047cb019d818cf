/*
 * Maps card clicks to URL templates. Rows 0 and 1 start with empty areas and are sized by SetAreas
 * to the picture above the strip and to the strip itself. Row 1 gets its template built from a
 * base and the area code. The other rows keep fixed areas in picture pixels.
 */
#include "card/card_links.h"

#include <stdio.h>
#include <string.h>

#include "card/area_code.h"
#include "site_config.h"

namespace {

const char kRowOneBase[] = FESTLING_PRODUCT_SITE "/index.asp?type=%s&area=";

bool Contains(const RECT& r, int x, int y)
{
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

} // namespace

// Rows 0 and 1 have zero areas until SetAreas sets them.
const CardLink CardLinks[kCardLinkCount] = {
    {{0, 0, 0, 0}, FESTLING_PRODUCT_SITE "/index.asp?type=%s&area=1"},
    {{0, 0, 0, 0}, FESTLING_PRODUCT_SITE "/index.asp?type=%s&area="},
    {{372, 10, 456, 50}, FESTLING_PRODUCT_SITE "/index.asp?type=%s&fs=%s&area=send"},
    {{13, 232, 110, 272}, FESTLING_MAKER_SITE},
    {{394, 248, 480, 273}, FESTLING_MAKER_SITE "/documents/privacy/festling"},
};
const RECT PersonaliseArea = {238, 10, 346, 50};

CCardLinks::CCardLinks()
{
    for (int row = 0; row < kCardLinkCount; ++row)
        m_areas[row] = CardLinks[row].area;
    snprintf(m_rowOneTemplate, sizeof m_rowOneTemplate, "%s", kRowOneBase);
}

void CCardLinks::SetAreas(int width, int height, const char* areaCode)
{
    // The strip is the bottom kCardStripHeight pixels; row 0 covers everything above it.
    m_areas[0] = {0, 0, width, height - kCardStripHeight};
    m_areas[1] = {0, height - kCardStripHeight, width, height};
    // The template is a format: a '%' of the code is doubled so that it stays
    // a character and never asks for an argument that is not there. A code
    // too long is cut before a character that would not fit whole.
    char* out = m_rowOneTemplate;
    // If the base does not fit, n is clamped to the last character, so the loop adds nothing.
    int n = snprintf(out, kCardUrlSize, "%s", kRowOneBase);
    if (n < 0 || n > kCardUrlSize - 1)
        n = kCardUrlSize - 1;
    for (const char* c = areaCode; *c != '\0'; ++c) {
        // For example, the code "a%b" becomes "a%%b", which takes four characters of room.
        int width = *c == '%' ? 2 : 1;
        if (n + width > kCardUrlSize - 1)
            break;
        out[n++] = *c;
        if (*c == '%')
            out[n++] = '%';
    }
    out[n] = '\0';
}

void LoadAreaCode(HINSTANCE instance, char* code, int size)
{
    if (size <= 0)
        return;
    snprintf(code, size, "x");
    HRSRC info = FindResourceA(instance, MAKEINTRESOURCEA(kAreaCodeResource), "CONFIG");
    HGLOBAL loaded = info ? LoadResource(instance, info) : nullptr;
    const char* bytes = loaded ? static_cast<const char*>(LockResource(loaded)) : nullptr;
    if (bytes == nullptr)
        return;
    CopyAreaCode(bytes, SizeofResource(instance, info), code, size < kCardUrlSize ? size : kCardUrlSize);
}

int CCardLinks::Find(int x, int y) const
{
    // The search runs from the last row down, so the small fixed areas win over rows 0 and 1,
    // which between them cover the whole card.
    for (int row = kCardLinkCount - 1; row >= 0; --row) {
        if (Contains(m_areas[row], x, y))
            return row;
    }
    return -1;
}

int CCardLinks::FindHover(int x, int y) const
{
    // Only rows 2 onward take part in hovering; rows 0 and 1 never change the cursor.
    for (int row = 2; row < kCardLinkCount; ++row) {
        if (Contains(m_areas[row], x, y))
            return row;
    }
    return -1;
}

void CCardLinks::FormatUrl(int row, const char* sceneName, const char* sceneTag, char* url, int size) const
{
    if (size > kCardUrlSize)
        size = kCardUrlSize;
    // A null scene name or tag becomes an empty string.
    snprintf(url, size, UrlTemplate(row), sceneName ? sceneName : "", sceneTag ? sceneTag : "");
}
