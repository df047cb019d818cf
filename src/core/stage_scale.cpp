/*
 * Picks the whole-number stage scale from the DPI, lowering it until the scaled stage fits.
 */
#include "core/stage_scale.h"

int StageScale(int dpi, int workWidth, int workHeight)
{
    if (dpi <= 0)
        dpi = kStageDpi;
    // DPI 144 gives (144 + 48) / 96 = 2; DPI 120 gives 1.
    int scale = (dpi + kStageDpi / 2) / kStageDpi;
    while (scale > 1 && (kScaledStageWidth * scale > workWidth || kScaledStageHeight * scale > workHeight))
        --scale;
    return scale < 1 ? 1 : scale;
}
