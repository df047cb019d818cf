// The greeting message written in the browser: the core lays the text out
// (core/message_layout) measured by the page's fonts, the page draws the
// chosen lines (any Unicode, in their direction), and this writer lays the
// drawing over the frame. The layout is made once; the drawing once per scale.
#pragma once

#include "core/message_layout.h"
#include "core/pixel_surface.h"
#include "stage/message_writer.h"

class CWebMessageWriter final : public CMessageWriter {
public:
    // Lays text out in a box of width x height stage pixels.
    CWebMessageWriter(const char* text, int width, int height);

    void Write(CStageCanvas* canvas, const char* text, const StageRect& box, int scale, StagePoint origin) override;

    // How many lines were written and whether they hold the whole text.
    int LineCount() const { return m_layout.lineCount; }
    bool Whole() const { return m_layout.whole; }

private:
    int m_width;
    int m_height;
    int m_drawnFor; // the scale m_drawn was drawn at, 0 before
    MessageLayout m_layout;
    CPixelSurface m_drawn;
};
