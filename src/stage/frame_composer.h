// A scene's frame as plain pixels: the usable screen in stage pixels, and
// the same enlarged by the whole-number scale with the writing at the
// device's resolution. A frame redraws only the parts where a sprite's
// look (place, strip, frame, writing) changed since the last one.
#pragma once
#include <stdint.h>

#include "core/pixel_surface.h"
#include "stage/stage_geometry.h"
#include "stage/sprite_look.h"

class CScene;
class CSprite;

class CFrameComposer {
public:
    // Parts a frame keeps apart at most; more are merged into the last.
    enum { kMostParts = 8 };

    CFrameComposer();
    ~CFrameComposer();
    CFrameComposer(const CFrameComposer&) = delete;
    CFrameComposer& operator=(const CFrameComposer&) = delete;

    // Makes the frame width x height stage pixels at scale; the next frame
    // draws it all. False (and no frame) when the memory is not there.
    bool Resize(int width, int height, int scale);
    // Draws what changed of the scene's sprites (its order is the drawing
    // order, first at the bottom). Returns how many parts changed.
    int Compose(CScene* scene);
    // Part index of the last frame, in device pixels of Frame().
    const StageRect& ChangedPart(int index) const { return m_deviceParts[index]; }

    int Scale() const { return m_scale; }
    const CPixelSurface& Frame() const { return m_frame; }

private:
    // Notes what of the sprites' looks changed; false when the looks cannot grow.
    bool NoteChanges(CScene* scene);
    void AddPart(const StageRect& part);
    void DrawPart(CScene* scene, const StageRect& part);

    SpriteLook* m_looks; // owned; one per sprite of the last frame
    int32_t m_lookCount;
    int32_t m_lookCapacity;
    StageRect m_parts[kMostParts];       // stage pixels
    StageRect m_deviceParts[kMostParts]; // the same on the frame
    int32_t m_partCount;
    bool m_redrawAll;
    int32_t m_scale;
    CPixelSurface m_stage;
    CPixelSurface m_frame;
};
