#include "engine/tile_presenter.h"

#include "base/gdi_scope.h"
#include "base/rect_size.h"
#include "graphics/palette.h"

namespace {

void FillPart(CCanvas32* canvas, const RECT& part, uint32_t pixel)
{
    GdiFlush();
    for (int y = part.top; y < part.bottom; ++y) {
        uint32_t* row = canvas->Row(y);
        for (int x = part.left; x < part.right; ++x)
            row[x] = pixel;
    }
}

} // namespace

CTilePresenter::CTilePresenter(CLayeredKey* key)
    : m_hwnd(nullptr), m_key(key), m_art(nullptr), m_windowKey(KeyColourOutsidePalette()), m_rect(), m_placement(),
      m_oneToOne(false), m_keySet(false)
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
    if (m_stage.Pixels() != nullptr)
        return true;
    const int w = RectWidth(rect), h = RectHeight(rect);
    m_placement = m_art->Placement();
    m_oneToOne = IsOneToOne(m_placement, w, h);
    if (w <= 0 || h <= 0 || !m_stage.Ensure(m_placement.m_stageSize.cx, m_placement.m_stageSize.cy) ||
        (!m_oneToOne && !m_device.Ensure(w, h))) {
        m_stage.Drop();
        m_device.Drop();
        return false;
    }
    m_stage.Fill(m_windowKey);
    if (!m_oneToOne)
        m_device.Fill(m_windowKey);
    m_rect = rect;
    return true;
}

RECT CTilePresenter::Compose(const RECT& part)
{
    RECT stageAll = {0, 0, m_stage.Width(), m_stage.Height()};
    RECT clipped;
    if (!IntersectRect(&clipped, &part, &stageAll))
        return RECT{0, 0, 0, 0};
    FillPart(&m_stage, clipped, CanvasPixel(m_windowKey));
    m_art->DrawSprites(m_stage.Dc(), &clipped);
    if (m_oneToOne)
        return clipped;
    const int k = m_placement.m_scale;
    const POINT at = m_placement.m_offset;
    EnlargeCanvasPart(m_stage, clipped, k, at, &m_device, false, 0);
    RECT device = {at.x + clipped.left * k, at.y + clipped.top * k, at.x + clipped.right * k,
                   at.y + clipped.bottom * k};
    RECT window = {0, 0, m_device.Width(), m_device.Height()};
    IntersectRect(&device, &device, &window);
    if (k > 1 && !IsRectEmpty(&device)) {
        // The writing over the part, at the device's resolution, and nowhere else.
        int saved = SaveDC(m_device.Dc());
        IntersectClipRect(m_device.Dc(), device.left, device.top, device.right, device.bottom);
        m_art->DrawFine(m_device.Dc(), m_placement);
        RestoreDC(m_device.Dc(), saved);
    }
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
        renewed[i] = Compose(m_art->ChangedRect(i));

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
    const CCanvas32& shown = Shown();
    for (int i = 0; i < count; ++i) {
        const RECT& r = renewed[i];
        if (!IsRectEmpty(&r))
            BitBlt(dc, r.left, r.top, RectWidth(r), RectHeight(r), shown.Dc(), r.left, r.top, SRCCOPY);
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
    RECT all = {0, 0, m_stage.Width(), m_stage.Height()};
    Compose(all);
    if (IsWindowVisible(m_hwnd))
        Paint();
}

void CTilePresenter::Paint()
{
    if (m_hwnd == nullptr)
        return;
    if (m_stage.Pixels() == nullptr) {
        ValidateRect(m_hwnd, nullptr);
        return;
    }
    // The whole window from the canvas, also outside a WM_PAINT: the
    // update region, if any, is then painted as well.
    ScopedGetDC dc(m_hwnd);
    const CCanvas32& shown = Shown();
    BitBlt(dc, 0, 0, RectWidth(m_rect), RectHeight(m_rect), shown.Dc(), 0, 0, SRCCOPY);
    ValidateRect(m_hwnd, nullptr);
}

bool CTilePresenter::IsTransparentAt(POINT screen) const
{
    // The platform passes clicks on key pixels to whatever lies beneath; the
    // window answers the same when asked, so that no input path reaches a
    // sprite through a see-through pixel.
    const CCanvas32& shown = Shown();
    if (shown.Pixels() == nullptr)
        return false;
    int x = screen.x - m_rect.left, y = screen.y - m_rect.top;
    if (x < 0 || y < 0 || x >= RectWidth(m_rect) || y >= RectHeight(m_rect))
        return false;
    GdiFlush();
    return ((shown.Row(y)[x] ^ CanvasPixel(m_windowKey)) & 0x00FFFFFFu) == 0;
}
