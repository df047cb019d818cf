// Sprites: the animated pictures of a scene. CSprite is the abstract base
// of every actor; CAnimSprite adds a table of animation records.
#pragma once
#include <stdint.h>

#include "core/heap_array.h"

#include "stage/stage_canvas.h"
#include "stage/stage_geometry.h"
#include "stage/strip_cache.h"

class CStageScene;

enum {
    kPhaseDone = 1000, // the actor has finished
    kNoFrame = -2,     // the actor has nothing to draw
};

// What the mouse did over a sprite, as the platform tells it.
enum SpriteMouse {
    kMouseMove,
    kMouseLeftDown,
    kMouseLeftUp,
    kMouseLeftDouble,
    kMouseKey,
};

// What a sprite asks of the mouse message it was given.
enum MouseAnswer {
    kMouseTaken,       // nothing more
    kMouseAsRightClick // take the click as a right click: the card opens
};

// One placement of an actor relative to its stage origin, with the FIG image to show.
struct AnimRecord {
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
    int32_t imageId;
};

// An actor overrides Step and SetPhase, and may override how it draws,
// writes and answers the mouse; the rest is the same for every actor.
class CSprite {
public:
    // The scene's platform makes the sprite's strip cache.
    CSprite(CStageScene* scene, int id);
    virtual ~CSprite();

    // One tick of the actor. Returns a movement: low 16 bits dx, high 16 bits dy (signed).
    virtual int Step() = 0;
    virtual void SetPhase(int phase) = 0;
    virtual void Draw(CStageCanvas* canvas, const StageRect* clip);
    // Writing over the picture (text), drawn at the device's resolution:
    // scale device pixels to the stage pixel, the group canvas's (0,0) at
    // origin in the canvas. True when it wrote anything; nothing by default.
    virtual bool DrawWriting(CStageCanvas* canvas, int scale, StagePoint origin);
    // Whether DrawWriting would write anything now.
    virtual bool ShowsWriting();
    virtual MouseAnswer OnMouse(SpriteMouse mouse);

    // Makes strip imageId of the sprite's cache current; needs a frame size
    // (Place) first. A hidden sprite decodes a strip its cache does not hold
    // only when it shows (or DecodePendingStrip runs); until then the call
    // returns the strip that was current.
    StripHandle LoadStrip(int imageId, int reserved, int kind);
    void SetDrawRects(const StageRect* src, const StageRect* dst);
    void Place(int x, int y, int width, int height);
    void MoveTo(int x, int y);
    void SetBounds(const StageRect* bounds);
    void GetBounds(StageRect* bounds);
    void GetOldBounds(StageRect* bounds);
    void SaveBounds();
    void Show();
    void Hide();
    int IsShown();
    void SetShown(int on);
    // Draws transparently keyed on the strip's bottom-right pixel when keyCorner is 1,
    // its top-left pixel otherwise.
    void DrawKeyed(CStageCanvas* canvas, const StageRect* clip, int keyCorner);

    // Copies the current frame without transparency.
    void DrawOpaque(CStageCanvas* canvas, const StageRect* clip);

    // Decodes the strip a hidden sprite's LoadStrip left for later and makes
    // it current. Returns 1 when there was one.
    int DecodePendingStrip();

    // Source position of the current frame in the strip. Returns 0 when there
    // is nothing to draw from: no strip, no frame, or a frame outside the strip.
    int FrameSource(int* srcX, int* srcY);

    // The strip cache; null when it could not be made (nothing then shows).
    CStripCache* Images() const { return m_images; }
    // How many strips entered the cache: with m_image, what the sprite shows.
    int32_t ImagesEntered() const { return m_images != nullptr ? m_images->Entered() : 0; }

    int32_t m_phase;
    int32_t m_firstFrame;
    int32_t m_frame;
    int32_t m_ticks;
    StageRect m_srcRect; // part of the frame to draw, frame coordinates
    StageRect m_dstRect; // where the frame lands, in the canvas it is drawn on
    StageRect m_rect;    // stage rectangle: position and frame size
    StageRect m_oldRect; // m_rect of the previous frame
    StripHandle m_image; // current strip, owned by m_images
    int32_t m_shown;
    int32_t m_columns;
    CStageScene* m_scene;
    int32_t m_id;

private:
    void UseStrip(StripHandle strip, int frameWidth);

    CStripCache* m_images; // owned
    int32_t m_pendingStrip; // image id LoadStrip left for later, 0 when none
    int32_t m_pendingKind;
    int32_t m_pendingFrameWidth;
};

class CAnimSprite : public CSprite {
public:
    CAnimSprite(CStageScene* scene, int id);
    ~CAnimSprite() override;

    // Replaces the record table by count records of zeros.
    // Returns 0 (and keeps no table) when the table cannot be allocated.
    int AllocAnimRecords(int count);
    // Fills record index; an index outside the table is ignored.
    void SetAnimRecord(int index, int x, int y, int width, int height, int imageId);

    // The actors and their scene read and change the records by index.
    CHeapArray<AnimRecord> m_records;
};
