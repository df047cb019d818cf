/*
 * Draws cache strips onto a device context, choosing between an opaque copy, the cache's prepared
 * keyed strip and a keyed blit made for one draw.
 */
#include "graphics/dc_canvas.h"

#include "graphics/blit.h"
#include "graphics/image_cache.h"
#include "graphics/keyed_strip.h"

void CDcCanvas::DrawStrip(const CStripCache& cache, StripHandle strip, const StageRect& dst, int srcX, int srcY,
                          StripKeying keying)
{
    const HBITMAP bitmap = CImageCache::BitmapOf(strip);
    const RECT destRect = {dst.left, dst.top, dst.right, dst.bottom};
    if (keying == kStripOpaque) {
        BlitBitmapPart(m_dc, bitmap, dst.left, dst.top, dst.right - dst.left, dst.bottom - dst.top, srcX, srcY);
        return;
    }
    // A strip from the cache was prepared for its top-left key as it entered.
    const CKeyedStrip* keyed =
        keying == kStripKeyTopLeft ? static_cast<const CImageCache&>(cache).KeyedOf(bitmap) : nullptr;
    if (keyed != nullptr)
        keyed->Draw(m_dc, &destRect, srcX, srcY);
    else
        BlitKeyed(m_dc, &destRect, bitmap, srcX, srcY, keying == kStripKeyBottomRight ? 1 : 0);
}
