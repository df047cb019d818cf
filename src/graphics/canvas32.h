// A 32-bit canvas composed in memory: a top-down DIB section selected into a
// memory DC of its own for the object's whole life, so that GDI draws into it
// and the program reads and writes its pixels directly. Both the bitmap and
// the DC are the object's.
#pragma once
#include <windows.h>
#include <stdint.h>

#include "base/bitmap_dc.h"

class CCanvas32 {
public:
    CCanvas32() = default;
    ~CCanvas32() { Drop(); }
    CCanvas32(const CCanvas32&) = delete;
    CCanvas32& operator=(const CCanvas32&) = delete;

    // Makes the canvas width x height. The bitmap only grows: a smaller or
    // equal size reuses it (pixels and all), so that a group changing size
    // every frame allocates nothing. Returns 0, and holds nothing, when it cannot.
    int Ensure(int width, int height);
    void Drop();

    HDC Dc() const { return m_canvas.Dc(); }
    HBITMAP Bitmap() const { return m_canvas.Bitmap(); }
    uint32_t* Pixels() const { return m_pixels; }
    // The size in use; rows lie Stride() pixels apart.
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int Stride() const { return m_stride; }
    uint32_t* Row(int y) const { return m_pixels + static_cast<size_t>(y) * m_stride; }
    // Every pixel in use to colour, opaque.
    void Fill(COLORREF colour);

private:
    CBitmapDc m_canvas;
    uint32_t* m_pixels = nullptr; // the bitmap's, while it lives
    int m_width = 0;
    int m_height = 0;
    int m_stride = 0;     // the bitmap's width
    int m_rows = 0;       // the bitmap's height
};

// The canvas pixel of a colour: 0xAARRGGBB with alpha 255.
uint32_t CanvasPixel(COLORREF colour);

// Copies stage into device enlarged scale times: the stage pixel (sx, sy)
// becomes the scale x scale block whose top-left is offset + scale * (sx, sy)
// in device, as far as it lies in device. With skipKey set, stage pixels of
// the key leave the device pixels beneath them as they are.
void EnlargeCanvas(const CCanvas32& stage, int scale, POINT offset, CCanvas32* device, bool skipKey, uint32_t key);
// The same for the stage pixels of part alone (clipped to the stage canvas):
// a canvas that keeps its pixels renews only what changed.
void EnlargeCanvasPart(const CCanvas32& stage, const RECT& part, int scale, POINT offset, CCanvas32* device,
                       bool skipKey, uint32_t key);

// Copies the width x height part of src at (srcX, srcY) to dest at (x, y),
// every pixel a scale x scale block. stage and device are the caller's
// scratch canvases, kept from call to call.
void BlitEnlarged(HDC dest, int x, int y, HBITMAP src, int srcX, int srcY, int width, int height, int scale,
                  CCanvas32* stage, CCanvas32* device);
