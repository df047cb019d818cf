/*
 * Gives each group of sprites a borderless popup window and links that window to a CSpriteWindow
 * object through the window's extra slot. CreateSpriteWindow passes the object through
 * lpCreateParams, and SpriteWndProc attaches it on WM_NCCREATE. After that, SpriteWndProc sends
 * each message to an On handler, which either forwards it to the presenter or turns it into a call
 * on the host. Each frame, SetGroupRect must run before Present, because SetGroupRect stores the
 * previous window rectangle as m_oldRect for the presenter. The entry list is kept in drawing
 * order, and it serves both painting and hit testing.
 */
#include "engine/sprite_window.h"

#include <new>

#include "base/gdi_scope.h"
#include "base/rect_size.h"
#include "core/resource_ids.h"
#include "engine/sprite_rect.h"
#include "engine/show_monitor.h"
#include "stage/sprite.h"
#include "engine/sprite_entry.h"
#include "graphics/dc_canvas.h"
#include "graphics/palette.h"

const char kSpriteClassName[] = "CHscamper";

namespace {


CSpriteWindow* WindowOf(HWND hwnd)
{
    // Slot 0 is the one LONG_PTR that RegisterSpriteWindowClass reserves through cbWndExtra; it
    // reads as null before Attach and after OnDestroy.
    return reinterpret_cast<CSpriteWindow*>(GetWindowLongPtrA(hwnd, 0));
}

POINT PointOf(LPARAM lParam)
{
    // The casts to int16_t sign-extend each half, so a point left of or above the client origin
    // stays negative: a low word of 0xFFFF gives x = -1, not 65535.
    POINT p = {static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam))};
    return p;
}

StageRect StageRectOf(const RECT& r)
{
    return MakeStageRect(r.left, r.top, r.right, r.bottom);
}

SpriteMouse SpriteMouseOf(UINT message)
{
    switch (message) {
    case WM_LBUTTONDOWN: return kMouseLeftDown;
    case WM_LBUTTONUP: return kMouseLeftUp;
    case WM_LBUTTONDBLCLK: return kMouseLeftDouble;
    case WM_KEYDOWN: return kMouseKey;
    default: return kMouseMove;
    }
}

} // namespace

CSpriteWindow::CSpriteWindow(CSpriteWindowHost* host, CPresenter* presenter)
    : m_host(host), m_presenter(presenter), m_hwnd(nullptr), m_stageRect(), m_rect(), m_oldRect(), m_entries(),
      m_entryCount(0), m_changed(), m_changedCount(0)
{
}

CSpriteWindow::~CSpriteWindow()
{
    // The window may outlive its object; it must not reach it any more.
    if (m_hwnd != nullptr && IsWindow(m_hwnd) && WindowOf(m_hwnd) == this)
        SetWindowLongPtrA(m_hwnd, 0, 0);
    delete m_presenter;
}

void CSpriteWindow::Attach(HWND hwnd)
{
    m_hwnd = hwnd;
    // The slot is set before the presenter attaches, so every message after WM_NCCREATE, WM_CREATE
    // included, finds the object.
    SetWindowLongPtrA(hwnd, 0, reinterpret_cast<LONG_PTR>(this));
    if (m_presenter != nullptr)
        m_presenter->Attach(hwnd, this);
}

LRESULT CSpriteWindow::OnCreate()
{
    // Until the first SetGroupRect, all three rectangles hold the window's screen rectangle from
    // its creation.
    GetWindowRect(m_hwnd, &m_rect);
    m_oldRect = m_rect;
    m_stageRect = m_rect;
    return 0;
}

const StagePlace& CSpriteWindow::Place() const
{
    // Without a host, the work area spans the whole 16-bit coordinate range at scale 1 with origin
    // (0,0), so StageToWindow clips almost nothing.
    static const StagePlace kOneToOne = {{-32768, -32768, 32767, 32767}, 1, {0, 0}, {0, 0}};
    return m_host != nullptr ? m_host->Place() : kOneToOne;
}

