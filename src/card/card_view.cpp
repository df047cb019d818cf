#include "card/card_view.h"

#include <stdint.h>

#include "graphics/blit.h"

CCardView::CCardView(const StagePlace& place) : m_scale(place.m_scale), m_work(place.m_work), m_cursors(), m_cursorCount(0)
{
}

CCardView::~CCardView()
{
    for (int i = 0; i < m_cursorCount; ++i)
        DestroyCursor(m_cursors[i]);
}

POINT CCardView::ToPicture(LPARAM lParam) const
{
    POINT p = {static_cast<int16_t>(LOWORD(lParam)) / m_scale, static_cast<int16_t>(HIWORD(lParam)) / m_scale};
    return p;
}

HCURSOR CCardView::Cursor(HINSTANCE instance, int id)
{
    // The system enlarges a cursor resource by whole pixels when asked for a
    // whole multiple of its size, hot spot and all. Each is asked for once
    // per card.
    if (m_scale > 1 && m_cursorCount < kCursorSlots) {
        HCURSOR large = static_cast<HCURSOR>(
            LoadImageA(instance, MAKEINTRESOURCEA(id), IMAGE_CURSOR, kCursorSize * m_scale, kCursorSize * m_scale, 0));
        if (large != nullptr) {
            m_cursors[m_cursorCount++] = large;
            return large;
        }
    }
    // Without memory for a copy the module's own cursor serves.
    return LoadCursorA(instance, MAKEINTRESOURCEA(id));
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
