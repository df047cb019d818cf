#include "engine/layered_presenter.h"

#include <string.h>

#include <new>

#include "base/rect_size.h"
#include "graphics/palette.h"

CLayeredPresenter::CLayeredPresenter()
    : m_hwnd(nullptr), m_art(nullptr), m_windowKey(KeyColourOutsidePalette()), m_presented(nullptr), m_presentedCapacity(0),
      m_presentedSize(), m_presentedAt()
{
}

CLayeredPresenter::~CLayeredPresenter()
{
    delete[] m_presented;
}

void CLayeredPresenter::Attach(HWND hwnd, CSpriteArt* art)
{
    m_hwnd = hwnd;
    m_art = art;
}

void CLayeredPresenter::Present(const RECT& rect, const RECT&)
{
    if (m_hwnd != nullptr)
        PresentAt(rect);
}

void CLayeredPresenter::Repaint(const RECT& rect)
{
    // A parked window shows nothing and has nothing to repaint.
    if (m_hwnd != nullptr && IsWindowVisible(m_hwnd))
        PresentAt(rect);
}

void CLayeredPresenter::Paint()
{
    // The platform keeps what UpdateLayeredWindow gave it; nothing to draw.
    if (m_hwnd != nullptr)
        ValidateRect(m_hwnd, nullptr);
}

bool CLayeredPresenter::IsTransparentAt(POINT screen) const
{
    // The platform passes clicks on key pixels to whatever lies beneath; the
    // window answers the same when asked, so that no input path reaches a
    // sprite through a see-through pixel.
    if (m_presented == nullptr)
        return false;
    int x = screen.x - m_presentedAt.x, y = screen.y - m_presentedAt.y;
    if (x < 0 || y < 0 || x >= m_presentedSize.cx || y >= m_presentedSize.cy)
        return false;
    return m_presented[static_cast<size_t>(y) * m_presentedSize.cx + x] == CanvasPixel(m_windowKey);
}

const CCanvas32* CLayeredPresenter::Compose(int width, int height, POINT* from)
{
    const ArtPlacement placement = m_art->Placement();
    if (!m_stage.Ensure(placement.m_stageSize.cx, placement.m_stageSize.cy))
        return nullptr;
    m_stage.Fill(m_windowKey);
    RECT all = {0, 0, m_stage.Width(), m_stage.Height()};
    m_art->DrawSprites(m_stage.Dc(), &all);
    // Drawing leaves the fourth byte 0, and a colour-keyed layered window
    // whose source says alpha 0 shows nothing at all: make it opaque.
    m_stage.MakeOpaque();
    if (placement.m_scale == 1) {
        // Clipped or not, the window shows a part of the stage canvas as it stands.
        from->x = -placement.m_offset.x;
        from->y = -placement.m_offset.y;
        m_device.Drop();
        return &m_stage;
    }
    if (!m_device.Ensure(width, height))
        return nullptr;
    // The window lies within the enlarged group, so the enlargement covers
    // every pixel, opaque; only writing drawn after it needs the alpha again.
    EnlargeCanvas(m_stage, placement.m_scale, placement.m_offset, &m_device, false, 0);
    if (m_art->DrawFine(m_device.Dc(), placement))
        m_device.MakeOpaque();
    from->x = 0;
    from->y = 0;
    return &m_device;
}

bool CLayeredPresenter::SameAsPresented(const CCanvas32& source, POINT from, int width, int height) const
{
    if (m_presented == nullptr || m_presentedSize.cx != width || m_presentedSize.cy != height)
        return false;
    for (int y = 0; y < height; ++y) {
        const uint32_t* row = source.Row(from.y + y) + from.x;
        if (memcmp(row, m_presented + static_cast<size_t>(y) * width, width * sizeof(uint32_t)) != 0)
            return false;
    }
    return true;
}

void CLayeredPresenter::PresentAt(const RECT& rect)
{
    const int w = RectWidth(rect), h = RectHeight(rect);
    POINT from = {0, 0};
    const CCanvas32* source = w > 0 && h > 0 && m_art != nullptr ? Compose(w, h, &from) : nullptr;
    if (source == nullptr)
        return;

    POINT to = {rect.left, rect.top};
    bool visible = IsWindowVisible(m_hwnd) != 0;
    bool sameLook = visible && SameAsPresented(*source, from, w, h);
    if (sameLook) {
        // A group that only moved (a tree passing) keeps the platform's copy
        // of its pixels; the platform then need not work out its shape anew.
        if (to.x != m_presentedAt.x || to.y != m_presentedAt.y)
            UpdateLayeredWindow(m_hwnd, nullptr, &to, nullptr, nullptr, nullptr, m_windowKey, nullptr, ULW_COLORKEY);
    } else {
        // Content, place and size in one call: nothing of an old position or
        // an old frame is ever on the screen with the new one.
        SIZE size = {w, h};
        // What the platform refused is not on the screen: the next frame tries again.
        if (UpdateLayeredWindow(m_hwnd, nullptr, &to, &size, source->Dc(), &from, m_windowKey, nullptr, ULW_COLORKEY))
            KeepPresented(*source, from, w, h);
        else
            m_presentedSize.cx = m_presentedSize.cy = 0;
    }
    m_presentedAt = to;
    if (!visible)
        SetWindowPos(m_hwnd, nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

void CLayeredPresenter::KeepPresented(const CCanvas32& source, POINT from, int width, int height)
{
    // The copy only grows, as the canvases do: a frame allocates nothing.
    const size_t count = static_cast<size_t>(width) * height;
    if (m_presented == nullptr || count > m_presentedCapacity) {
        delete[] m_presented;
        m_presented = new (std::nothrow) uint32_t[count];
        m_presentedCapacity = m_presented != nullptr ? count : 0;
    }
    m_presentedSize.cx = m_presented != nullptr ? width : 0;
    m_presentedSize.cy = m_presented != nullptr ? height : 0;
    if (m_presented == nullptr)
        return;
    for (int y = 0; y < height; ++y)
        memcpy(m_presented + static_cast<size_t>(y) * width, source.Row(from.y + y) + from.x, width * sizeof(uint32_t));
}
