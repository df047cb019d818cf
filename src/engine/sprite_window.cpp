#include "engine/sprite_window.h"

#include <string.h>

#include <algorithm>
#include <new>

#include "base/gdi_scope.h"
#include "base/pointer_list.h"
#include "engine/engine.h"
#include "engine/grouping.h"
#include "engine/screen_grab.h"
#include "engine/sprite.h"
#include "graphics/blit.h"
#include "graphics/frame_bitmaps.h"
#include "graphics/palette.h"

const char kSpriteClassName[] = "CHscamper";

int DisplayPresentation()
{
    ScopedGetDC screen;
    int bits = GetDeviceCaps(screen, BITSPIXEL) * GetDeviceCaps(screen, PLANES);
    if (bits > 8 && !(GetDeviceCaps(screen, RASTERCAPS) & RC_PALETTE))
        return kPresentLayered;
    return kPresentCapture;
}

namespace {

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

BOOL CALLBACK UpdateOtherWindow(HWND hwnd, LPARAM self)
{
    if (hwnd != reinterpret_cast<HWND>(self))
        UpdateWindow(hwnd);
    return TRUE;
}

CSpriteWindow* WindowOf(HWND hwnd)
{
    return reinterpret_cast<CSpriteWindow*>(GetWindowLongPtrA(hwnd, 0));
}

POINT PointOf(LPARAM lParam)
{
    POINT p = {static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam))};
    return p;
}

// Candidates for the layered window key, none of them a colour artwork uses;
// the first that the program palette does not hold either is taken.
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

CSpriteWindow::CSpriteWindow(CEngine* engine)
    : m_background(nullptr), m_canvas(nullptr), m_previous(nullptr), m_previousRect(), m_hwnd(nullptr), m_rect(), m_oldRect(), m_capRect(),
      m_engine(engine), m_inCapture(0), m_noCapture(0), m_entries(nullptr), m_entryCount(0),
      m_entryCapacity(0), m_topmost(0), m_layered(0), m_windowKey(0), m_canvasBits(nullptr),
      m_canvasDc(nullptr), m_canvasDcOld(nullptr), m_presented(nullptr), m_presentedSize(), m_presentedAt()
{
}

void CSpriteWindow::Attach(HWND hwnd)
{
    m_hwnd = hwnd;
    SetWindowLongPtrA(hwnd, 0, reinterpret_cast<LONG_PTR>(this));
}

LRESULT CSpriteWindow::OnCreate()
{
    GetWindowRect(m_hwnd, &m_rect);
    // The extended style is set before WM_CREATE: the window is the switch.
    m_layered = (GetWindowLongA(m_hwnd, GWL_EXSTYLE) & WS_EX_LAYERED) != 0;
    if (m_layered)
        m_windowKey = LayeredWindowKey();
    m_oldRect = m_rect;
    return 0;
}

CSpriteWindow::~CSpriteWindow()
{
    // The window may outlive its object; it must not reach it any more.
    if (m_hwnd != nullptr && IsWindow(m_hwnd) && WindowOf(m_hwnd) == this)
        SetWindowLongPtrA(m_hwnd, 0, 0);
    delete[] m_entries;
    delete[] m_presented;
    DropPrevious();
    if (m_background != nullptr)
        DeleteObject(m_background);
    DropCanvas();
}

RECT CSpriteWindow::SpriteRectInWindow(SpriteEntry* entry) const
{
    RECT bounds;
    entry->m_sprite->GetBounds(&bounds);
    RECT r = SpriteRect16(bounds);
    OffsetRect(&r, -m_rect.left, -m_rect.top);
    return r;
}

void CSpriteWindow::SetGroupRect(const RECT* bounds)
{
    m_oldRect = m_rect;
    m_rect = *bounds;
    for (int i = 0; i < m_entryCount; ++i) {
        RECT dst = SpriteRectInWindow(m_entries[i]);
        RECT src = {0, 0, Width(dst), Height(dst)};
        m_entries[i]->m_sprite->SetDrawRects(&src, &dst);
    }
}

void CSpriteWindow::ClearEntries()
{
    m_entryCount = 0;
}

