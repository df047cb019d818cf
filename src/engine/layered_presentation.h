// The layered presentation: fixed windows over the stage's tiles (tile_grid.h),
// each on its own; the desktop beneath stays live through the key colour, and
// a frame needs no work across windows.
#pragma once
#include "engine/presentation.h"

class CLayeredPresentation final : public CPresentation {
public:
    CPresenter* MakePresenter(const PresenterSetting& setting) override;
    void PrepareFrame(CSpriteWindow* const*, int, int) override {}
};
