/*
 * Draws onto a plain pixel surface within a clip rectangle: DrawStrip copies a frame from a
 * strip's pixels, keyed or opaque, and Blend lays an alpha picture over the surface.
 */
#include "stage/surface_canvas.h"

#include "stage/strip_cache.h"

void CSurfaceCanvas::DrawStrip(const CStripCache& cache, StripHandle strip, const StageRect& dst, int srcX, int srcY,
                               StripKeying keying)
{
    const CPixelSurface* picture = cache.PixelsOf(strip);
    StageRect area;
    // Example: dst (10,10)-(50,40) clipped by (20,0)-(100,100) gives area (20,10)-(50,40), and the
    // source starts 10 pixels further right.
    if (picture == nullptr || !IntersectStageRect(&area, dst, m_clip))
        return;
    // The source moves with the clipped destination; the key stays the
    // strip's own corner pixel.
    m_surface->DrawStrip(*picture, area.left, area.top, StageRectWidth(area), StageRectHeight(area),
                         srcX + area.left - dst.left, srcY + area.top - dst.top, keying);
}

void CSurfaceCanvas::Blend(const CPixelSurface& picture, int x, int y)
{
    const StageRect placed = {x, y, x + picture.Width(), y + picture.Height()};
    const StageRect whole = {0, 0, m_surface->Width(), m_surface->Height()};
    StageRect area;
    // Clipped first to the clip and then to the surface itself, so the rows and columns below stay
    // inside both the surface and the picture.
    if (!IntersectStageRect(&area, placed, m_clip) || !IntersectStageRect(&area, area, whole))
        return;
    for (int row = area.top; row < area.bottom; ++row) {
        const uint32_t* from = picture.Pixels() + static_cast<size_t>(row - y) * picture.Width() + (area.left - x);
        uint32_t* to = m_surface->Pixels() + static_cast<size_t>(row) * m_surface->Width() + area.left;
        for (int col = 0; col < area.right - area.left; ++col) {
            const uint32_t over = from[col];
            const uint32_t alpha = over >> 24;
            // A fully transparent pixel leaves the surface as it was.
            if (alpha == 0)
                continue;
            const uint32_t under = to[col];
            // Each channel by the alpha; the result is as opaque as either.
            uint32_t out = 0;
            for (int shift = 0; shift < 24; shift += 8) {
                const uint32_t a = (over >> shift) & 0xFF, b = (under >> shift) & 0xFF;
                // Rounded to nearest: with alpha 128, a channel of 200 over 100 gives (25600 +
                // 12700 + 127) / 255 = 150.
                out |= ((a * alpha + b * (255 - alpha) + 127) / 255) << shift;
            }
            const uint32_t underAlpha = under >> 24;
            to[col] = out | (alpha > underAlpha ? alpha : underAlpha) << 24;
        }
    }
}
