// The browser's side of the show in C++: the downhill scene on the usable
// screen of the browser window, at the whole-number scale; the frame's
// pixels in stage pixels (the page's canvas enlarges them by whole pixels)
// and the writing apart at the device's resolution; the pointer turned into
// what the actors expect; the card asked for.
#pragma once
#include <stddef.h>
#include <stdint.h>

#include "stage/frame_composer.h"
#include "stage/scene.h"
#include "web/web_platform.h"

class CDownhillScene;
class CSprite;

// What the pointer did, as the page tells it.
enum WebPointerAction {
    kWebPointerDown = 1,  // a left click or a tap
    kWebPointerUp = 2,
    kWebPointerCard = 3,  // a right click or a long press
};

class CWebStage final : public CSceneHost {
public:
    CWebStage();
    ~CWebStage();
    CWebStage(const CWebStage&) = delete;
    CWebStage& operator=(const CWebStage&) = delete;

    CWebPlatform& Platform() { return m_platform; }
    // Lays the stage out on a window of width x height device pixels at dpi
    // (96 x devicePixelRatio). The scene lays itself out on the window's
    // usable screen (up to a largest one, centred in the window); a later
    // layout for another size moves the scene's stage and its actors to the
    // new screen's centre, and the ride goes on where it was. False when
    // the frame cannot be made.
    bool Layout(int width, int height, int dpi);
    // The scale for a window of width x height device pixels at dpi: the
    // program's rule, raised towards the display's scale as far as the
    // signpost, the sled's path and the drift still fit.
    static int ScaleFor(int dpi, int width, int height);
    // Where the scene's 640 x 480 stage begins on the usable screen.
    StagePoint StageOrigin() const;
    // Asks the scene for its card, as a right click on an actor does (the
    // page's keyboard way to it). False when there is no scene or the card
    // was asked for already.
    bool AskForCard();
    // One step of the scene and the frame's pixels where they changed; the
    // number of parts changed (ChangedPart). None once the card is asked for.
    int Frame();
    // A pointer action at (x, y) of the ride's picture in device pixels
    // (the frame enlarged by the scale). True when it fell on an actor (the
    // page then keeps the browser's own menu away).
    bool Pointer(WebPointerAction action, int x, int y);
    // What sprite index shows now, as the page's scenarios read it: its id,
    // whether it shows, its place (left, top, right, bottom in stage
    // pixels), the picture of its strip, where its frame lies in it, and
    // whether it writes over its picture. False past the last sprite.
    enum { kLookValues = 10 };
    bool SpriteLook(int index, int32_t* look);
    // True once when the scene has asked for its card since the last call.
    bool TakeCardRequest();

    int Scale() const { return m_scale; }
    StageSize Screen() const { return m_screen; }
    // The frame in stage pixels, and the parts of it the last frame changed.
    const CPixelSurface& Picture() const { return m_composer.Frame(); }
    const StageRect& ChangedPart(int index) const { return m_composer.ChangedPart(index); }
    // The writing at the device's resolution over its area of the frame.
    const StageRect& WritingArea() const { return m_composer.WritingArea(); }
    const CPixelSurface& Writing() const { return m_composer.Writing(); }
    bool WritingChanged() const { return m_composer.WritingChanged(); }
    const CStageScene* Scene() const;

    void RepaintSprite(CSprite* sprite) override;
    int OpenCard(CStageScene* scene) override;
    StageSize StageScreen() const override { return m_screen; }
    StagePoint StagePointOf(StagePoint screen) const override;

private:
    void Relayout(StageSize screen);
    CSprite* ShownSpriteAt(StagePoint stage) const;

    CWebPlatform m_platform;
    CFrameComposer m_composer;
    CDownhillScene* m_scene; // owned; made on the first layout
    StageSize m_screen;      // the usable screen the scene laid itself out on
    int m_scale;             // device pixels per stage pixel
    bool m_cardAsked;
};
