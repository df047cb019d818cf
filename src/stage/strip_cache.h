// A sprite's frame strips as its platform keeps them: decoded from the FIG
// resources the first time they are asked for and held, a few at a time.
// The scene names a strip only by its handle; what lies behind it (a device
// bitmap, a plain pixel surface) is the platform's.
#pragma once
#include <stdint.h>

#include "stage/stage_geometry.h"

class CPixelSurface;

// The image kind that names a FIG resource; any other names a "DIB" resource.
enum { kImageKindFig = 4 };

struct StripTag;
typedef const StripTag* StripHandle;

class CStripCache {
public:
    virtual ~CStripCache() = default;
    // The strip of imageId (its low 16 bits name the resource), decoded on a
    // miss; null when it cannot be had. The cache keeps owning it.
    virtual StripHandle Strip(int imageId, int kind) = 0;
    // The strip of imageId when the cache holds it already, else null.
    virtual StripHandle Held(int imageId) = 0;
    // The size of a strip the cache holds.
    virtual StageSize StripSize(StripHandle strip) const = 0;
    // How many strips entered so far: a strip made after another was
    // dropped may get the same handle, and whoever compares handles to know
    // a picture unchanged compares this count too.
    virtual int32_t Entered() const = 0;
    // The strip as plain pixels, which the frame composer draws from; null
    // when the cache has none for it.
    virtual const CPixelSurface* PixelsOf(StripHandle strip) const = 0;
};
