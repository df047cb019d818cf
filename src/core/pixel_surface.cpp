/*
 * Holds a width x height array of 32-bit pixels and the operations a frame is composed with:
 * filling rectangles, copying parts of frame strips with or without a key colour, and enlarging
 * the composed picture by whole pixels into a larger surface. Every drawing call clips to the
 * surfaces it touches, so callers may pass places partly or wholly outside, and an empty surface
 * draws nothing. Resize empties the surface before it tries the new size, so a failed resize
 * leaves it empty.
 */
#include "core/pixel_surface.h"

#include <string.h>

#include "core/image_limits.h"

CPixelSurface::CPixelSurface() : m_pixels(), m_width(0), m_height(0) {}

CPixelSurface::~CPixelSurface() = default;

bool CPixelSurface::Resize(int width, int height)
{
    m_pixels.Free();
    m_width = 0;
    m_height = 0;
    if (width <= 0 || height <= 0)
        return false;
    // Checked in 64 bits before allocating: 40000 x 40000 pixels make 6.4e9 bytes, which would
    // wrap a 32-bit size_t.
    const uint64_t bytes = static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * sizeof(uint32_t);
    if (bytes > kLargestImageBytes)
        return false;
    if (!m_pixels.Allocate(static_cast<size_t>(width) * static_cast<size_t>(height)))
        return false;
    m_width = width;
    m_height = height;
    return true;
}

uint32_t CPixelSurface::At(int x, int y) const
{
    // Also covers an empty surface, where every place is outside.
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return kClearPixel;
    return m_pixels.Data()[static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x)];
}

void CPixelSurface::Fill(int left, int top, int right, int bottom, uint32_t pixel)
{
    // After clamping, an empty or inverted rectangle leaves the loops without a pass.
    if (left < 0)
        left = 0;
    if (top < 0)
        top = 0;
    if (right > m_width)
        right = m_width;
    if (bottom > m_height)
        bottom = m_height;
    for (int y = top; y < bottom; ++y) {
        uint32_t* row = m_pixels.Data() + static_cast<size_t>(y) * static_cast<size_t>(m_width);
        for (int x = left; x < right; ++x)
            row[x] = pixel;
    }
}

void CPixelSurface::DrawStrip(const CPixelSurface& strip, int x, int y, int width, int height, int srcX, int srcY,
                              StripKeying keying)
{
    if (strip.m_pixels.Data() == nullptr || m_pixels.Data() == nullptr)
        return;
    // The key is the strip's own corner pixel, whatever part of it is drawn.
    const bool keyed = keying != kStripOpaque;
    const uint32_t key = keying == kStripKeyBottomRight ? strip.At(strip.m_width - 1, strip.m_height - 1)
                                                         : strip.At(0, 0);
    // Clip the source area to the strip, then the destination to this surface,
    // moving both together. 64-bit sums: callers' places may be far off.
    int64_t sx = srcX, sy = srcY, dx = x, dy = y, w = width, h = height;
    // srcX -3 with x 10 and width 20 becomes srcX 0, x 13, width 17: the area's first three
    // columns lie off the strip and are dropped on both sides.
    if (sx < 0) { dx -= sx; w += sx; sx = 0; }
    if (sy < 0) { dy -= sy; h += sy; sy = 0; }
    if (dx < 0) { sx -= dx; w += dx; dx = 0; }
    if (dy < 0) { sy -= dy; h += dy; dy = 0; }
    // With both starts inside, the far ends are trimmed to each surface in turn.
    if (sx + w > strip.m_width) w = strip.m_width - sx;
    if (sy + h > strip.m_height) h = strip.m_height - sy;
    if (dx + w > m_width) w = m_width - dx;
    if (dy + h > m_height) h = m_height - dy;
    if (w <= 0 || h <= 0)
        return;
    for (int64_t row = 0; row < h; ++row) {
        const uint32_t* from = strip.m_pixels.Data() + (sy + row) * strip.m_width + sx;
        uint32_t* to = m_pixels.Data() + (dy + row) * m_width + dx;
        for (int64_t col = 0; col < w; ++col) {
            // Pixels of the key colour leave the destination pixel as it was.
            if (!keyed || from[col] != key)
                to[col] = from[col];
        }
    }
}

// Maps each target pixel back to its source pixel by division, so a negative x or y crops the
// picture's start: with x = -5 and scale 2, target column 0 shows source column (0 + 5) / 2 = 2.
void CPixelSurface::EnlargeInto(CPixelSurface& target, int x, int y, int scale) const
{
    if (scale < 1 || m_pixels.Data() == nullptr || target.m_pixels.Data() == nullptr)
        return;
    for (int ty = y < 0 ? 0 : y; ty < target.m_height; ++ty) {
        const int64_t sy = (static_cast<int64_t>(ty) - y) / scale;
        // The rows below the enlarged picture are left untouched.
        if (sy >= m_height)
            break;
        uint32_t* to = target.m_pixels.Data() + static_cast<size_t>(ty) * static_cast<size_t>(target.m_width);
        const uint32_t* from = m_pixels.Data() + sy * m_width;
        for (int tx = x < 0 ? 0 : x; tx < target.m_width; ++tx) {
            const int64_t sx = (static_cast<int64_t>(tx) - x) / scale;
            if (sx >= m_width)
                break;
            to[tx] = from[sx];
        }
    }
}

void CPixelSurface::EnlargePartInto(CPixelSurface& target, int left, int top, int right, int bottom,
                                    int scale) const
{
    if (scale < 1 || m_pixels.Data() == nullptr || target.m_pixels.Data() == nullptr)
        return;
    // Clip the part to this surface, then to what of it the target holds.
    if (left < 0) left = 0;
    if (top < 0) top = 0;
    if (right > m_width) right = m_width;
    if (bottom > m_height) bottom = m_height;
    // Counts the source columns and rows with any part on the target, rounding up: a target 9 wide
    // at scale 2 takes 5 columns, the last one cut to a single pixel.
    const int fitsWidth = (target.m_width + scale - 1) / scale, fitsHeight = (target.m_height + scale - 1) / scale;
    if (right > fitsWidth) right = fitsWidth;
    if (bottom > fitsHeight) bottom = fitsHeight;
    if (left >= right || top >= bottom)
        return;
    const int64_t targetLeft = static_cast<int64_t>(left) * scale;
    int64_t targetRight = static_cast<int64_t>(right) * scale;
    // The cut last block stops at the target's edge.
    if (targetRight > target.m_width)
        targetRight = target.m_width;
    const size_t rowBytes = static_cast<size_t>(targetRight - targetLeft) * sizeof(uint32_t);
    // Each source row is enlarged once, into the first target row of its block.
    for (int sy = top; sy < bottom; ++sy) {
        const uint32_t* from = m_pixels.Data() + static_cast<size_t>(sy) * static_cast<size_t>(m_width);
        const int64_t firstRow = static_cast<int64_t>(sy) * scale;
        uint32_t* to = target.m_pixels.Data() + firstRow * target.m_width;
        for (int64_t tx = targetLeft; tx < targetRight; ++tx)
            to[tx] = from[tx / scale];
        // The block's other rows are the first one again.
        for (int64_t ty = firstRow + 1; ty < firstRow + scale && ty < target.m_height; ++ty)
            memcpy(target.m_pixels.Data() + ty * target.m_width + targetLeft, to + targetLeft, rowBytes);
    }
}
