// A sprite's place as every part of the engine reads it: its bounds rebuilt
// from signed 16-bit left, top, width and height, the widths the scenes keep.
#pragma once
#include <windows.h>

#include "stage/stage_geometry.h"

RECT SpriteRect16(const StageRect& rect);
