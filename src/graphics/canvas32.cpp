#include "graphics/canvas32.h"

#include "graphics/frame_bitmaps.h"

int CCanvas32::Ensure(int width, int height)
{
    if (m_bitmap != nullptr && m_width == width && m_height == height)
        return 1;
    Drop();
    if (width <= 0 || height <= 0)
        return 0;
    m_bitmap = CreateCanvas32(width, height, &m_pixels);
    m_dc = CreateCompatibleDC(nullptr);
    if (m_bitmap == nullptr || m_dc == nullptr) {
        Drop();
        return 0;
    }
    m_dcOld = SelectObject(m_dc, m_bitmap);
    m_width = width;
    m_height = height;
    return 1;
}

void CCanvas32::Drop()
{
    if (m_dc != nullptr) {
        if (m_dcOld != nullptr)
            SelectObject(m_dc, m_dcOld);
        DeleteDC(m_dc);
    }
    if (m_bitmap != nullptr)
        DeleteObject(m_bitmap);
    m_dc = nullptr;
    m_dcOld = nullptr;
    m_bitmap = nullptr;
    m_pixels = nullptr;
    m_width = 0;
    m_height = 0;
}

void CCanvas32::Fill(COLORREF colour)
{
    const uint32_t pixel = CanvasPixel(colour);
    GdiFlush();
    const size_t count = static_cast<size_t>(m_width) * m_height;
    for (size_t i = 0; i < count; ++i)
        m_pixels[i] = pixel;
}

void CCanvas32::MakeOpaque()
{
    GdiFlush();
    const size_t count = static_cast<size_t>(m_width) * m_height;
    for (size_t i = 0; i < count; ++i)
        m_pixels[i] |= 0xFF000000u;
}

uint32_t CanvasPixel(COLORREF colour)
{
    return 0xFF000000u | (static_cast<uint32_t>(GetRValue(colour)) << 16) |
           (static_cast<uint32_t>(GetGValue(colour)) << 8) | GetBValue(colour);
}

void EnlargeCanvas(const CCanvas32& stage, int scale, POINT offset, CCanvas32* device, bool skipKey, uint32_t key)
{
    if (scale < 1 || stage.Pixels() == nullptr || device == nullptr || device->Pixels() == nullptr)
        return;
    GdiFlush();
    const int dw = device->Width(), dh = device->Height();
    const int sw = stage.Width(), sh = stage.Height();
    // Only the device pixels the stage covers are visited.
    int x0 = offset.x > 0 ? offset.x : 0, y0 = offset.y > 0 ? offset.y : 0;
    int x1 = offset.x + sw * scale, y1 = offset.y + sh * scale;
    if (x1 > dw)
        x1 = dw;
    if (y1 > dh)
        y1 = dh;
    const uint32_t keyBits = key & 0x00FFFFFFu;
    for (int y = y0; y < y1; ++y) {
        const uint32_t* from = stage.Pixels() + static_cast<size_t>((y - offset.y) / scale) * sw;
        uint32_t* to = device->Pixels() + static_cast<size_t>(y) * dw;
        for (int x = x0; x < x1; ++x) {
            const uint32_t pixel = from[(x - offset.x) / scale];
            if (!skipKey || (pixel & 0x00FFFFFFu) != keyBits)
                to[x] = pixel | 0xFF000000u;
        }
    }
}
