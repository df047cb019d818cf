/*
 * Copies screen areas into bitmaps, cut to the part that lies on the screen, and can repeat a grab
 * until the area stops changing. GrabSettled reads the bitmap back into two pixel buffers and
 * swaps them each round, so every look compares the newest grab with the one before. It stops once
 * the area has held still for the quiet time, or when the time limit passes or a read fails.
 */
#include "engine/screen_grab.h"

#include <stdint.h>
#include <string.h>

#include "base/gdi_scope.h"
#include "core/heap_array.h"
#include "graphics/blit.h"
#include "graphics/frame_bitmaps.h"

namespace {

// The bitmap's pixels as 32-bit values, into a buffer of width x height.
bool ReadBits(HBITMAP bitmap, int width, int height, uint32_t* bits)
{
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // A negative height asks for top-down rows, so row 0 of the buffer is the bitmap's top row.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    // Succeeds only when every row was copied.
    return GetDIBits(ScopedGetDC(), bitmap, 0, height, bits, &info, DIB_RGB_COLORS) == height;
}

void Grab(HBITMAP bitmap, int x, int y)
{
    GrabScreenPart(bitmap, 0, 0, GetBitmapWidth(bitmap), GetBitmapHeight(bitmap), x, y);
}

} // namespace

void GrabScreenPart(HBITMAP bitmap, int x, int y, int width, int height, int srcX, int srcY)
{
    ScopedGetDC screen;
    RECT source = {srcX, srcY, srcX + width, srcY + height};
    // This is the primary screen's size. For example, a 100-wide source from srcX -30 is cut to 70
    // columns, which land at x + 30 in the bitmap.
    RECT shown = {0, 0, GetDeviceCaps(screen, HORZRES), GetDeviceCaps(screen, VERTRES)};
    RECT part;
    if (IntersectRect(&part, &source, &shown))
        GrabToBitmapClipped(screen, bitmap, x + part.left - srcX, y + part.top - srcY, part.right - part.left,
                            part.bottom - part.top, part.left, part.top);
}

bool GrabSettled(HBITMAP bitmap, int x, int y)
{
    int width = GetBitmapWidth(bitmap), height = GetBitmapHeight(bitmap);
    size_t count = static_cast<size_t>(width) * height;
    CHeapArray<uint32_t> lastPixels, nowPixels;
    // The bitmap's contents before the grab serve as the first pixels to compare against.
    if (!lastPixels.Allocate(count) || !nowPixels.Allocate(count) ||
        !ReadBits(bitmap, width, height, lastPixels.Data())) {
        // Without room to compare, one grab is all that can be done.
        Grab(bitmap, x, y);
        return true;
    }
    uint32_t* last = lastPixels.Data();
    uint32_t* now = nowPixels.Data();
    const size_t bytes = count * sizeof *now;
    Grab(bitmap, x, y);
    DWORD start = GetTickCount();
    // The screen shows what the bitmap held: nothing beneath is still to repaint.
    bool settled = ReadBits(bitmap, width, height, now) && memcmp(last, now, bytes) == 0;
    // Any change seen later restarts the quiet time from that look.
    DWORD quietSince = start;
    while (!settled) {
        uint32_t* swap = last;
        last = now;
        now = swap;
        Sleep(kSettleStepMs);
        Grab(bitmap, x, y);
        DWORD tick = GetTickCount();
        if (!ReadBits(bitmap, width, height, now) || tick - start >= kSettleLimitMs)
            break;
        if (memcmp(last, now, bytes) != 0)
            quietSince = tick;
        else
            settled = tick - quietSince >= kSettleQuietMs;
    }
    return settled;
}
