/*
 * Turns a decoded FIG image of 8-bit palette indices into a 32-bit pixel surface. The record gives
 * the width and a signed height, and the stream's palette gives 256 blue, green, red, unused
 * entries. Each row is looked up through a colour table built once and written top row first.
 */
#include "core/fig_pixels.h"

bool FigImageToSurface(const FigStream& stream, const FigImageRecord& record, const FigPixels& pixels,
                       CPixelSurface* surface)
{
    const int width = record.width;
    const bool topDown = record.height < 0;
    const int64_t rows = topDown ? -static_cast<int64_t>(record.height) : record.height;
    if (width <= 0 || rows <= 0 || pixels.bytes == nullptr || static_cast<int64_t>(pixels.rows) < rows ||
        pixels.rowBytes < static_cast<uint32_t>(width) || rows > 0x7FFFFFFF) {
        surface->Resize(0, 0);
        return false;
    }
    if (!surface->Resize(width, static_cast<int>(rows)))
        return false;
    uint32_t colours[256];
    for (int i = 0; i < 256; ++i) {
        const uint8_t* entry = stream.palette + 4 * i; // blue, green, red, unused
        colours[i] = OpaquePixel(entry[2], entry[1], entry[0]);
    }
    for (int64_t y = 0; y < rows; ++y) {
        // Bottom-up images fill from the last stored row: with 3 rows, surface row 0 reads source
        // row 2.
        const int64_t sourceRow = topDown ? y : rows - 1 - y;
        const uint8_t* from = pixels.bytes + sourceRow * pixels.rowBytes;
        uint32_t* to = surface->Pixels() + y * width;
        for (int x = 0; x < width; ++x)
            to[x] = colours[from[x]];
    }
    return true;
}
