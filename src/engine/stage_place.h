// Where the show plays and at what size: the scene works in the stage's own
// pixels (640 x 480 for the downhill stage, on a usable screen of its own);
// the presentation maps them to the device once, at a whole-number scale, so
// every art pixel becomes a scale x scale block. The scale's rule is
// core/stage_scale; the monitor is chosen in show_monitor.
#pragma once
#include <windows.h>

#include "core/stage_scale.h"

struct StagePlace {
    RECT m_work;    // device pixels the show keeps to: nothing is drawn outside
    int m_scale;    // device pixels per stage pixel, at least 1
    POINT m_origin; // the device point of the stage's (0,0)
    SIZE m_screen;  // the usable screen in stage pixels, for the scene's layout
};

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
