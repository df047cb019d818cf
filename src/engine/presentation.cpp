#include "engine/presentation.h"

#include <new>

#include "engine/backdrop_stage.h"
#include "engine/layered_presentation.h"

CPresentation* MakePresentation(int presentation)
{
    if (presentation == kPresentLayered)
        return new (std::nothrow) CLayeredPresentation();
    return new (std::nothrow) CBackdropStage();
}
