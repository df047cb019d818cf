// The calls the page's script makes into the module: one stage for the
// page's life, a buffer for the picture pack, a layout on every resize and
// a frame every 100 ms.
#include <stdlib.h>

#include "web/web_stage.h"

namespace {

CWebStage g_stage;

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

} // extern "C"
