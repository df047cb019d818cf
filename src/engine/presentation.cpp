/*
 * Picks the presentation by kind: kPresentLayered gets the layered one, any other value the
 * backdrop stage; null when allocation fails.
 */
#include "engine/presentation.h"

#include <new>

#include "engine/backdrop_stage.h"
#include "engine/layered_presentation.h"

CPresentation* MakePresentation(int presentation, LayeredKeySetter setKey)
{
    if (presentation == kPresentLayered)
        return new (std::nothrow) CLayeredPresentation(setKey);
    return new (std::nothrow) CBackdropStage();
}
