#include "engine/tile_presenter.h"

#include "base/gdi_scope.h"
#include "base/rect_size.h"
#include "graphics/palette.h"

CTilePresenter::CTilePresenter(CLayeredKey* key, const TileFrame* frame)
    : m_hwnd(nullptr), m_key(key), m_frame(frame), m_art(nullptr), m_windowKey(KeyColourOutsidePalette()), m_rect(),
      m_placement(), m_keySet(false)
{
}

void CTilePresenter::Attach(HWND hwnd, CSpriteArt* art)
{
    m_hwnd = hwnd;
    m_art = art;
}

bool CTilePresenter::Prepare(const RECT& rect)
{
    // The key is the window's for good: from here on the window is only
    // painted. A window without it would show the key as opaque boxes: it
    // shows nothing, and the engine leaves the layered presentation.
    if (!m_keySet)
        m_keySet = m_key->SetKey(m_hwnd, m_windowKey);
    if (!m_keySet)
        return false;
    if (m_canvas.Pixels() != nullptr)
        return true;
    const int w = RectWidth(rect), h = RectHeight(rect);
    if (w <= 0 || h <= 0 || !m_canvas.Ensure(w, h)) {
        m_canvas.Drop();
        return false;
    }
    m_canvas.Fill(m_windowKey);
    m_placement = m_art->Placement();
    m_rect = rect;
    return true;
}

void CTilePresenter::CopyFrame(const RECT& area)
{
    const uint32_t key = CanvasPixel(m_windowKey);
    const CPixelSurface* frame = m_frame != nullptr ? m_frame->m_pixels : nullptr;
    const bool framed = frame != nullptr && frame->Pixels() != nullptr;
    // Window pixel (x, y) is frame pixel (x + dx, y + dy).
    const int dx = framed ? m_rect.left - m_frame->m_origin.x : 0;
    const int dy = framed ? m_rect.top - m_frame->m_origin.y : 0;
    // The columns of the area the frame holds; the rest is key.
    int x0 = area.left, x1 = area.right;
    if (framed) {
        x0 = x0 > -dx ? x0 : -dx;
        x1 = x1 < frame->Width() - dx ? x1 : frame->Width() - dx;
    }
    GdiFlush();
    for (int y = area.top; y < area.bottom; ++y) {
        uint32_t* row = m_canvas.Row(y);
        const int fy = y + dy;
        if (!framed || fy < 0 || fy >= frame->Height() || x0 >= x1) {
            for (int x = area.left; x < area.right; ++x)
                row[x] = key;
            continue;
        }
        for (int x = area.left; x < x0; ++x)
            row[x] = key;
        const uint32_t* from = frame->Pixels() + static_cast<size_t>(fy) * frame->Width() + dx;
        for (int x = x0; x < x1; ++x) {
            // The frame's red, green, blue in memory; the canvas's blue, green, red.
            const uint32_t pixel = from[x];
            row[x] = (pixel >> 24) == 0
                         ? key
                         : 0xFF000000u | (pixel & 0xFFu) << 16 | (pixel & 0xFF00u) | ((pixel >> 16) & 0xFFu);
        }
        for (int x = x1 > area.left ? x1 : area.left; x < area.right; ++x)
            row[x] = key;
    }
}

RECT CTilePresenter::Renew(const RECT& part)
{
    const int k = m_placement.m_scale;
    const POINT at = m_placement.m_offset;
    RECT device = {at.x + part.left * k, at.y + part.top * k, at.x + part.right * k, at.y + part.bottom * k};
    const RECT window = {0, 0, m_canvas.Width(), m_canvas.Height()};
    if (!IntersectRect(&device, &device, &window))
        return RECT{0, 0, 0, 0};
    CopyFrame(device);
    // The writing over the part, at the device's resolution, and nowhere else.
    HDC dc = m_canvas.Dc();
    int saved = SaveDC(dc);
    IntersectClipRect(dc, device.left, device.top, device.right, device.bottom);
    m_art->DrawFine(dc, m_placement);
    RestoreDC(dc, saved);
    return device;
}

void CTilePresenter::Present(const RECT& rect, const RECT&)
{
    if (m_hwnd == nullptr || m_art == nullptr || !Prepare(rect))
        return;
    RECT renewed[kMostChangedParts];
    int count = m_art->ChangedCount();
    if (count > kMostChangedParts)
        count = kMostChangedParts;
    for (int i = 0; i < count; ++i)
        renewed[i] = Renew(m_art->ChangedRect(i));

    // The window shows from its first presenting on and stays: where its
    // tile is empty it is all key, covers nothing and takes no click, and
    // showing it anew each time a tree passes would cost more than a frame.
    if (!IsWindowVisible(m_hwnd)) {
        // Shown and painted whole at once, before the platform puts the
        // window's first pixels on the screen.
        SetWindowPos(m_hwnd, nullptr, 0, 0, 0, 0,
                     SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOSIZE | SWP_NOMOVE | SWP_NOREDRAW);
        Paint();
        return;
    }
    ScopedGetDC dc(m_hwnd);
    for (int i = 0; i < count; ++i) {
        const RECT& r = renewed[i];
        if (!IsRectEmpty(&r))
            BitBlt(dc, r.left, r.top, RectWidth(r), RectHeight(r), m_canvas.Dc(), r.left, r.top, SRCCOPY);
    }
}

void CTilePresenter::Park()
{
    if (m_hwnd != nullptr && IsWindowVisible(m_hwnd))
        SetWindowPos(m_hwnd, nullptr, 0, 0, 0, 0,
                     SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOSIZE | SWP_NOMOVE);
}

void CTilePresenter::Repaint(const RECT& rect)
{
    if (m_hwnd == nullptr || m_art == nullptr || !Prepare(rect))
        return;
    const RECT all = {0, 0, m_placement.m_stageSize.cx, m_placement.m_stageSize.cy};
    Renew(all);
    if (IsWindowVisible(m_hwnd))
        Paint();
}

void CTilePresenter::Paint()
{
    if (m_hwnd == nullptr)
        return;
    if (m_canvas.Pixels() == nullptr) {
        ValidateRect(m_hwnd, nullptr);
        return;
    }
    // The whole window from the canvas, also outside a WM_PAINT: the
    // update region, if any, is then painted as well.
    ScopedGetDC dc(m_hwnd);
    BitBlt(dc, 0, 0, RectWidth(m_rect), RectHeight(m_rect), m_canvas.Dc(), 0, 0, SRCCOPY);
    ValidateRect(m_hwnd, nullptr);
}

bool CTilePresenter::IsTransparentAt(POINT screen) const
{
    // The platform passes clicks on key pixels to whatever lies beneath; the
    // window answers the same when asked, so that no input path reaches a
    // sprite through a see-through pixel.
    if (m_canvas.Pixels() == nullptr)
        return false;
    int x = screen.x - m_rect.left, y = screen.y - m_rect.top;
    if (x < 0 || y < 0 || x >= RectWidth(m_rect) || y >= RectHeight(m_rect))
        return false;
    GdiFlush();
    return ((m_canvas.Row(y)[x] ^ CanvasPixel(m_windowKey)) & 0x00FFFFFFu) == 0;
}
