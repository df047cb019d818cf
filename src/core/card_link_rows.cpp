#include "core/card_link_rows.h"

#include <stdio.h>

#include "site_config.h"

namespace {

const char kRowOneBase[] = FESTLING_PRODUCT_SITE "/index.asp?type=%s&area=";

} // namespace

CCardLinkRows::CCardLinkRows()
{
    for (int row = 0; row < kCardLinkCount; ++row)
        m_areas[row] = CardLinkTable[row].area;
    snprintf(m_rowOneTemplate, sizeof m_rowOneTemplate, "%s", kRowOneBase);
}

void CCardLinkRows::SetAreas(int width, int height, const char* areaCode)
{
    m_areas[0] = {0, 0, width, height - kCardStripHeight};
    m_areas[1] = {0, height - kCardStripHeight, width, height};
    // The template is a format: a '%' of the code is doubled so that it stays
    // a character and never asks for an argument that is not there. A code
    // too long is cut before a character that would not fit whole.
    char* out = m_rowOneTemplate;
    int n = snprintf(out, kCardUrlSize, "%s", kRowOneBase);
    if (n < 0 || n > kCardUrlSize - 1)
        n = kCardUrlSize - 1;
    for (const char* c = areaCode; c != nullptr && *c != '\0'; ++c) {
        int width = *c == '%' ? 2 : 1;
        if (n + width > kCardUrlSize - 1)
            break;
        out[n++] = *c;
        if (*c == '%')
            out[n++] = '%';
    }
    out[n] = '\0';
}

int CCardLinkRows::Find(int x, int y) const
{
    for (int row = kCardLinkCount - 1; row >= 0; --row) {
        if (CardAreaHolds(m_areas[row], x, y))
            return row;
    }
    return -1;
}

int CCardLinkRows::FindHover(int x, int y) const
{
    for (int row = 2; row < kCardLinkCount; ++row) {
        if (CardAreaHolds(m_areas[row], x, y))
            return row;
    }
    return -1;
}

void CCardLinkRows::FormatUrl(int row, const char* sceneName, const char* sceneTag, char* url, int size) const
{
    if (url == nullptr || size <= 0)
        return;
    if (row < 0 || row >= kCardLinkCount) {
        url[0] = '\0';
        return;
    }
    if (size > kCardUrlSize)
        size = kCardUrlSize;
    snprintf(url, size, UrlTemplate(row), sceneName ? sceneName : "", sceneTag ? sceneTag : "");
}
