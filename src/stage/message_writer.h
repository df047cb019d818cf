// Writes the greeting message over a picture at the device's resolution: a
// platform's measuring and drawing of text, fitted once to its box.
#pragma once

#include "stage/stage_canvas.h"
#include "stage/stage_geometry.h"

class CMessageWriter {
public:
    virtual ~CMessageWriter() = default;
    // Lays text out in box (stage pixels of the canvas) at the size chosen
    // when the writer was made, and writes each line at origin + scale
    // times its place, the letters scale times as large, in black.
    virtual void Write(CStageCanvas* canvas, const char* text, const StageRect& box, int scale,
                       StagePoint origin) = 0;
};
