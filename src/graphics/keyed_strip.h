// A frame strip prepared once for transparent drawing: a monochrome mask of
// its key-coloured pixels and an ink copy of the strip that is black there.
// A draw is then two raster operations on the destination, with no scratch
// bitmap and nothing written into the strip.
#pragma once
#include <windows.h>

#include "base/bitmap_dc.h"

class CKeyedStrip {
public:
    // Prepares strip (which stays the caller's) for key; null when the mask,
    // the ink or their DCs cannot be made.
    static CKeyedStrip* Create(HBITMAP strip, COLORREF key);
    ~CKeyedStrip() = default;
    CKeyedStrip(const CKeyedStrip&) = delete;
    CKeyedStrip& operator=(const CKeyedStrip&) = delete;

    // Draws the destRect-sized area at (srcX, srcY) of the strip at destRect's
    // top-left; key-coloured pixels keep the destination.
    void Draw(HDC dest, const RECT* destRect, int srcX, int srcY) const;
    COLORREF Key() const { return m_key; }

private:
    CKeyedStrip();

    // Each bitmap stays selected into its own DC for the object's life, so a
    // draw makes no DC.
    CBitmapDc m_mask; // set where the strip holds the key
    CBitmapDc m_ink;  // the strip, black where it holds the key
    COLORREF m_key;
};
