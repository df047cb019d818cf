// Where sprites draw: a platform's drawing surface, in stage pixels, already
// clipped by whoever hands it out.
#pragma once

#include "core/strip_keying.h"
#include "stage/stage_geometry.h"
#include "stage/strip_cache.h"

class CStageCanvas {
public:
    // Draws the dst-sized area at (srcX, srcY) of a strip of cache at dst's
    // top-left, keeping the canvas where the strip holds its key.
    virtual void DrawStrip(const CStripCache& cache, StripHandle strip, const StageRect& dst, int srcX, int srcY,
                           StripKeying keying) = 0;

protected:
    ~CStageCanvas() = default;
};
