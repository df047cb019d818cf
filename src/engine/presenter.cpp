/*
 * Chooses the presentation from the screen's depth. For example, 32 bits on one plane without a
 * palette gives layered; otherwise it gives backdrop.
 */
#include "engine/presenter.h"

#include "base/gdi_scope.h"

int DisplayPresentation()
{
    ScopedGetDC screen;
    int bits = GetDeviceCaps(screen, BITSPIXEL) * GetDeviceCaps(screen, PLANES);
    if (bits > 8 && !(GetDeviceCaps(screen, RASTERCAPS) & RC_PALETTE))
        return kPresentLayered;
    return kPresentBackdrop;
}
