#include "engine/backdrop_presenter.h"

#include <algorithm>

#include "base/gdi_scope.h"
#include "base/rect_size.h"
#include "engine/screen_grab.h"
#include "graphics/blit.h"
#include "graphics/canvas32.h"
#include "graphics/frame_bitmaps.h"
#include "graphics/palette.h"

namespace {

// This program's windows repaint at once. Those of other processes are only
// shown again (uncovering them asks for their repaint) and never waited
// for: a window whose program has stopped answering must not stall the show.
BOOL CALLBACK UpdateOwnWindow(HWND hwnd, LPARAM self)
{
    if (hwnd != reinterpret_cast<HWND>(self))
        UpdateWindow(hwnd);
    return TRUE;
}

} // namespace

CBackdropPresenter::CBackdropPresenter(const PresenterSetting& setting, HWND curtain)
    : m_setting(setting), m_curtain(curtain), m_hwnd(nullptr), m_art(nullptr), m_backgroundArea(), m_grabDue(false),
      m_previousArea(), m_holdsPrevious(false)
{
}

CBackdropPresenter::~CBackdropPresenter() = default;

void CBackdropPresenter::Attach(HWND hwnd, CSpriteArt* art)
{
    m_hwnd = hwnd;
    m_art = art;
}

void CBackdropPresenter::EndPrepare()
{
    // The bitmap stays, to be the background of the next move.
    m_holdsPrevious = false;
    SetRectEmpty(&m_previousArea);
}

bool CBackdropPresenter::SavedScreen(HBITMAP* bitmap, RECT* area) const
{
    // What the window held when this frame began: the screen there still
    // shows its old sprites.
    *bitmap = m_holdsPrevious ? m_previous.Get() : m_background.Get();
    *area = m_holdsPrevious ? m_previousArea : m_backgroundArea;
    return *bitmap != nullptr;
}

void CBackdropPresenter::Prepare(const RECT& rect, const RECT& oldRect)
{
    // What lay beneath was still repainting at the last refresh: grabbed
    // again now, a frame later, while the window still stands where its
    // background was saved.
    if (m_grabDue && m_hwnd != nullptr && IsWindowVisible(m_hwnd))
        GrabFresh(false);
    const RECT n = rect;
    const RECT o = oldRect;
    if (EqualRect(&n, &o))
        return;
    EndPrepare();
    RECT ov;
    // Without a saved background there is nothing to keep: everything is grabbed.
    bool has = m_background.Get() != nullptr && IntersectRect(&ov, &n, &o);
    bool sameSize = RectWidth(n) == RectWidth(o) && RectHeight(n) == RectHeight(o);
    {
        // The old background stays whole until the frame's backgrounds are
        // done: a window updated after this one may still need pixels of it.
        // The bitmap of the move before becomes the new background where it
        // has the size: a window that only moves makes no bitmap.
        ScopedGetDC screen;
        COwnedBitmap spare = static_cast<COwnedBitmap&&>(m_previous);
        m_previous = static_cast<COwnedBitmap&&>(m_background);
        m_previousArea = m_backgroundArea;
        m_holdsPrevious = m_previous.Get() != nullptr;
        if (spare.Get() != nullptr && GetBitmapWidth(spare.Get()) == RectWidth(n) &&
            GetBitmapHeight(spare.Get()) == RectHeight(n))
            m_background = static_cast<COwnedBitmap&&>(spare);
        else
            m_background.Reset(CreateCompatibleBitmap(screen, RectWidth(n), RectHeight(n)));
        if (m_canvas.Get() == nullptr || !sameSize)
            m_canvas.Reset(CreateCompatibleBitmap(screen, RectWidth(n), RectHeight(n)));
    }
    m_backgroundArea = n;
    if (m_background.Get() == nullptr)
        return;
    if (!has) {
        GrabScreenPart(m_background.Get(), 0, 0, RectWidth(n), RectHeight(n), n.left, n.top);
        return;
    }
    CopyBitmapPart(m_background.Get(), ov.left - n.left, ov.top - n.top, RectWidth(ov), RectHeight(ov), m_previous.Get(), ov.left - o.left,
                   ov.top - o.top);
    // The strips of the new area outside the old one; the screen inside the
    // old area still shows this window's sprites.
    int x1 = std::min(std::max(n.left, o.left), n.right);
    int x2 = std::max(std::min(n.right, o.right), n.left);
    int y1 = std::min(std::max(n.top, o.top), n.bottom);
    int y2 = std::max(std::min(n.bottom, o.bottom), n.top);
    if (x1 > n.left)
        GrabScreenPart(m_background.Get(), 0, 0, x1 - n.left, RectHeight(n), n.left, n.top);
    if (x2 > x1 && y1 > n.top)
        GrabScreenPart(m_background.Get(), x1 - n.left, 0, x2 - x1, y1 - n.top, x1, n.top);
    if (n.right > x2)
        GrabScreenPart(m_background.Get(), x2 - n.left, 0, n.right - x2, RectHeight(n), x2, n.top);
    if (x2 > x1 && n.bottom > y2)
        GrabScreenPart(m_background.Get(), x1 - n.left, y2 - n.top, x2 - x1, n.bottom - y2, x1, y2);
}

