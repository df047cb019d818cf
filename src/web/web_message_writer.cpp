#include "web/web_message_writer.h"

#include "stage/surface_canvas.h"

// The page's text calls (web/text_library.js, linked into the module).
extern "C" {
int FestlingFitText(const char* text, int width, int height);
// Draws text laid out in width x height stage pixels at scale into pixels
// (width x scale by height x scale, black ink over alpha 0).
void FestlingDrawText(const char* text, int width, int height, int size, int scale, uint32_t* pixels);
}

CWebMessageWriter::CWebMessageWriter(const char* text, int width, int height)
    : m_width(width), m_height(height), m_size(FestlingFitText(text, width, height)), m_drawnFor(0)
{
}

void CWebMessageWriter::Write(CStageCanvas* canvas, const char* text, const StageRect& box, int scale,
                              StagePoint origin)
{
    if (scale != m_drawnFor) {
        m_drawnFor = 0;
        if (!m_drawn.Resize(m_width * scale, m_height * scale))
            return;
        FestlingDrawText(text, m_width, m_height, m_size, scale, m_drawn.Pixels());
        m_drawnFor = scale;
    }
    // Every canvas the browser's frame hands out is a surface canvas.
    static_cast<CSurfaceCanvas*>(canvas)->Blend(m_drawn, origin.x + box.left * scale, origin.y + box.top * scale);
}