RECT CSpriteWindow::SpriteRectInStage(SpriteEntry* entry) const
{
    StageRect bounds;
    entry->m_sprite->GetBounds(&bounds);
    RECT r = SpriteRect16(bounds);
    // Shifting by the group's top-left puts the group's corner at (0,0): a sprite at stage (70,40)
    // in a group at (50,30) lands at (20,10).
    OffsetRect(&r, -m_stageRect.left, -m_stageRect.top);
    return r;
}

void CSpriteWindow::SetGroupRect(const RECT* bounds)
{
    m_oldRect = m_rect;
    m_stageRect = *bounds;
    m_rect = StageToWindow(Place(), m_stageRect);
    for (int i = 0; i < m_entryCount; ++i) {
        // Each sprite draws its full size from its own (0,0) into its place in the group's canvas,
        // for example src (0,0,16,16) into dst (20,10,36,26).
        const StageRect dst = StageRectOf(SpriteRectInStage(m_entries[i]));
        const StageRect src = {0, 0, StageRectWidth(dst), StageRectHeight(dst)};
        m_entries[i]->m_sprite->SetDrawRects(&src, &dst);
    }
}

void CSpriteWindow::MarkChanged(const RECT& stage)
{
    RECT part;
    if (!IntersectRect(&part, &stage, &m_stageRect))
        return;
    OffsetRect(&part, -m_stageRect.left, -m_stageRect.top);
    // For example, with both the group and the part at (0,0,320,240) and more parts than the array
    // holds, each extra part is unioned into the last slot, so that slot can grow to cover the
    // whole group.
    if (m_changedCount < kMostChangedParts)
        m_changed[m_changedCount++] = part;
    else
        UnionRect(&m_changed[kMostChangedParts - 1], &m_changed[kMostChangedParts - 1], &part);
}

ArtPlacement CSpriteWindow::Placement() const
{
    const StagePlace& place = Place();
    // The offset is where the group's top-left lands relative to the window's top-left. It is
    // nonzero when the work area clipped the window: if the stage maps to device x = -40 and the
    // clipped window starts at 0, the offset is -40.
    RECT mapped = StageToDevice(place, m_stageRect);
    ArtPlacement p = {place.m_scale,
                      {mapped.left - m_rect.left, mapped.top - m_rect.top},
                      {RectWidth(m_stageRect), RectHeight(m_stageRect)}};
    return p;
}

void CSpriteWindow::ClearEntries()
{
    m_entryCount = 0;
}

int CSpriteWindow::AddEntry(SpriteEntry* entry)
{
    // ClearEntries keeps the room; it grows only when full.
    const size_t room = m_entries.Room();
    // The capacity grows from 0 to 8, then 16, and so on. When Reserve fails, the entry is not
    // added and the method returns 0.
    if (static_cast<size_t>(m_entryCount) == room && !m_entries.Reserve(room == 0 ? 8 : 2 * room))
        return 0;
    m_entries[static_cast<size_t>(m_entryCount++)] = entry;
    return 1;
}

int CSpriteWindow::Contains(SpriteEntry* entry) const
{
    for (int i = 0; i < m_entryCount; ++i)
        if (m_entries[i] == entry)
            return 1;
    return 0;
}

void CSpriteWindow::Park()
{
    // The size stays; the platform repaints what lay beneath.
    if (m_hwnd != nullptr && IsWindowVisible(m_hwnd))
        SetWindowPos(m_hwnd, nullptr, -1, -1, 1, 1, SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOSIZE);
    // The one-pixel rectangle at (-1,-1) is not empty, so this state differs from the empty
    // rectangle that Present handles.
    SetRect(&m_rect, -1, -1, 0, 0);
    m_stageRect = m_rect;
    if (m_presenter != nullptr)
        m_presenter->Park();
}

void CSpriteWindow::Present()
{
    if (m_hwnd == nullptr || m_presenter == nullptr)
        return;
    if (IsRectEmpty(&m_rect)) {
        // The group is beyond the work area's edge: the window keeps its
        // sprites (they come back in) but shows nothing.
        if (IsWindowVisible(m_hwnd))
            SetWindowPos(m_hwnd, nullptr, 0, 0, 0, 0,
                         SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOSIZE | SWP_NOMOVE);
        m_presenter->Park();
        return;
    }
    // m_oldRect holds the rectangle from before the last SetGroupRect, so the presenter gets both
    // the new and the previous place.
    m_presenter->Present(m_rect, m_oldRect);
}

