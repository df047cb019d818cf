// The sprites' canvas on Windows: a device context, its clipping and origin
// set by whoever hands it out, drawn on with the image cache's bitmaps.
#pragma once
#include <windows.h>

#include "stage/stage_canvas.h"

class CDcCanvas final : public CStageCanvas {
public:
    explicit CDcCanvas(HDC dc) : m_dc(dc) {}

    // Every strip comes from a CImageCache: the platform makes no other.
    void DrawStrip(const CStripCache& cache, StripHandle strip, const StageRect& dst, int srcX, int srcY,
                   StripKeying keying) override;
    HDC Dc() const { return m_dc; }

private:
    HDC m_dc;
};
