// Where the show plays and at what size: the scene works in the stage's own
// pixels (640 x 480 for the downhill stage, on a usable screen of its own);
// the presentation maps them to the device once, at a whole-number scale, so
// every art pixel becomes a scale x scale block. This is the one place the
// scale is decided; the monitor is chosen in show_monitor.
#pragma once
#include <windows.h>

#include "graphics/stage_pixels.h"

enum {
    // The stage every scale must fit in the work area.
    kScaledStageWidth = 640,
    kScaledStageHeight = 480,
};

struct StagePlace {
    RECT m_work;    // device pixels the show keeps to: nothing is drawn outside
    int m_scale;    // device pixels per stage pixel, at least 1
    POINT m_origin; // the device point of the stage's (0,0)
    SIZE m_screen;  // the usable screen in stage pixels, for the scene's layout
};

// The whole number nearest to dpi / 96, halves rounding up, lowered while a
// stage of that many times 640 x 480 does not fit the work area; at least 1.
int StageScale(int dpi, int workWidth, int workHeight);

// The place on a work area at dpi. keepScreen, when given, is the usable
// screen a running scene already laid itself out on: it stays, centred in
// the new work area at the new scale (clipped where it no longer fits).
StagePlace PlaceStage(const RECT& work, int dpi, const SIZE* keepScreen);

// Stage pixels to device pixels, unclipped.
RECT StageToDevice(const StagePlace& place, const RECT& stage);
// The device rectangle a window showing the stage rectangle covers: the
// mapped rectangle clipped to the work area (empty when none of it shows).
RECT StageToWindow(const StagePlace& place, const RECT& stage);
// The stage pixel that holds a device point.
POINT DeviceToStage(const StagePlace& place, POINT device);
