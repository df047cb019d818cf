// A scene's frame as plain pixels: the usable screen in stage pixels, and
// the same enlarged by the whole-number scale with the writing at the
// device's resolution. A frame redraws only the parts where a sprite's
// look (place, strip, frame, writing) changed since the last one.
// A platform that enlarges the frame itself (the browser's canvas, by
// whole pixels) takes it at scale 1 and the writing apart: a small
// picture of the area of the sprites that write, enlarged by the
// device's scale, with the writing over it.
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

    // The writing lies in the frame, at the frame's scale.
    enum { kWritingInFrame = 0 };

    // Makes the frame width x height stage pixels at scale; the next frame
    // draws it all. With a writing scale the writing is kept out of the
    // frame and written apart at that scale (Writing()). False (and no
    // frame) when the memory is not there.
    bool Resize(int width, int height, int scale, int writingScale = kWritingInFrame);
    // Draws what changed of the scene's sprites (its order is the drawing
    // order, first at the bottom). Returns how many parts changed.
    int Compose(CScene* scene);
    // Part index of the last frame, in device pixels of Frame().
    const StageRect& ChangedPart(int index) const { return m_deviceParts[index]; }

    int Scale() const { return m_scale; }
    const CPixelSurface& Frame() const { return m_scale > 1 ? m_frame : m_stage; }

    // The writing apart: the area (stage pixels, empty when no sprite
    // writes) of the shown sprites that write, and its picture enlarged by
    // the writing scale with the writing over it; whether the last frame
    // changed either.
    const StageRect& WritingArea() const { return m_writingArea; }
    const CPixelSurface& Writing() const { return m_writing; }
    bool WritingChanged() const { return m_writingChanged; }

private:
    // Notes what of the sprites' looks changed; false when the looks cannot grow.
    bool NoteChanges(CScene* scene);
    void AddPart(const StageRect& part);
    void DrawPart(CScene* scene, const StageRect& part);
    void WriteApart(CScene* scene);

    SpriteLook* m_looks; // owned; one per sprite of the last frame
    int32_t m_lookCount;
    int32_t m_lookCapacity;
    StageRect m_parts[kMostParts];       // stage pixels
    StageRect m_deviceParts[kMostParts]; // the same on the frame
    int32_t m_partCount;
    bool m_redrawAll;
    int32_t m_scale;
    int32_t m_writingScale; // kWritingInFrame, or the scale of m_writing
    StageRect m_writingArea; // stage pixels
    bool m_writingChanged;
    CPixelSurface m_stage;
    CPixelSurface m_frame; // the stage enlarged; unused at scale 1
    CPixelSurface m_writing;
};
