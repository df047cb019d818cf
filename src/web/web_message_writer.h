// The greeting message written in the browser: the page measures and draws
// the text (its own fonts, any Unicode), this writer lays the drawn lines
// over the frame. The page's text is drawn once per scale and kept.
#pragma once

#include "core/pixel_surface.h"
#include "stage/message_writer.h"

class CWebMessageWriter final : public CMessageWriter {
public:
    // Asks the page for the largest size at which all of text fits a box of
    // width x height stage pixels.
    CWebMessageWriter(const char* text, int width, int height);

    void Write(CStageCanvas* canvas, const char* text, const StageRect& box, int scale, StagePoint origin) override;

private:
    int m_width;
    int m_height;
    int m_size;     // the page's index of the font size that fits
    int m_drawnFor; // the scale m_drawn was drawn at, 0 before
    CPixelSurface m_drawn;
};