void CSpriteWindow::Repaint()
{
    if (m_hwnd != nullptr && m_presenter != nullptr)
        m_presenter->Repaint(m_rect);
}

void CSpriteWindow::Refresh()
{
    if (m_hwnd != nullptr && m_presenter != nullptr)
        m_presenter->Refresh(m_rect);
}

SpriteEntry* CSpriteWindow::HitTest(int x, int y)
{
    POINT device = {m_rect.left + x, m_rect.top + y};
    // This maps client to device, device to stage, then stage to group. With window left 100,
    // client x 10, origin 0 and scale 2: device 110, stage 55, and 5 after subtracting a group
    // left of 50.
    POINT p = DeviceToStage(Place(), device);
    p.x -= m_stageRect.left;
    p.y -= m_stageRect.top;
    // Walks from the last entry down, because later entries are drawn on top and so win the hit.
    for (int i = m_entryCount - 1; i >= 0; --i) {
        RECT r = SpriteRectInStage(m_entries[i]);
        if (PtInRect(&r, p))
            return m_entries[i];
    }
    return nullptr;
}

void CSpriteWindow::DrawSprites(HDC canvas, const RECT* paint)
{
    // Clipping in logical coordinates, so that a presenter may move the
    // canvas's origin; the text is drawn here only when nothing is enlarged.
    const bool writeHere = Place().m_scale == 1;
    const StagePoint noOffset = {0, 0};
    CDcCanvas dcCanvas(canvas);
    const StageRect paintArea = paint != nullptr ? StageRectOf(*paint) : StageRect();
    for (int i = 0; i < m_entryCount; ++i) {
        RECT r = SpriteRectInStage(m_entries[i]);
        if (paint != nullptr && !IntersectRect(&r, &r, paint))
            continue;
        // SaveDC and RestoreDC around each sprite keep one sprite's clip from narrowing the clip
        // of the next.
        int saved = SaveDC(canvas);
        IntersectClipRect(canvas, r.left, r.top, r.right, r.bottom);
        m_entries[i]->m_sprite->Draw(&dcCanvas, paint != nullptr ? &paintArea : nullptr);
        if (writeHere)
            m_entries[i]->m_sprite->DrawWriting(&dcCanvas, 1, noOffset);
        RestoreDC(canvas, saved);
    }
}

bool CSpriteWindow::DrawFine(HDC canvas, const ArtPlacement& placement)
{
    const int k = placement.m_scale;
    const StagePoint offset = {placement.m_offset.x, placement.m_offset.y};
    CDcCanvas dcCanvas(canvas);
    bool drew = false;
    for (int i = 0; i < m_entryCount; ++i) {
        RECT r = SpriteRectInStage(m_entries[i]);
        int saved = SaveDC(canvas);
        // The clip is the sprite's stage rectangle scaled and shifted: left 10 at k = 2 with
        // offset 5 gives device x = 25.
        IntersectClipRect(canvas, placement.m_offset.x + r.left * k, placement.m_offset.y + r.top * k,
                          placement.m_offset.x + r.right * k, placement.m_offset.y + r.bottom * k);
        // The result is true when any sprite drew writing.
        drew |= m_entries[i]->m_sprite->DrawWriting(&dcCanvas, k, offset);
        RestoreDC(canvas, saved);
    }
    return drew;
}