void CBackdropPresenter::TakeFrom(const CBackdropPresenter& other, const RECT& rect)
{
    if (&other == this || m_background.Get() == nullptr)
        return;
    HBITMAP source;
    RECT area, r;
    if (!other.SavedScreen(&source, &area) || !IntersectRect(&r, &rect, &area))
        return;
    CopyBitmapPart(m_background.Get(), r.left - rect.left, r.top - rect.top, RectWidth(r), RectHeight(r), source, r.left - area.left,
                   r.top - area.top);
}

void CBackdropPresenter::Park()
{
    m_grabDue = false;
    // Even a window that was never shown gives no background to the others.
    SetRect(&m_backgroundArea, -1, -1, 0, 0);
}

void CBackdropPresenter::Present(const RECT& rect, const RECT& oldRect)
{
    if (m_hwnd == nullptr)
        return;
    if (!EqualRect(&rect, &oldRect)) {
        RECT u;
        UnionRect(&u, &oldRect, &rect);
        bool oldOffScreen = oldRect.right <= 0 || oldRect.bottom <= 0 || oldRect.left >= m_setting.m_displayWidth ||
                            oldRect.top >= m_setting.m_displayHeight;
        if (oldOffScreen)
            u = rect;
        SetWindowPos(m_hwnd, nullptr, rect.left, rect.top, RectWidth(rect), RectHeight(rect),
                     SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        // The curtain slides over the whole area and away, so that the
        // windows beneath repaint where the sprites were.
        if (m_curtain != nullptr) {
            SetWindowPos(m_curtain, m_hwnd, u.left, u.top, RectWidth(u), RectHeight(u), SWP_NOACTIVATE | SWP_SHOWWINDOW);
            // Away again and hidden at once.
            SetWindowPos(m_curtain, nullptr, -1 - RectWidth(u), -1 - RectHeight(u), RectWidth(u), RectHeight(u),
                         SWP_NOACTIVATE | SWP_NOZORDER | SWP_HIDEWINDOW);
        }
    }
    ComposeNow();
}

void CBackdropPresenter::ComposeNow()
{
    if (m_hwnd == nullptr)
        return;
    RECT client;
    GetClientRect(m_hwnd, &client);
    {
        ScopedGetDC dc(m_hwnd);
        if (dc != nullptr)
            Compose(dc, &client);
    }
    // What the window shows is whole: a paint pending from before has nothing to add.
    ValidateRect(m_hwnd, nullptr);
}

void CBackdropPresenter::Repaint(const RECT&)
{
    ComposeNow();
}

void CBackdropPresenter::Refresh(const RECT&)
{
    if (m_hwnd == nullptr || !IsWindowVisible(m_hwnd))
        return;
    GrabFresh(true);
    ComposeNow();
}

void CBackdropPresenter::GrabFresh(bool watch)
{
    RECT r;
    GetWindowRect(m_hwnd, &r);
    int w = RectWidth(r), h = RectHeight(r);
    // Out of sight, the windows beneath show what lies behind this one.
    MoveWindow(m_hwnd, -1 - w, -1 - h, w, h, TRUE);
    EnumThreadWindows(GetCurrentThreadId(), UpdateOwnWindow, reinterpret_cast<LPARAM>(m_hwnd));
    // Programs outside this one repaint in their own time: at a refresh the
    // screen is watched a short while, and what did not settle by then is
    // grabbed once more, without watching, in the next frame. The canvas is
    // not filled here: Compose resets it from the background anyway.
    m_grabDue = false;
    if (m_background.Get() != nullptr) {
        if (watch)
            m_grabDue = !GrabSettled(m_background.Get(), r.left, r.top);
        else
            GrabScreenPart(m_background.Get(), 0, 0, w, h, r.left, r.top);
    }
    MoveWindow(m_hwnd, r.left, r.top, w, h, FALSE);
}

void CBackdropPresenter::Paint()
{
    // The saved background stays true until a refresh renews it: a paint
    // only composes.
    if (m_hwnd == nullptr)
        return;
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(m_hwnd, &ps);
    if (dc != nullptr)
        Compose(dc, &ps.rcPaint);
    EndPaint(m_hwnd, &ps);
}

void CBackdropPresenter::Compose(HDC dc, const RECT* paint)
{
    if (m_background.Get() == nullptr || m_canvas.Get() == nullptr || m_art == nullptr)
        return;
    RECT client;
    GetClientRect(m_hwnd, &client);
    RealizeMainPalette();
    CopyBitmapPart(m_canvas.Get(), 0, 0, GetBitmapWidth(m_canvas.Get()), GetBitmapHeight(m_canvas.Get()), m_background.Get(), 0, 0);
    const ArtPlacement placement = m_art->Placement();
    if (IsOneToOne(placement, RectWidth(client), RectHeight(client))) {
        ScopedMemoryDC canvas(dc, m_canvas.Get());
        m_art->DrawSprites(canvas, nullptr);
    } else {
        // Enlarged, or clipped by the work area: the group's canvas is not the window's.
        ComposeEnlarged(dc, placement, RectWidth(client), RectHeight(client));
    }
    BlitBitmapPart(dc, m_canvas.Get(), paint->left, paint->top, RectWidth(client) - paint->left, RectHeight(client) - paint->top,
                   paint->left, paint->top);
}

void CBackdropPresenter::ComposeEnlarged(HDC dc, const ArtPlacement& placement, int width, int height)
{
    // The sprites are composed in stage pixels over a key no art uses, then
    // enlarged (or only moved, at scale 1) over the saved background in a
    // 32-bit copy of it; the writing follows at the device's resolution.
    if (!m_stage.Ensure(placement.m_stageSize.cx, placement.m_stageSize.cy) || !m_device.Ensure(width, height))
        return;
    const COLORREF key = KeyColourOutsidePalette();
    m_stage.Fill(key);
    RECT all = {0, 0, m_stage.Width(), m_stage.Height()};
    m_art->DrawSprites(m_stage.Dc(), &all);
    {
        ScopedMemoryDC canvas(dc, m_canvas.Get());
        BitBlt(m_device.Dc(), 0, 0, width, height, canvas, 0, 0, SRCCOPY);
    }
    EnlargeCanvas(m_stage, placement.m_scale, placement.m_offset, &m_device, true, CanvasPixel(key));
    if (placement.m_scale > 1)
        m_art->DrawFine(m_device.Dc(), placement);
    GdiFlush();
    ScopedMemoryDC canvas(dc, m_canvas.Get());
    ScopedProgramPalette palette(canvas);
    BitBlt(canvas, 0, 0, width, height, m_device.Dc(), 0, 0, SRCCOPY);
}
