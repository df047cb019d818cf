#include "graphics/keyed_strip.h"

#include <new>

#include "base/gdi_scope.h"
#include "graphics/frame_bitmaps.h"
#include "graphics/palette.h"

namespace {

// Destination AND NOT source: black where the mask is set.
const DWORD kAndNotSource = 0x220326;

} // namespace

CKeyedStrip::CKeyedStrip()
    : m_mask(nullptr), m_ink(nullptr), m_maskDc(nullptr), m_inkDc(nullptr), m_maskDcOld(nullptr),
      m_inkDcOld(nullptr), m_key(0)
{
}

CKeyedStrip::~CKeyedStrip()
{
    if (m_maskDc != nullptr) {
        if (m_maskDcOld != nullptr)
            SelectObject(m_maskDc, m_maskDcOld);
        DeleteDC(m_maskDc);
    }
    if (m_inkDc != nullptr) {
        if (m_inkDcOld != nullptr)
            SelectObject(m_inkDc, m_inkDcOld);
        DeleteDC(m_inkDc);
    }
    if (m_mask != nullptr)
        DeleteObject(m_mask);
    if (m_ink != nullptr)
        DeleteObject(m_ink);
}

CKeyedStrip* CKeyedStrip::Create(HBITMAP strip, COLORREF key)
{
    const int w = GetBitmapWidth(strip);
    const int h = GetBitmapHeight(strip);
    if (strip == nullptr || w <= 0 || h <= 0)
        return nullptr;
    CKeyedStrip* self = new (std::nothrow) CKeyedStrip;
    if (self == nullptr)
        return nullptr;
    self->m_key = key;
    ScopedGetDC screen;
    self->m_mask = CreateBitmap(w, h, 1, 1, nullptr);
    self->m_ink = CreateCompatibleBitmap(screen, w, h);
    self->m_maskDc = CreateCompatibleDC(screen);
    self->m_inkDc = CreateCompatibleDC(screen);
    if (self->m_mask == nullptr || self->m_ink == nullptr || self->m_maskDc == nullptr || self->m_inkDc == nullptr) {
        delete self;
        return nullptr;
    }
    self->m_maskDcOld = SelectObject(self->m_maskDc, self->m_mask);
    self->m_inkDcOld = SelectObject(self->m_inkDc, self->m_ink);
    {
        ScopedMemoryDC source(screen, strip);
        // A copy to monochrome sets exactly the pixels of the source's background colour.
        SetBkColor(source, key);
        BitBlt(self->m_maskDc, 0, 0, w, h, source, 0, 0, SRCCOPY);
        BitBlt(self->m_inkDc, 0, 0, w, h, source, 0, 0, SRCCOPY);
    }
    // The mask's set bits come in as the background colour (white, NOT: black)
    // and its clear bits as the text colour (black, NOT: all bits kept).
    SetBkColor(self->m_inkDc, RGB(255, 255, 255));
    SetTextColor(self->m_inkDc, RGB(0, 0, 0));
    BitBlt(self->m_inkDc, 0, 0, w, h, self->m_maskDc, 0, 0, kAndNotSource);
    return self;
}

void CKeyedStrip::Draw(HDC dest, const RECT* destRect, int srcX, int srcY) const
{
    const int w = destRect->right - destRect->left;
    const int h = destRect->bottom - destRect->top;
    if (w <= 0 || h <= 0)
        return;
    // Drawing into a memory DC on a true-colour display needs no palette.
    if (GetDeviceCaps(dest, RASTERCAPS) & RC_PALETTE)
        RealizeMainPalette();
    // The mask turns white (keep) where transparent and black (clear) where
    // opaque; the ink then fills the cleared pixels and leaves the rest.
    COLORREF oldBack = SetBkColor(dest, RGB(255, 255, 255));
    COLORREF oldText = SetTextColor(dest, RGB(0, 0, 0));
    BitBlt(dest, destRect->left, destRect->top, w, h, m_maskDc, srcX, srcY, SRCAND);
    BitBlt(dest, destRect->left, destRect->top, w, h, m_inkDc, srcX, srcY, SRCPAINT);
    SetTextColor(dest, oldText);
    SetBkColor(dest, oldBack);
}
