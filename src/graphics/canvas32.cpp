/*
 * Keeps a 32-bit top-down DIB section canvas and enlarges its pixels by whole-number factors.
 * Ensure sizes the canvas, reusing the bitmap when it is big enough and otherwise remaking it with
 * headroom. Row addresses pixels by the bitmap's stride, not by the width in use. Fill and
 * EnlargeCanvasPart call GdiFlush before touching pixels, so that pending GDI drawing into the DIB
 * is finished first. BlitEnlarged chains these steps: GDI copies the source into the stage canvas,
 * which is enlarged into the device canvas and then copied to dest.
 */
#include "graphics/canvas32.h"

#include "base/gdi_scope.h"
#include "graphics/frame_bitmaps.h"
#include "graphics/palette.h"

int CCanvas32::Ensure(int width, int height)
{
    if (width <= 0 || height <= 0)
        return 0;
    // Reuse keeps the old stride, so Width can be less than Stride and the rows beyond Height stay
    // allocated.
    if (m_canvas.Bitmap() != nullptr && width <= m_stride && height <= m_rows) {
        m_width = width;
        m_height = height;
        return 1;
    }
    // A canvas that grows is grown by a quarter beyond the need, so that a
    // group growing a little at a time does not make a bitmap every frame.
    const bool growing = m_canvas.Bitmap() != nullptr;
    int stride = width > m_stride ? width : m_stride;
    int rows = height > m_rows ? height : m_rows;
    // For example, a 100 x 40 bitmap asked for 120 x 30 becomes 150 x 40: the stride takes the
    // need plus a quarter, and the rows stay as they are. A first canvas gets the exact size.
    if (growing && width > m_stride)
        stride += stride / 4;
    if (growing && height > m_rows)
        rows += rows / 4;
    // The old bitmap goes before the new one is made, so a failed creation leaves the canvas empty
    // with every size zero.
    Drop();
    uint32_t* pixels = nullptr;
    if (!m_canvas.Reset(CreateCanvas32(stride, rows, &pixels), nullptr))
        return 0;
    m_pixels = pixels;
    m_width = width;
    m_height = height;
    m_stride = stride;
    m_rows = rows;
    return 1;
}

void CCanvas32::Drop()
{
    m_canvas.Reset();
    m_pixels = nullptr;
    m_width = 0;
    m_height = 0;
    m_stride = 0;
    m_rows = 0;
}

void CCanvas32::Fill(COLORREF colour)
{
    const uint32_t pixel = CanvasPixel(colour);
    GdiFlush();
    for (int y = 0; y < m_height; ++y) {
        uint32_t* row = Row(y);
        for (int x = 0; x < m_width; ++x)
            row[x] = pixel;
    }
}

uint32_t CanvasPixel(COLORREF colour)
{
    return 0xFF000000u | (static_cast<uint32_t>(GetRValue(colour)) << 16) |
           (static_cast<uint32_t>(GetGValue(colour)) << 8) | GetBValue(colour);
}

void EnlargeCanvas(const CCanvas32& stage, int scale, POINT offset, CCanvas32* device, bool skipKey, uint32_t key)
{
    const RECT all = {0, 0, stage.Width(), stage.Height()};
    EnlargeCanvasPart(stage, all, scale, offset, device, skipKey, key);
}

void EnlargeCanvasPart(const CCanvas32& stage, const RECT& part, int scale, POINT offset, CCanvas32* device,
                       bool skipKey, uint32_t key)
{
    if (scale < 1 || stage.Pixels() == nullptr || device == nullptr || device->Pixels() == nullptr)
        return;
    GdiFlush();
    const int sx0 = part.left > 0 ? part.left : 0, sy0 = part.top > 0 ? part.top : 0;
    const int sx1 = part.right < stage.Width() ? part.right : stage.Width();
    const int sy1 = part.bottom < stage.Height() ? part.bottom : stage.Height();
    int x0 = offset.x + sx0 * scale, y0 = offset.y + sy0 * scale;
    int x1 = offset.x + sx1 * scale, y1 = offset.y + sy1 * scale;
    x0 = x0 > 0 ? x0 : 0;
    y0 = y0 > 0 ? y0 : 0;
    x1 = x1 < device->Width() ? x1 : device->Width();
    y1 = y1 < device->Height() ? y1 : device->Height();
    // Only the device pixels the part covers are visited.
    const uint32_t keyBits = key & 0x00FFFFFFu;
    for (int y = y0; y < y1; ++y) {
        // Integer division maps each device pixel back to its stage pixel: with scale 3 and offset
        // 2, device x 8 reads stage x 2.
        const uint32_t* from = stage.Row((y - offset.y) / scale);
        uint32_t* to = device->Row(y);
        for (int x = x0; x < x1; ++x) {
            const uint32_t pixel = from[(x - offset.x) / scale];
            // Only the colour bits are compared, so a key pixel with any alpha still counts; every
            // pixel written is forced opaque.
            if (!skipKey || (pixel & 0x00FFFFFFu) != keyBits)
                to[x] = pixel | 0xFF000000u;
        }
    }
}

void BlitEnlarged(HDC dest, int x, int y, HBITMAP src, int srcX, int srcY, int width, int height, int scale,
                  CCanvas32* stage, CCanvas32* device)
{
    if (width <= 0 || height <= 0 || !stage->Ensure(width, height) ||
        !device->Ensure(width * scale, height * scale))
        return;
    {
        ScopedMemoryDC from(stage->Dc(), src);
        ScopedProgramPalette palette(from);
        BitBlt(stage->Dc(), 0, 0, width, height, from, srcX, srcY, SRCCOPY);
    }
    const POINT at = {0, 0};
    // Only the width x height block in use is enlarged and copied, even when the scratch canvases
    // are larger from an earlier call.
    EnlargeCanvas(*stage, scale, at, device, false, 0);
    BitBlt(dest, x, y, width * scale, height * scale, device->Dc(), 0, 0, SRCCOPY);
}
