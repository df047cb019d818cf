// The calls the page's script makes into the module: one stage for the
// page's life, a buffer for the picture pack, the message before the first
// layout, a layout on every resize, a frame every 100 ms and the pointer's
// actions; the card's request; the tune's notes, read once; the greeting
// message held to the program's limit.
#include <stdlib.h>

#include "core/message_fit.h"
#include "core/midi_tune.h"
#include "web/web_call.h"
#include "web/web_stage.h"

namespace {

CWebStage g_stage;
CMidiTune g_tune;

} // namespace

// Room for size bytes the page fills; released by WebLoadArt.
WEB_CALL uint8_t* WebArtBuffer(size_t size)
{
    return static_cast<uint8_t*>(malloc(size));
}

WEB_CALL int WebLoadArt(uint8_t* bytes, size_t size)
{
    const bool ok = g_stage.Platform().Art().Load(bytes, size);
    free(bytes);
    return ok ? 1 : 0;
}

// The greeting message, size bytes of UTF-8 the page keeps; before the
// first layout, which makes the scene. 0 when they are no UTF-8.
WEB_CALL int WebSetMessage(const uint8_t* text, size_t size)
{
    return g_stage.Platform().SetMessage(text, size) ? 1 : 0;
}

WEB_CALL int WebLayout(int width, int height, int dpi)
{
    return g_stage.Layout(width, height, dpi) ? g_stage.Scale() : 0;
}

// One frame: the number of parts of the picture it changed.
WEB_CALL int WebFrame()
{
    return g_stage.Frame();
}

// The picture's pixels (red, green, blue, alpha), WebFrameWidth x
// WebFrameHeight of them, one a stage pixel: the page enlarges them by the
// scale.
WEB_CALL const uint32_t* WebPicturePixels()
{
    return g_stage.Picture().Pixels();
}

WEB_CALL int WebFrameWidth()
{
    return g_stage.Picture().Width();
}

WEB_CALL int WebFrameHeight()
{
    return g_stage.Picture().Height();
}

// Part index of the last frame: left, top, right and bottom in the picture's pixels.
WEB_CALL const int32_t* WebChangedPart(int index)
{
    return &g_stage.ChangedPart(index).left;
}

// 1 when the last frame changed the writing or its area.
WEB_CALL int WebWritingChanged()
{
    return g_stage.WritingChanged() ? 1 : 0;
}

// The writing's area: left, top, right and bottom in the picture's pixels;
// empty when nothing is written.
WEB_CALL const int32_t* WebWritingArea()
{
    return &g_stage.WritingArea().left;
}

// The writing over its area of the picture, at the device's resolution: the
// area's width and height times the scale (red, green, blue, alpha).
WEB_CALL const uint32_t* WebWritingPixels()
{
    return g_stage.Writing().Pixels();
}

// What the pointer did at (x, y) of the picture enlarged by the scale, in
// device pixels (WebPointerAction). 1 when it fell on an actor.
WEB_CALL int WebPointer(int action, int x, int y)
{
    if (action < kWebPointerDown || action > kWebPointerCard)
        return 0;
    return g_stage.Pointer(static_cast<WebPointerAction>(action), x, y) ? 1 : 0;
}

// What sprite index shows now (CWebStage::SpriteLook's ten values), for
// the page's scenarios; null past the last sprite.
WEB_CALL const int32_t* WebSpriteLook(int index)
{
    static int32_t look[CWebStage::kLookValues];
    return g_stage.SpriteLook(index, look) ? look : nullptr;
}

// The usable screen the scene lays itself out on, in stage pixels.
WEB_CALL int WebScreenWidth()
{
    return g_stage.Screen().cx;
}

WEB_CALL int WebScreenHeight()
{
    return g_stage.Screen().cy;
}

// Where the scene's stage begins on the usable screen, in stage pixels.
WEB_CALL int WebStageLeft()
{
    return g_stage.StageOrigin().x;
}

WEB_CALL int WebStageTop()
{
    return g_stage.StageOrigin().y;
}

// Asks the scene for its card (the keyboard's way to it): 1 when asked.
WEB_CALL int WebOpenCard()
{
    return g_stage.AskForCard() ? 1 : 0;
}

// 1 once when the scene has asked for its card.
WEB_CALL int WebCardRequested()
{
    return g_stage.TakeCardRequest() ? 1 : 0;
}

// The scene's name and folder, for the card's links.
WEB_CALL const char* WebSceneName()
{
    return g_stage.Scene() != nullptr ? g_stage.Scene()->Name() : "";
}

WEB_CALL const char* WebSceneFolder()
{
    return g_stage.Scene() != nullptr ? g_stage.Scene()->Folder() : "";
}

// The pixels (red, green, blue, alpha) of the pack's picture id, or null
// when the pack has none; its size in WebPictureWidth x WebPictureHeight.
WEB_CALL const uint32_t* WebPicture(int id)
{
    const CPixelSurface* picture = g_stage.Platform().Art().Picture(id);
    return picture != nullptr ? picture->Pixels() : nullptr;
}

WEB_CALL int WebPictureWidth(int id)
{
    const CPixelSurface* picture = g_stage.Platform().Art().Picture(id);
    return picture != nullptr ? picture->Width() : 0;
}

WEB_CALL int WebPictureHeight(int id)
{
    const CPixelSurface* picture = g_stage.Platform().Art().Picture(id);
    return picture != nullptr ? picture->Height() : 0;
}

// Reads the tune (a Standard MIDI File the page hands over; the page keeps
// the bytes): the number of its notes, or -1 when it is refused.
WEB_CALL int WebLoadTune(const uint8_t* bytes, size_t size)
{
    return g_tune.Read(bytes, size) == kMidiRead ? static_cast<int>(g_tune.NoteCount()) : -1;
}

// The tune's notes, WebLoadTune's count of MidiNote records (12 bytes each:
// start and length in seconds as 32-bit floats, then channel, key,
// velocity and program).
WEB_CALL const MidiNote* WebTuneNotes()
{
    static_assert(sizeof(MidiNote) == 12, "the page reads notes of 12 bytes");
    return g_tune.Notes();
}

// How many of the message's size bytes of UTF-8 the greeting keeps (whole
// characters within the program's limit), or -1 when they are no UTF-8.
WEB_CALL int WebFitMessage(const uint8_t* text, size_t size)
{
    MessageFit fit;
    return FitMessage(text, size, &fit) ? static_cast<int>(fit.bytes) : -1;
}
