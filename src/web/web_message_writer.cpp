#include "web/web_message_writer.h"

#include <string.h>

#include "stage/surface_canvas.h"

// The page's text calls (web/text_library.js, linked into the module).
extern "C" {
int FestlingMeasureText(const char* text, size_t length, int size);
int FestlingLineHeight(int size);
void FestlingBeginText(int width, int height, int scale);
void FestlingDrawLine(const char* text, size_t length, int top, int size, int rightToLeft);
// Black ink over alpha 0, width x scale by height x scale pixels.
void FestlingEndText(uint32_t* pixels);
}

namespace {

// The page's fonts, as the core's layout measures.
class PageMeasure final : public CMessageMeasure {
public:
    int TextWidth(const char* text, size_t length, int size) override
    {
        return FestlingMeasureText(text, length, size);
    }
    int LineHeight(int size) override { return FestlingLineHeight(size); }
};

} // namespace

CWebMessageWriter::CWebMessageWriter(const char* text, int width, int height)
    : m_width(width), m_height(height), m_drawnFor(0)
{
    PageMeasure measure;
    FitMessageLayout(text, text != nullptr ? strlen(text) : 0, width, height, &measure, &m_layout);
}

void CWebMessageWriter::Write(CStageCanvas* canvas, const char*, const StageRect& box, int scale, StagePoint origin)
{
    if (scale != m_drawnFor) {
        m_drawnFor = 0;
        if (!m_drawn.Resize(m_width * scale, m_height * scale))
            return;
        FestlingBeginText(m_width, m_height, scale);
        for (int i = 0; i < m_layout.lineCount; ++i) {
            const MessageLine& line = m_layout.lines[i];
            FestlingDrawLine(m_layout.text + line.start, line.length, line.top, m_layout.size,
                             line.rightToLeft ? 1 : 0);
        }
        FestlingEndText(m_drawn.Pixels());
        m_drawnFor = scale;
    }
    // Every canvas the browser's frame hands out is a surface canvas.
    static_cast<CSurfaceCanvas*>(canvas)->Blend(m_drawn, origin.x + box.left * scale, origin.y + box.top * scale);
}
