/*
 * Gives a layered window its sprite group's pixels once, on the first Present with a non-empty
 * rect; later Presents only move the window or show it. Attach must come before Present, which
 * returns at once until a window and art are set. Each UpdateLayeredWindow or SetWindowPos call
 * adds one to the static s_moves counter, which all instances share.
 */
#include "floor_presenter.h"

#include <new>

#include "graphics/frame_bitmaps.h"

// Starts at zero for the process; every floor presenter adds to this one count.
long CFloorPresenter::s_moves = 0;

namespace {

// A colour the show's pictures do not use, as the layered windows' key.
const COLORREF kKey = RGB(255, 0, 254);

} // namespace

CFloorPresenter::~CFloorPresenter() = default;

void CFloorPresenter::Attach(HWND hwnd, CSpriteArt* art)
{
    m_hwnd = hwnd;
    m_art = art;
}

void CFloorPresenter::GiveFirstPicture(const RECT& rect)
{
    const int w = rect.right - rect.left, h = rect.bottom - rect.top;
    uint32_t* pixels = nullptr;
    HBITMAP canvas = CreateCanvas32(w, h, &pixels);
    HDC dc = CreateCompatibleDC(nullptr);
    if (canvas != nullptr && dc != nullptr) {
        HGDIOBJ old = SelectObject(dc, canvas);
        RECT all = {0, 0, w, h};
        SetBkColor(dc, kKey);
        // ETO_OPAQUE with no text fills the whole canvas with the key colour, so any pixel no
        // sprite covers is dropped by ULW_COLORKEY.
        ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &all, nullptr, 0, nullptr);
        m_art->DrawSprites(dc, &all);
        GdiFlush();
        // Sets every pixel's alpha byte to opaque after the sprites are drawn; the GdiFlush before
        // it makes sure batched drawing has reached the pixels first.
        for (size_t i = 0; i < static_cast<size_t>(w) * h; ++i)
            pixels[i] |= 0xFF000000u;
        POINT to = {rect.left, rect.top}, from = {0, 0};
        SIZE size = {w, h};
        UpdateLayeredWindow(m_hwnd, nullptr, &to, &size, dc, &from, kKey, nullptr, ULW_COLORKEY);
        ++s_moves;
        m_at = to;
        m_pictured = true;
        SelectObject(dc, old);
    }
    if (dc != nullptr)
        DeleteDC(dc);
    if (canvas != nullptr)
        DeleteObject(canvas);
}

void CFloorPresenter::Present(const RECT& rect, const RECT&)
{
    if (m_hwnd == nullptr || m_art == nullptr || rect.right <= rect.left || rect.bottom <= rect.top)
        return;
    if (!m_pictured) {
        GiveFirstPicture(rect);
    } else if (rect.left != m_at.x || rect.top != m_at.y) {
        POINT to = {rect.left, rect.top};
        UpdateLayeredWindow(m_hwnd, nullptr, &to, nullptr, nullptr, nullptr, kKey, nullptr, ULW_COLORKEY);
        ++s_moves;
        m_at = to;
    }
    // Shows the window the first time it is found hidden, and counts that call too.
    if (!IsWindowVisible(m_hwnd)) {
        SetWindowPos(m_hwnd, nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        ++s_moves;
    }
}

void CFloorPresenter::Paint()
{
    if (m_hwnd != nullptr)
        ValidateRect(m_hwnd, nullptr);
}

CPresenter* MakeFloorPresenter(const PresenterSetting&)
{
    return new (std::nothrow) CFloorPresenter();
}
