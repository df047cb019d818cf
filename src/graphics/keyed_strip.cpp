#include "graphics/keyed_strip.h"

#include <new>

#include "base/gdi_scope.h"
#include "graphics/frame_bitmaps.h"
#include "graphics/palette.h"

namespace {

// Destination AND NOT source: black where the mask is set.
const DWORD kAndNotSource = 0x220326;

} // namespace

CKeyedStrip::CKeyedStrip() : m_key(0) {}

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
    if (!self->m_mask.Reset(CreateBitmap(w, h, 1, 1, nullptr), screen) ||
        !self->m_ink.Reset(CreateCompatibleBitmap(screen, w, h), screen)) {
        delete self;
        return nullptr;
    }
    const HDC maskDc = self->m_mask.Dc();
    const HDC inkDc = self->m_ink.Dc();
    {
        ScopedMemoryDC source(screen, strip);
        // A copy to monochrome sets exactly the pixels of the source's background colour.
        SetBkColor(source, key);
        BitBlt(maskDc, 0, 0, w, h, source, 0, 0, SRCCOPY);
        BitBlt(inkDc, 0, 0, w, h, source, 0, 0, SRCCOPY);
    }
    // The mask's set bits come in as the background colour (white, NOT: black)
    // and its clear bits as the text colour (black, NOT: all bits kept).
    SetBkColor(inkDc, RGB(255, 255, 255));
    SetTextColor(inkDc, RGB(0, 0, 0));
    BitBlt(inkDc, 0, 0, w, h, maskDc, 0, 0, kAndNotSource);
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
    BitBlt(dest, destRect->left, destRect->top, w, h, m_mask.Dc(), srcX, srcY, SRCAND);
    BitBlt(dest, destRect->left, destRect->top, w, h, m_ink.Dc(), srcX, srcY, SRCPAINT);
    SetTextColor(dest, oldText);
    SetBkColor(dest, oldBack);
}
