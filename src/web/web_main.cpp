// The calls the page's script makes into the module: one stage for the
// page's life, a buffer for the picture pack, a layout on every resize and
// a frame every 100 ms; the tune's notes, read once; the greeting message
// held to the program's limit.
#include <stdlib.h>

#include "core/message_fit.h"
#include "core/midi_tune.h"
#include "web/web_stage.h"

namespace {

CWebStage g_stage;
CMidiTune g_tune;

} // namespace

extern "C" {

// Room for size bytes the page fills; released by WebLoadArt.
uint8_t* WebArtBuffer(size_t size)
{
    return static_cast<uint8_t*>(malloc(size));
}

int WebLoadArt(uint8_t* bytes, size_t size)
{
    const bool ok = g_stage.LoadArt(bytes, size);
    free(bytes);
    return ok ? 1 : 0;
}

int WebLayout(int width, int height, int dpi)
{
    return g_stage.Layout(width, height, dpi) ? g_stage.Scale() : 0;
}

// The frame's pixels (red, green, blue, alpha), Frame width x height of them.
const uint32_t* WebFrame()
{
    g_stage.Compose();
    return g_stage.Frame().Pixels();
}

int WebFrameWidth()
{
    return g_stage.Frame().Width();
}

int WebFrameHeight()
{
    return g_stage.Frame().Height();
}

// The pixels (red, green, blue, alpha) of the pack's picture id, or null
// when the pack has none; its size in WebPictureWidth x WebPictureHeight.
const uint32_t* WebPicture(int id)
{
    const CPixelSurface* picture = g_stage.Picture(id);
    return picture != nullptr ? picture->Pixels() : nullptr;
}

int WebPictureWidth(int id)
{
    const CPixelSurface* picture = g_stage.Picture(id);
    return picture != nullptr ? picture->Width() : 0;
}

int WebPictureHeight(int id)
{
    const CPixelSurface* picture = g_stage.Picture(id);
    return picture != nullptr ? picture->Height() : 0;
}

// Reads the tune (a Standard MIDI File the page hands over; the page keeps
// the bytes): the number of its notes, or -1 when it is refused.
int WebLoadTune(const uint8_t* bytes, size_t size)
{
    return g_tune.Read(bytes, size) == kMidiRead ? static_cast<int>(g_tune.NoteCount()) : -1;
}

// The tune's notes, WebLoadTune's count of MidiNote records (12 bytes each:
// start and length in seconds as 32-bit floats, then channel, key,
// velocity and program).
const MidiNote* WebTuneNotes()
{
    static_assert(sizeof(MidiNote) == 12, "the page reads notes of 12 bytes");
    return g_tune.Notes();
}

// How many of the message's size bytes of UTF-8 the greeting keeps (whole
// characters within the program's limit), or -1 when they are no UTF-8.
int WebFitMessage(const uint8_t* text, size_t size)
{
    MessageFit fit;
    return FitMessage(text, size, &fit) ? static_cast<int>(fit.bytes) : -1;
}

} // extern "C"
