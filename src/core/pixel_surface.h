// A plain 32-bit picture in memory: the pixels a platform without device
// bitmaps (the browser) composes a frame in. Each pixel is four bytes in
// memory order red, green, blue, alpha, the order a canvas's image data
// takes; alpha 0 is see-through.
#pragma once
#include <stddef.h>
#include <stdint.h>

#include "core/heap_array.h"
#include "core/strip_keying.h"

// One pixel as a little-endian 32-bit value: 0xAABBGGRR.
inline uint32_t OpaquePixel(uint8_t red, uint8_t green, uint8_t blue)
{
    return 0xFF000000u | static_cast<uint32_t>(blue) << 16 | static_cast<uint32_t>(green) << 8 | red;
}

enum { kClearPixel = 0 };


class CPixelSurface {
public:
    CPixelSurface();
    ~CPixelSurface();
    CPixelSurface(const CPixelSurface&) = delete;
    CPixelSurface& operator=(const CPixelSurface&) = delete;

    // Makes the surface width x height, every pixel clear. False (and an
    // empty surface) when the size is not positive or the memory is not there.
    bool Resize(int width, int height);

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    uint32_t* Pixels() { return m_pixels.Data(); }
    const uint32_t* Pixels() const { return m_pixels.Data(); }
    // The pixel at (x, y); kClearPixel outside the surface.
    uint32_t At(int x, int y) const;

    // Fills the part of the rectangle (right and bottom exclusive) that lies
    // on the surface.
    void Fill(int left, int top, int right, int bottom, uint32_t pixel);

    // Copies the width x height area at (srcX, srcY) of strip to (x, y),
    // clipped to both surfaces; keyed pixels keep
    // what is here.
    void DrawStrip(const CPixelSurface& strip, int x, int y, int width, int height, int srcX, int srcY,
                   StripKeying keying);

    // Writes this surface enlarged by scale (each pixel a scale x scale block)
    // into target at (x, y), clipped to target.
    void EnlargeInto(CPixelSurface& target, int x, int y, int scale) const;
    // Enlarges only the part (right and bottom exclusive) of this surface
    // into target, the surface's (0, 0) at the target's (0, 0); each end
    // clipped to its surface. What a frame changed, and no more.
    void EnlargePartInto(CPixelSurface& target, int left, int top, int right, int bottom, int scale) const;

private:
    CHeapArray<uint32_t> m_pixels;
    int m_width;
    int m_height;
};
