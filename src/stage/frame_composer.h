// The frame as plain pixels, on both platforms: the sprites of a list in
// drawing order (a scene's, or an engine's registry across scenes) over the
// usable screen in stage pixels, and the same enlarged by the whole-number
// scale with the writing at the device's resolution. A frame redraws only
// the parts where a sprite's look (place, strip, frame, writing) changed
// since the last one. A platform that enlarges the frame itself (the
// browser's canvas, by whole pixels) takes it at scale 1 and the writing
// apart: a small picture of the area of the sprites that write, enlarged by
// the device's scale, with the writing over it. One that writes with its
// own text drawing (GDI) takes the frame without writing and writes over
// the parts itself.
#pragma once
#include <stdint.h>

#include "core/heap_array.h"
#include "core/pixel_surface.h"
#include "stage/stage_geometry.h"
#include "stage/sprite_look.h"

class CScene;
class CSprite;

// The sprites a frame shows, in drawing order: the first at the bottom. A
// sprite keeps its index from frame to frame.
class CSpriteOrder {
public:
    virtual int SpriteCount() const = 0;
    virtual CSprite* SpriteAt(int index) const = 0;

protected:
    ~CSpriteOrder() = default;
};

class CFrameComposer {
public:
    // Parts a frame keeps apart at most; more are merged into the last.
    enum { kMostParts = 8 };

    CFrameComposer();
    ~CFrameComposer();
    CFrameComposer(const CFrameComposer&) = delete;
    CFrameComposer& operator=(const CFrameComposer&) = delete;

    // The writing lies in the frame, at the frame's scale; or the platform
    // writes over the frame's parts itself and the frame holds none.
    enum { kWritingInFrame = 0, kWritingOver = -1 };

    // Makes the frame width x height stage pixels at scale; the next frame
    // draws it all. With a writing scale the writing is kept out of the
    // frame and written apart at that scale (Writing()); with kWritingOver
    // it is left out. False (and no frame) when the memory is not there.
    bool Resize(int width, int height, int scale, int writingScale = kWritingInFrame);
    // Draws what changed of the sprites. Returns how many parts changed.
    int Compose(const CSpriteOrder& sprites);
    // The scene's sprites, in its order.
    int Compose(CScene* scene);
    // Part index of the last frame, in device pixels of Frame().
    const StageRect& ChangedPart(int index) const { return m_deviceParts[index]; }
    // The same part in stage pixels.
    const StageRect& ChangedStagePart(int index) const { return m_parts[index]; }

    // Room for the looks of count sprites, so that no frame has to make it.
    // False when it cannot grow.
    bool Reserve(int count);
    // The look sprite index showed in the last frame; nothing shown beyond
    // the last frame's sprites.
    SpriteLook LookAt(int index) const { return index >= 0 && index < m_lookCount ? m_looks[index] : SpriteLook(); }
    // The sprite's pixels changed in a way its look does not tell: the next
    // frame draws its place again.
    void Forget(int index);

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
    bool NoteChanges(const CSpriteOrder& sprites);
    void AddPart(const StageRect& part);
    void DrawPart(const CSpriteOrder& sprites, const StageRect& part);
    void WriteApart(const CSpriteOrder& sprites);

    CHeapArray<SpriteLook> m_looks; // room for every sprite; the first m_lookCount are the last frame's
    int32_t m_lookCount;
    StageRect m_parts[kMostParts];       // stage pixels
    StageRect m_deviceParts[kMostParts]; // the same on the frame
    int32_t m_partCount;
    bool m_redrawAll;
    int32_t m_scale;
    int32_t m_writingScale; // kWritingInFrame, kWritingOver, or the scale of m_writing
    StageRect m_writingArea; // stage pixels
    bool m_writingChanged;
    CPixelSurface m_stage;
    CPixelSurface m_frame; // the stage enlarged; unused at scale 1
    CPixelSurface m_writing;
};
