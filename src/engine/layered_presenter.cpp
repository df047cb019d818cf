#include "engine/layered_presenter.h"

#include <string.h>

#include <new>

#include "graphics/frame_bitmaps.h"
#include "graphics/palette.h"

namespace {

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

// Candidates for the key, none of them a colour artwork uses; the first that
// the program palette does not hold either is taken.
const COLORREF kWindowKeyCandidates[] = {RGB(255, 0, 254), RGB(1, 254, 3), RGB(254, 3, 1), RGB(3, 1, 252)};

COLORREF LayeredWindowKey()
{
    PALETTEENTRY entries[256];
    HPALETTE palette = ProgramPalette();
    UINT count = palette != nullptr ? GetPaletteEntries(palette, 0, 256, entries) : 0;
    for (COLORREF candidate : kWindowKeyCandidates) {
        bool used = false;
        for (UINT i = 0; i < count && !used; ++i)
            used = RGB(entries[i].peRed, entries[i].peGreen, entries[i].peBlue) == candidate;
        if (!used)
            return candidate;
    }
    return kWindowKeyCandidates[0];
}

} // namespace

CLayeredPresenter::CLayeredPresenter()
    : m_hwnd(nullptr), m_art(nullptr), m_windowKey(LayeredWindowKey()), m_canvas(nullptr), m_canvasBits(nullptr),
      m_canvasDc(nullptr), m_canvasDcOld(nullptr), m_presented(nullptr), m_presentedSize(), m_presentedAt()
{
}

CLayeredPresenter::~CLayeredPresenter()
{
    delete[] m_presented;
    DropCanvas();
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
    uint32_t key = 0xFF000000u | (GetRValue(m_windowKey) << 16) | (GetGValue(m_windowKey) << 8) | GetBValue(m_windowKey);
    return m_presented[static_cast<size_t>(y) * m_presentedSize.cx + x] == key;
}

int CLayeredPresenter::EnsureCanvas(int width, int height)
{
    if (m_canvas != nullptr && m_canvasDc != nullptr && GetBitmapWidth(m_canvas) == width &&
        GetBitmapHeight(m_canvas) == height)
        return 1;
    DropCanvas();
    m_canvas = CreateCanvas32(width, height, &m_canvasBits);
    m_canvasDc = CreateCompatibleDC(nullptr);
    if (m_canvas == nullptr || m_canvasDc == nullptr) {
        DropCanvas();
        return 0;
    }
    m_canvasDcOld = SelectObject(m_canvasDc, m_canvas);
    return 1;
}

void CLayeredPresenter::DropCanvas()
{
    if (m_canvasDc != nullptr) {
        if (m_canvasDcOld != nullptr)
            SelectObject(m_canvasDc, m_canvasDcOld);
        DeleteDC(m_canvasDc);
    }
    if (m_canvas != nullptr)
        DeleteObject(m_canvas);
    m_canvasDc = nullptr;
    m_canvasDcOld = nullptr;
    m_canvas = nullptr;
    m_canvasBits = nullptr;
}

void CLayeredPresenter::PresentAt(const RECT& rect)
{
    const int w = Width(rect), h = Height(rect);
    if (w <= 0 || h <= 0 || m_art == nullptr || !EnsureCanvas(w, h))
        return;
    RECT all = {0, 0, w, h};
    COLORREF oldBack = SetBkColor(m_canvasDc, m_windowKey);
    ExtTextOutA(m_canvasDc, 0, 0, ETO_OPAQUE, &all, nullptr, 0, nullptr);
    SetBkColor(m_canvasDc, oldBack);
    m_art->DrawSprites(m_canvasDc, &all);
    GdiFlush();
    // Drawing leaves the fourth byte 0, and a colour-keyed layered window
    // whose source says alpha 0 shows nothing at all: make it opaque.
    const size_t count = static_cast<size_t>(w) * h;
    for (size_t i = 0; i < count; ++i)
        m_canvasBits[i] |= 0xFF000000u;

    POINT to = {rect.left, rect.top};
    bool visible = IsWindowVisible(m_hwnd) != 0;
    bool sameLook = visible && m_presented != nullptr && m_presentedSize.cx == w && m_presentedSize.cy == h &&
                    memcmp(m_presented, m_canvasBits, count * sizeof(uint32_t)) == 0;
    if (sameLook) {
        // A group that only moved (a tree passing) keeps the platform's copy
        // of its pixels; the platform then need not work out its shape anew.
        if (to.x != m_presentedAt.x || to.y != m_presentedAt.y)
            UpdateLayeredWindow(m_hwnd, nullptr, &to, nullptr, nullptr, nullptr, m_windowKey, nullptr, ULW_COLORKEY);
    } else {
        // Content, place and size in one call: nothing of an old position or
        // an old frame is ever on the screen with the new one.
        SIZE size = {w, h};
        POINT from = {0, 0};
        UpdateLayeredWindow(m_hwnd, nullptr, &to, &size, m_canvasDc, &from, m_windowKey, nullptr, ULW_COLORKEY);
        KeepPresented(w, h);
    }
    m_presentedAt = to;
    if (!visible)
        SetWindowPos(m_hwnd, nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

void CLayeredPresenter::KeepPresented(int width, int height)
{
    const size_t count = static_cast<size_t>(width) * height;
    if (m_presented == nullptr || m_presentedSize.cx != width || m_presentedSize.cy != height) {
        delete[] m_presented;
        m_presented = new (std::nothrow) uint32_t[count];
        m_presentedSize.cx = m_presented != nullptr ? width : 0;
        m_presentedSize.cy = m_presented != nullptr ? height : 0;
    }
    if (m_presented != nullptr)
        memcpy(m_presented, m_canvasBits, count * sizeof(uint32_t));
}
