// A sprite's strips as plain pixel surfaces: the pictures of a picture set,
// decoded once for every sprite, so the cache itself holds nothing. The
// pictures live as long as the set: a handle never comes to stand for
// another picture, and no strip ever enters (Entered stays 0).
#pragma once

#include "core/pixel_surface.h"
#include "stage/picture_set.h"
#include "stage/strip_cache.h"

class CSurfaceStrips final : public CStripCache {
public:
    explicit CSurfaceStrips(const CPictureSet* pictures) : m_pictures(pictures) {}

    StripHandle Strip(int imageId, int kind) override;
    StripHandle Held(int imageId) override { return Strip(imageId, kImageKindFig); }
    StageSize StripSize(StripHandle strip) const override;
    int32_t Entered() const override { return 0; }
    const CPixelSurface* PixelsOf(StripHandle strip) const override { return SurfaceOf(strip); }

    static StripHandle AsStrip(const CPixelSurface* picture) { return reinterpret_cast<StripHandle>(picture); }
    static const CPixelSurface* SurfaceOf(StripHandle strip) { return reinterpret_cast<const CPixelSurface*>(strip); }

private:
    const CPictureSet* m_pictures;
};
