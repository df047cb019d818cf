// The art's pixels: every picture and every place of the show is drawn for a
// 96-DPI screen. A display of another DPI shows the stage enlarged by whole
// pixels (engine/stage_place); text laid out on the stage is measured at this DPI.
#pragma once

enum { kStageDpi = 96 };