int CSpriteWindow::AddEntry(SpriteEntry* entry)
{
    // ClearEntries keeps the array; it grows only when full.
    if (m_entryCount < m_entryCapacity) {
        m_entries[m_entryCount++] = entry;
        return 1;
    }
    if (!AppendPointer(m_entries, m_entryCount, entry))
        return 0;
    m_entryCapacity = m_entryCount;
    return 1;
}

int CSpriteWindow::Contains(SpriteEntry* entry) const
{
    for (int i = 0; i < m_entryCount; ++i)
        if (m_entries[i] == entry)
            return 1;
    return 0;
}

void CSpriteWindow::DropPrevious()
{
    if (m_previous != nullptr)
        DeleteObject(m_previous);
    m_previous = nullptr;
    SetRectEmpty(&m_previousRect);
}

void CSpriteWindow::UpdateBackground()
{
    const RECT n = m_rect;
    const RECT o = m_oldRect;
    if (m_layered || EqualRect(&n, &o))
        return;
    DropPrevious();
    RECT ov;
    // Without a saved background there is nothing to keep: everything is grabbed.
    bool has = m_background != nullptr && IntersectRect(&ov, &n, &o);
    bool sameSize = Width(n) == Width(o) && Height(n) == Height(o);
    {
        // The old background stays whole until the frame's backgrounds are
        // done: a window updated after this one may still need pixels of it.
        ScopedGetDC screen;
        m_previous = m_background;
        m_previousRect = m_capRect;
        m_background = CreateCompatibleBitmap(screen, Width(n), Height(n));
        if (m_canvas == nullptr || !sameSize) {
            if (m_canvas != nullptr)
                DeleteObject(m_canvas);
            m_canvas = CreateCompatibleBitmap(screen, Width(n), Height(n));
        }
    }
    m_capRect = n;
    if (m_background == nullptr)
        return;
    if (!has) {
        GrabScreenPart(m_background, 0, 0, Width(n), Height(n), n.left, n.top);
        return;
    }
    CopyBitmapPart(m_background, ov.left - n.left, ov.top - n.top, Width(ov), Height(ov), m_previous, ov.left - o.left,
                   ov.top - o.top);
    // The strips of the new area outside the old one; the screen inside the
    // old area still shows this window's sprites.
    int x1 = std::min(std::max(n.left, o.left), n.right);
    int x2 = std::max(std::min(n.right, o.right), n.left);
    int y1 = std::min(std::max(n.top, o.top), n.bottom);
    int y2 = std::max(std::min(n.bottom, o.bottom), n.top);
    if (x1 > n.left)
        GrabScreenPart(m_background, 0, 0, x1 - n.left, Height(n), n.left, n.top);
    if (x2 > x1 && y1 > n.top)
        GrabScreenPart(m_background, x1 - n.left, 0, x2 - x1, y1 - n.top, x1, n.top);
    if (n.right > x2)
        GrabScreenPart(m_background, x2 - n.left, 0, n.right - x2, Height(n), x2, n.top);
    if (x2 > x1 && n.bottom > y2)
        GrabScreenPart(m_background, x1 - n.left, y2 - n.top, x2 - x1, n.bottom - y2, x1, y2);
}

void CSpriteWindow::TakeBackgroundFrom(CSpriteWindow* other)
{
    if (other == this || other == nullptr || m_background == nullptr || m_layered)
        return;
    // What the other window held when this frame began: the screen there
    // still shows its old sprites.
    HBITMAP source = other->m_previous != nullptr ? other->m_previous : other->m_background;
    const RECT& area = other->m_previous != nullptr ? other->m_previousRect : other->m_capRect;
    RECT r;
    if (source == nullptr || !IntersectRect(&r, &m_rect, &area))
        return;
    CopyBitmapPart(m_background, r.left - m_rect.left, r.top - m_rect.top, Width(r), Height(r), source,
                   r.left - area.left, r.top - area.top);
}

