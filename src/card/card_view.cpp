#include "card/card_view.h"

#include <stdint.h>

#include <initializer_list>

#include "graphics/blit.h"

CCardView::CCardView(const StagePlace& place) : m_scale(place.m_scale), m_work(place.m_work), m_cursorIds(), m_cursors()
{
}

CCardView::~CCardView()
{
    for (HCURSOR cursor : m_cursors)
        if (cursor != nullptr)
            DestroyCursor(cursor);
}

POINT CCardView::ToPicture(LPARAM lParam) const
{
    POINT p = {static_cast<int16_t>(LOWORD(lParam)) / m_scale, static_cast<int16_t>(HIWORD(lParam)) / m_scale};
    return p;
}

HCURSOR CCardView::Cursor(HINSTANCE instance, int id)
{
    HCURSOR own = LoadCursorA(instance, MAKEINTRESOURCEA(id));
    if (m_scale == 1 || own == nullptr)
        return own;
    int slot = 0;
    while (slot < kCursorSlots && m_cursors[slot] != nullptr && m_cursorIds[slot] != id)
        ++slot;
    if (slot == kCursorSlots)
        return own;
    if (m_cursors[slot] == nullptr) {
        m_cursors[slot] = EnlargedCursor(own, m_scale);
        m_cursorIds[slot] = id;
    }
    // Without memory for a copy the module's own cursor serves.
    return m_cursors[slot] != nullptr ? m_cursors[slot] : own;
}

void CCardView::Blit(HDC dc, int x, int y, HBITMAP bitmap, int srcX, int srcY, int width, int height)
{
    if (m_scale == 1)
        BlitBitmapPart(dc, bitmap, x, y, width, height, srcX, srcY);
    else
        BlitEnlarged(dc, x * m_scale, y * m_scale, bitmap, srcX, srcY, width, height, m_scale, &m_stage, &m_device);
}

void CCardView::Place(HWND window, int width, int height) const
{
    RECT outer, client;
    GetWindowRect(window, &outer);
    GetClientRect(window, &client);
    int outerWidth = width * m_scale + (outer.right - outer.left) - (client.right - client.left);
    int outerHeight = height * m_scale + (outer.bottom - outer.top) - (client.bottom - client.top);
    int x = m_work.left + (m_work.right - m_work.left - outerWidth) / 2;
    int y = m_work.top + (m_work.bottom - m_work.top - outerHeight) / 2;
    SetWindowPos(window, nullptr, x, y, outerWidth, outerHeight, SWP_NOZORDER | SWP_NOACTIVATE);
}

HCURSOR EnlargedCursor(HCURSOR cursor, int scale)
{
    ICONINFO info = {};
    if (cursor == nullptr || !GetIconInfo(cursor, &info))
        return nullptr;
    HBITMAP mask = EnlargedBitmap(info.hbmMask, scale);
    HBITMAP colour = info.hbmColor != nullptr ? EnlargedBitmap(info.hbmColor, scale) : nullptr;
    HCURSOR result = nullptr;
    if (mask != nullptr && (info.hbmColor == nullptr || colour != nullptr)) {
        ICONINFO large = {FALSE, info.xHotspot * scale, info.yHotspot * scale, mask, colour};
        result = CreateIconIndirect(&large);
    }
    for (HBITMAP bitmap : {info.hbmMask, info.hbmColor, mask, colour})
        if (bitmap != nullptr)
            DeleteObject(bitmap);
    return result;
}
