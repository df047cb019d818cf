/*
 * Copies bitmaps with GDI's BitBlt, opaque or with a key colour. Each function selects its bitmaps
 * into memory DCs that last only for the call, and the plain copies realize the main palette
 * first. BlitKeyed reads the key from a strip corner and hands the drawing to a CKeyedStrip that
 * is made and deleted for each call. BlitColourKeyed builds its mask itself, in scratch bitmaps
 * the caller supplies.
 */
#include "graphics/blit.h"

#include "base/gdi_scope.h"
#include "graphics/frame_bitmaps.h"
#include "graphics/keyed_strip.h"
#include "graphics/palette.h"

namespace {

// Destination AND NOT source: the image with black where the mask is set.
const DWORD kAndNotSource = 0x220326;

} // namespace

COLORREF StripKeyColour(HBITMAP strip, int keyCorner)
{
    ScopedGetDC screen;
    ScopedMemoryDC source(screen, strip);
    // Any keyCorner other than 1 reads (0, 0); for a 32 x 16 strip, keyCorner 1 reads (31, 15).
    return keyCorner == 1 ? GetPixel(source, GetBitmapWidth(strip) - 1, GetBitmapHeight(strip) - 1)
                          : GetPixel(source, 0, 0);
}

void BlitKeyed(HDC dest, const RECT* destRect, HBITMAP strip, int srcX, int srcY, int keyCorner)
{
    // The one keyed drawing there is, prepared for this draw alone.
    CKeyedStrip* keyed = CKeyedStrip::Create(strip, StripKeyColour(strip, keyCorner == 1 ? 1 : 0));
    // When the keyed strip cannot be made, nothing is drawn and nothing is reported.
    if (keyed == nullptr)
        return;
    keyed->Draw(dest, destRect, srcX, srcY);
    delete keyed;
}

void BlitKeyed(HDC dest, const RECT* destRect, HBITMAP strip, int srcX, int srcY)
{
    BlitKeyed(dest, destRect, strip, srcX, srcY, 0);
}

void BlitBitmap(HDC dest, HBITMAP bitmap, int x, int y)
{
    RealizeMainPalette();
    ScopedMemoryDC source(dest, bitmap);
    BitBlt(dest, x, y, GetBitmapWidth(bitmap), GetBitmapHeight(bitmap), source, 0, 0, SRCCOPY);
}

void BlitBitmapPart(HDC dest, HBITMAP bitmap, int x, int y, int width, int height, int srcX, int srcY)
{
    RealizeMainPalette();
    ScopedMemoryDC source(dest, bitmap);
    BitBlt(dest, x, y, width, height, source, srcX, srcY, SRCCOPY);
}

void GrabToBitmapClipped(HDC src, HBITMAP bitmap, int x, int y, int width, int height, int srcX, int srcY)
{
    RealizeMainPalette();
    ScopedMemoryDC target(src, bitmap);
    // Each clip shrinks the width or height by the overshoot and moves both origins by it: x = -3,
    // width 10, srcX 5 becomes x = 0, width 7, srcX 8.
    if (x < 0) {
        width += x;
        srcX -= x;
        x = 0;
    }
    if (y < 0) {
        height += y;
        srcY -= y;
        y = 0;
    }
    if (srcX < 0) {
        width += srcX;
        x -= srcX;
        srcX = 0;
    }
    if (srcY < 0) {
        height += srcY;
        y -= srcY;
        srcY = 0;
    }
    BitBlt(target, x, y, width, height, src, srcX, srcY, SRCCOPY);
}

void CopyBitmapPart(HBITMAP dest, int x, int y, int width, int height, HBITMAP src, int srcX, int srcY)
{
    RealizeMainPalette();
    ScopedGetDC screen;
    ScopedMemoryDC target(screen, dest);
    ScopedMemoryDC source(screen, src);
    BitBlt(target, x, y, width, height, source, srcX, srcY, SRCCOPY);
}

void BlitColourKeyed(HDC dest, HBITMAP src, HBITMAP mask, HBITMAP work, int x, int y, const RECT* srcRect,
                     COLORREF key)
{
    const int w = srcRect->right - srcRect->left;
    const int h = srcRect->bottom - srcRect->top;
    // The program palette stays in dest: the caller's scope selects it back.
    SelectPalette(dest, ProgramPalette(), FALSE);
    RealizePalette(dest);
    ScopedMemoryDC source(dest, src);
    ScopedMemoryDC maskDc(dest, mask);
    ScopedMemoryDC workDc(dest, work);
    // A copy from colour to monochrome turns pixels of the source's background colour white and
    // all others black, so the mask is set exactly where the key lies.
    SetBkColor(source, key);
    BitBlt(maskDc, 0, 0, w, h, source, srcRect->left, srcRect->top, SRCCOPY);
    BitBlt(workDc, 0, 0, w, h, source, srcRect->left, srcRect->top, SRCCOPY);
    BitBlt(workDc, 0, 0, w, h, maskDc, 0, 0, kAndNotSource);
    // SRCAND with the mask leaves dest unchanged under the key and black elsewhere; SRCPAINT then
    // ORs in work, whose key pixels are black, so only the non-key image lands.
    BitBlt(dest, x, y, w, h, maskDc, 0, 0, SRCAND);
    BitBlt(dest, x, y, w, h, workDc, 0, 0, SRCPAINT);
}