LRESULT CSpriteWindow::OnPaint()
{
    if (m_presenter != nullptr)
        m_presenter->Paint();
    else
        ValidateRect(m_hwnd, nullptr);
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

LRESULT CSpriteWindow::OnDisplayChange()
{
    if (m_host != nullptr)
        m_host->DisplayChanged();
    return 0;
}

LRESULT CSpriteWindow::OnDestroy()
{
    // The engine keeps the object; it must not use the dead handle.
    SetWindowLongPtrA(m_hwnd, 0, 0);
    m_hwnd = nullptr;
    if (m_presenter != nullptr)
        m_presenter->Attach(nullptr, this);
    return 0;
}

LRESULT CSpriteWindow::OnHitTest(LPARAM lParam)
{
    if (m_presenter != nullptr && m_presenter->IsTransparentAt(PointOf(lParam)))
        return HTTRANSPARENT;
    return DefWindowProcA(m_hwnd, WM_NCHITTEST, 0, lParam);
}

CSprite* CSpriteWindow::SpriteUnder(LPARAM lParam)
{
    POINT p = PointOf(lParam);
    if (m_host == nullptr) {
        SpriteEntry* entry = HitTest(p.x, p.y);
        return entry != nullptr ? entry->m_sprite : nullptr;
    }
    // A click goes to the window that stood at its point when the button
    // went down, but its point is told from where the window stands when the
    // message is read. On a busy machine a frame may regroup the sprites in
    // between, and the sprite clicked may by then show in another window:
    // the screen point finds it wherever it is.
    ClientToScreen(m_hwnd, &p);
    return m_host->ShownSpriteAt(p);
}

LRESULT CSpriteWindow::OnRightClick(LPARAM lParam)
{
    CSprite* sprite = SpriteUnder(lParam);
    if (sprite != nullptr && m_host != nullptr)
        m_host->OpenCardFor(sprite);
    return 0;
}

LRESULT CSpriteWindow::OnInput(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A captor takes the message even when the pointer is over another sprite or over no sprite.
    CSprite* target = m_host != nullptr ? m_host->MouseCaptor() : nullptr;
    if (target == nullptr)
        target = SpriteUnder(lParam);
    // A click the sprite takes as a right click comes back as one, after
    // this message: the card then opens from its own message.
    if (target != nullptr && target->OnMouse(SpriteMouseOf(message)) == kMouseAsRightClick)
        PostMessageA(m_hwnd, WM_RBUTTONDOWN, wParam, lParam);
    return 0;
}

ATOM RegisterSpriteWindowClass(HINSTANCE module)
{
    WNDCLASSA wc = {};
    // CS_DBLCLKS is needed for WM_LBUTTONDBLCLK to arrive at all.
    wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = SpriteWndProc;
    wc.cbWndExtra = sizeof(LONG_PTR);
    wc.hInstance = module;
    wc.hIcon = LoadIconA(module, MAKEINTRESOURCEA(IDI_FESTLING));
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    // The null brush keeps the system from erasing the background, so only the presenter puts
    // pixels on the window.
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    wc.lpszClassName = kSpriteClassName;
    return RegisterClassA(&wc);
}

CSpriteWindow* CreateSpriteWindow(HINSTANCE module, HWND owner, CSpriteWindowHost* host, CPresenter* presenter,
                                  const RECT& place)
{
    if (presenter == nullptr)
        return nullptr;
    // The object owns the presenter; the window reaches the object from WM_NCCREATE on.
    CSpriteWindow* self = new (std::nothrow) CSpriteWindow(host, presenter);
    if (self == nullptr) {
        delete presenter;
        return nullptr;
    }
    HWND hwnd = CreateWindowExA(presenter->ExtendedStyle(), kSpriteClassName, "", WS_POPUP, place.left, place.top,
                                RectWidth(place), RectHeight(place), owner, nullptr, module, self);
    if (hwnd == nullptr) {
        // Deleting the object also deletes the presenter through the destructor, so the presenter
        // is freed on every failure path.
        delete self;
        return nullptr;
    }
    return self;
}

LRESULT CALLBACK SpriteWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        CSpriteWindow* created = static_cast<CSpriteWindow*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
        // Returning FALSE from WM_NCCREATE makes CreateWindowExA fail and return null.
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
    // A DPI change is handled like a display change: both go to the host's DisplayChanged.
    case kDpiChangedMessage:
    case WM_DISPLAYCHANGE:
        return self->OnDisplayChange();
    case WM_QUERYNEWPALETTE:
        return self->OnRealizePalette();
    case WM_PALETTECHANGED:
        return self->OnPaletteChanged(reinterpret_cast<HWND>(wParam));
    default:
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}