void CSpriteWindow::Park()
{
    // The size stays; the platform repaints what lay beneath.
    if (m_hwnd != nullptr && IsWindowVisible(m_hwnd))
        SetWindowPos(m_hwnd, nullptr, -1, -1, 1, 1, SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOSIZE);
    // Even a window that was never shown gives no background to the others.
    SetRect(&m_rect, -1, -1, 0, 0);
    m_capRect = m_rect;
}

void CSpriteWindow::Present()
{
    if (m_hwnd == nullptr || m_engine == nullptr)
        return;
    if (m_layered) {
        PresentLayered();
        return;
    }
    if (!EqualRect(&m_rect, &m_oldRect)) {
        if (!IsWindowVisible(m_hwnd) && m_rect.left == m_oldRect.left && m_rect.top == m_oldRect.top)
            return;
        RECT u;
        UnionRect(&u, &m_oldRect, &m_rect);
        bool oldOffScreen = m_oldRect.right <= 0 || m_oldRect.bottom <= 0 ||
                            m_oldRect.left >= m_engine->m_displayWidth || m_oldRect.top >= m_engine->m_displayHeight;
        if (oldOffScreen)
            u = m_rect;
        SetWindowPos(m_hwnd, nullptr, m_rect.left, m_rect.top, Width(m_rect), Height(m_rect),
                     SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        // The curtain: the hidden main window slides over the whole area and
        // away, so that the windows beneath repaint where the sprites were.
        HWND curtain = m_engine->MainWindow();
        if (curtain != nullptr) {
            SetWindowPos(curtain, m_hwnd, u.left, u.top, Width(u), Height(u), SWP_NOACTIVATE | SWP_SHOWWINDOW);
            MoveWindow(curtain, -1 - Width(u), -1 - Height(u), Width(u), Height(u), TRUE);
        }
    }
    // Nothing pending: the saved background is still true and is reused.
    if (!GetUpdateRect(m_hwnd, nullptr, FALSE))
        m_noCapture = 1;
    InvalidateRect(m_hwnd, nullptr, FALSE);
    UpdateWindow(m_hwnd);
    m_noCapture = 0;
}

void CSpriteWindow::Repaint()
{
    if (m_hwnd == nullptr)
        return;
    if (m_layered) {
        // A parked window shows nothing and has nothing to repaint.
        if (IsWindowVisible(m_hwnd))
            PresentLayered();
        return;
    }
    InvalidateRect(m_hwnd, nullptr, FALSE);
    UpdateWindow(m_hwnd);
}

void CSpriteWindow::SetTopmost(int on)
{
    if (m_hwnd == nullptr || on == m_topmost)
        return;
    m_topmost = on;
    SetWindowPos(m_hwnd, on ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

SpriteEntry* CSpriteWindow::HitTest(int x, int y)
{
    POINT p = {x, y};
    for (int i = m_entryCount - 1; i >= 0; --i) {
        RECT r = SpriteRectInWindow(m_entries[i]);
        if (PtInRect(&r, p))
            return m_entries[i];
    }
    return nullptr;
}

void CSpriteWindow::OpenCardAt(int x, int y)
{
    SpriteEntry* entry = HitTest(x, y);
    if (entry != nullptr && m_engine != nullptr)
        m_engine->OpenCardFor(entry->m_sprite);
}

void CSpriteWindow::Forward(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    CSprite* capture = m_engine != nullptr ? m_engine->CaptureSprite() : nullptr;
    if (capture != nullptr) {
        capture->OnMouse(hwnd, message, wParam, lParam);
        return;
    }
    POINT p = PointOf(lParam);
    SpriteEntry* entry = HitTest(p.x, p.y);
    if (entry != nullptr)
        entry->m_sprite->OnMouse(hwnd, message, wParam, lParam);
}

void CSpriteWindow::CaptureFresh()
{
    m_inCapture = 1;
    RECT r;
    GetWindowRect(m_hwnd, &r);
    int w = Width(r), h = Height(r);
    // Out of sight, the windows beneath show what lies behind this one.
    MoveWindow(m_hwnd, -1 - w, -1 - h, w, h, TRUE);
    EnumWindows(UpdateOtherWindow, reinterpret_cast<LPARAM>(m_hwnd));
    // Programs outside this one repaint in their own time. The canvas is
    // not filled here: Compose resets it from the background anyway.
    if (m_background != nullptr)
        GrabSettled(m_background, r.left, r.top);
    MoveWindow(m_hwnd, r.left, r.top, w, h, FALSE);
    InvalidateRect(m_hwnd, nullptr, FALSE);
    m_inCapture = 0;
}

int CSpriteWindow::EnsureLayeredCanvas(int width, int height)
{
    if (m_canvas != nullptr && m_canvasDc != nullptr && GetBitmapWidth(m_canvas) == width &&
        GetBitmapHeight(m_canvas) == height)
        return 1;
    DropCanvas();
    // 32 bits like the strips' device bitmaps, so that keyed drawing stays on
    // the platform's fast same-format paths.
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = width;
    bi.bmiHeader.biHeight = -height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    m_canvas = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    m_canvasDc = CreateCompatibleDC(nullptr);
    if (m_canvas == nullptr || bits == nullptr || m_canvasDc == nullptr) {
        DropCanvas();
        return 0;
    }
    m_canvasDcOld = SelectObject(m_canvasDc, m_canvas);
    m_canvasBits = static_cast<uint32_t*>(bits);
    return 1;
}

void CSpriteWindow::DropCanvas()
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

void CSpriteWindow::PresentLayered()
{
    const int w = Width(m_rect), h = Height(m_rect);
    if (w <= 0 || h <= 0 || !EnsureLayeredCanvas(w, h))
        return;
    RECT all = {0, 0, w, h};
    COLORREF oldBack = SetBkColor(m_canvasDc, m_windowKey);
    ExtTextOutA(m_canvasDc, 0, 0, ETO_OPAQUE, &all, nullptr, 0, nullptr);
    SetBkColor(m_canvasDc, oldBack);
    DrawSprites(m_canvasDc, &all);
    GdiFlush();
    // Drawing leaves the fourth byte 0, and a colour-keyed layered window
    // whose source says alpha 0 shows nothing at all: make it opaque.
    const size_t count = static_cast<size_t>(w) * h;
    for (size_t i = 0; i < count; ++i)
        m_canvasBits[i] |= 0xFF000000u;

    POINT to = {m_rect.left, m_rect.top};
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

void CSpriteWindow::KeepPresented(int width, int height)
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

void CSpriteWindow::Paint()
{
    if (m_layered) {
        // The platform keeps what UpdateLayeredWindow gave it; nothing to draw.
        ValidateRect(m_hwnd, nullptr);
        return;
    }
    if (!m_inCapture && !m_noCapture)
        CaptureFresh();
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(m_hwnd, &ps);
    if (dc != nullptr)
        Compose(dc, &ps.rcPaint);
    EndPaint(m_hwnd, &ps);
}

void CSpriteWindow::Compose(HDC dc, const RECT* paint)
{
    if (m_background == nullptr || m_canvas == nullptr)
        return;
    RECT client;
    GetClientRect(m_hwnd, &client);
    RealizeMainPalette();
    CopyBitmapPart(m_canvas, 0, 0, GetBitmapWidth(m_canvas), GetBitmapHeight(m_canvas), m_background, 0, 0);
    {
        ScopedMemoryDC canvas(dc, m_canvas);
        DrawSprites(canvas, paint);
    }
    BlitBitmapPart(dc, m_canvas, paint->left, paint->top, Width(client) - paint->left, Height(client) - paint->top,
                   paint->left, paint->top);
}

void CSpriteWindow::DrawSprites(HDC canvas, const RECT* paint)
{
    ScopedGdiObject<HRGN> clip(CreateRectRgn(0, 0, 1, 1));
    for (int i = 0; i < m_entryCount; ++i) {
        RECT r = SpriteRectInWindow(m_entries[i]);
        SetRectRgn(clip, r.left, r.top, r.right, r.bottom);
        SelectClipRgn(canvas, clip);
        m_entries[i]->m_sprite->Draw(canvas, paint);
    }
    SelectClipRgn(canvas, nullptr);
}

LRESULT CSpriteWindow::OnPaint()
{
    Paint();
    return 0;
}

LRESULT CSpriteWindow::OnRealizePalette()
{
    return RealizeForPaletteMessage(m_hwnd);
}

LRESULT CSpriteWindow::OnPaletteChanged(HWND changer)
{
    return RealizeForPaletteChange(m_hwnd, changer);
}

LRESULT CSpriteWindow::OnDestroy()
{
    // The engine keeps the object; it must not use the dead handle.
    SetWindowLongPtrA(m_hwnd, 0, 0);
    m_hwnd = nullptr;
    return 0;
}

LRESULT CSpriteWindow::OnHitTest(LPARAM lParam)
{
    // A layered window is see-through where it shows its key: the platform
    // passes clicks there to whatever lies beneath, and so does the window
    // itself when the platform asks, so that no input path reaches a sprite
    // through a transparent pixel.
    if (m_layered && m_presented != nullptr) {
        POINT p = PointOf(lParam);
        int x = p.x - m_presentedAt.x, y = p.y - m_presentedAt.y;
        if (x >= 0 && y >= 0 && x < m_presentedSize.cx && y < m_presentedSize.cy) {
            uint32_t key = 0xFF000000u | (GetRValue(m_windowKey) << 16) | (GetGValue(m_windowKey) << 8) |
                           GetBValue(m_windowKey);
            if (m_presented[static_cast<size_t>(y) * m_presentedSize.cx + x] == key)
                return HTTRANSPARENT;
        }
    }
    return DefWindowProcA(m_hwnd, WM_NCHITTEST, 0, lParam);
}

LRESULT CSpriteWindow::OnRightClick(LPARAM lParam)
{
    POINT p = PointOf(lParam);
    OpenCardAt(p.x, p.y);
    return 0;
}

LRESULT CSpriteWindow::OnInput(UINT message, WPARAM wParam, LPARAM lParam)
{
    Forward(m_hwnd, message, wParam, lParam);
    return 0;
}

ATOM RegisterSpriteWindowClass(HINSTANCE module)
{
    WNDCLASSA wc = {};
    wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = SpriteWndProc;
    wc.cbWndExtra = sizeof(LONG_PTR);
    wc.hInstance = module;
    wc.hIcon = LoadIconA(module, MAKEINTRESOURCEA(100));
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    wc.lpszClassName = kSpriteClassName;
    return RegisterClassA(&wc);
}

CSpriteWindow* CreateSpriteWindow(CEngine* engine, int x, int y, int width, int height)
{
    // The engine owns the object; the window reaches it from WM_NCCREATE on.
    CSpriteWindow* self = new (std::nothrow) CSpriteWindow(engine);
    if (self == nullptr)
        return nullptr;
    DWORD exStyle = engine->m_presentation == kPresentLayered ? WS_EX_LAYERED | WS_EX_TOOLWINDOW : 0;
    HWND hwnd = CreateWindowExA(exStyle, kSpriteClassName, "", WS_POPUP, x, y, width, height, engine->MainWindow(),
                                nullptr, engine->Module(), self);
    if (hwnd == nullptr) {
        delete self;
        return nullptr;
    }
    return self;
}

LRESULT CALLBACK SpriteWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        CSpriteWindow* created = static_cast<CSpriteWindow*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
        if (created == nullptr)
            return FALSE; // no object, no window
        created->Attach(hwnd);
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
    CSpriteWindow* self = WindowOf(hwnd);
    if (self == nullptr)
        return DefWindowProcA(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_CREATE:
        return self->OnCreate();
    case WM_DESTROY:
        return self->OnDestroy();
    case WM_PAINT:
        return self->OnPaint();
    case WM_RBUTTONDOWN:
    case WM_CLOSE: // a close request is a right click; the window stays
        return self->OnRightClick(lParam);
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_KEYDOWN:
        return self->OnInput(message, wParam, lParam);
    case WM_WINDOWPOSCHANGING:
        return 0;
    case WM_NCHITTEST:
        return self->OnHitTest(lParam);
    case WM_QUERYNEWPALETTE:
        return self->OnRealizePalette();
    case WM_PALETTECHANGED:
        return self->OnPaletteChanged(reinterpret_cast<HWND>(wParam));
    default:
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}
