// The decoded pictures a platform without device bitmaps keeps for its
// sprites, each a plain pixel surface named by its FIG resource number.
#pragma once

#include "core/pixel_surface.h"

class CPictureSet {
public:
    // The picture of FIG resource id, or null when there is none.
    virtual const CPixelSurface* Picture(int id) const = 0;

protected:
    ~CPictureSet() = default;
};
