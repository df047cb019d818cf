#include "stage/surface_strips.h"

StripHandle CSurfaceStrips::Strip(int imageId, int kind)
{
    // Only FIG pictures are decoded into surfaces; the resource's number is
    // the id's low 16 bits, as the program reads it.
    if (m_pictures == nullptr || kind != kImageKindFig)
        return nullptr;
    return AsStrip(m_pictures->Picture(imageId & 0xFFFF));
}

StageSize CSurfaceStrips::StripSize(StripHandle strip) const
{
    const CPixelSurface* picture = SurfaceOf(strip);
    StageSize size = {picture != nullptr ? picture->Width() : 0, picture != nullptr ? picture->Height() : 0};
    return size;
}
