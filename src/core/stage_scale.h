// The whole-number scale the stage is shown at: every art pixel becomes a
// scale x scale block, never a blend. Each platform asks this one rule with
// what it knows of the display (Windows: the monitor's DPI and work area;
// the browser: 96 x devicePixelRatio and the window's size in device pixels).
#pragma once

#include "core/stage_pixels.h"

enum {
    // The stage every scale must fit in the work area.
    kScaledStageWidth = 640,
    kScaledStageHeight = 480,
};

// The whole number nearest to dpi / 96, halves rounding up, lowered while a
// stage of that many times 640 x 480 does not fit the work area; at least 1.
int StageScale(int dpi, int workWidth, int workHeight);
