// Where the frame composer draws sprites: a plain pixel surface, clipped to
// one part of it, drawn on from the strips' plain pixels (PixelsOf).
#pragma once

#include "core/pixel_surface.h"
#include "stage/stage_canvas.h"
#include "stage/stage_geometry.h"

class CSurfaceCanvas final : public CStageCanvas {
public:
    CSurfaceCanvas(CPixelSurface* surface, const StageRect& clip) : m_surface(surface), m_clip(clip) {}

    void DrawStrip(const CStripCache& cache, StripHandle strip, const StageRect& dst, int srcX, int srcY,
                   StripKeying keying) override;
    // Lays picture over the canvas at (x, y) by its alpha (a writer's text),
    // within the clip.
    void Blend(const CPixelSurface& picture, int x, int y);

private:
    CPixelSurface* m_surface;
    StageRect m_clip;
};
