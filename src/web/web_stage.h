// The browser's side of the show in C++: the pictures the page hands over,
// the stage laid out on the browser window at the whole-number scale, and
// the frame's pixels composed for the canvas.
#pragma once
#include <stddef.h>
#include <stdint.h>

#include "core/pixel_surface.h"

class CWebStage {
public:
    CWebStage();
    ~CWebStage();
    CWebStage(const CWebStage&) = delete;
    CWebStage& operator=(const CWebStage&) = delete;

    // Reads the inflated picture pack (see tools/webart). False when it is
    // damaged; pictures read before the damage stay.
    bool LoadArt(const uint8_t* bytes, size_t size);
    // Lays the stage out on a window of width x height device pixels at
    // dpi (96 x devicePixelRatio): the scale, and the usable screen in stage
    // pixels. False when the frame cannot be made.
    bool Layout(int width, int height, int dpi);
    // Composes one frame: the title card centred on the usable screen.
    void Compose();

    int Scale() const { return m_scale; }
    const CPixelSurface& Frame() const { return m_frame; }
    // The picture of FIG resource id from the pack, or null.
    const CPixelSurface* Picture(int id) const;

private:

    enum { kMostPictures = 32 };
    int m_ids[kMostPictures];
    CPixelSurface m_pictures[kMostPictures];
    int m_pictureCount;
    int m_scale;
    CPixelSurface m_stage; // the usable screen in stage pixels
    CPixelSurface m_frame; // the same enlarged to device pixels
};
