// The page's pictures: the pack tools/webart makes from the resource
// script's FIG files, read once into plain pixel surfaces.
#pragma once
#include <stddef.h>
#include <stdint.h>

#include "core/pixel_surface.h"
#include "stage/picture_set.h"

class CArtPack final : public CPictureSet {
public:
    CArtPack();
    CArtPack(const CArtPack&) = delete;
    CArtPack& operator=(const CArtPack&) = delete;

    // Reads the inflated pack. False when it is damaged; pictures read
    // before the damage stay.
    bool Load(const uint8_t* bytes, size_t size);
    const CPixelSurface* Picture(int id) const override;
    // The id of a picture of the pack, 0 for any other.
    int IdOf(const CPixelSurface* picture) const;

private:
    enum { kMostPictures = 32 };
    int m_ids[kMostPictures];
    CPixelSurface m_pictures[kMostPictures];
    int m_pictureCount;
};
