// The layered presentation: fixed windows over the stage's tiles (tile_grid.h),
// each on its own; the desktop beneath stays live through the key colour, and
// a frame needs no work across windows. It fails for good when a window
// refuses the key.
#pragma once
#include "engine/presentation.h"
#include "engine/tile_presenter.h"

class CLayeredPresentation final : public CPresentation, public CLayeredKey {
public:
    explicit CLayeredPresentation(LayeredKeySetter setKey);

    CPresenter* MakePresenter(const PresenterSetting& setting) override;
    void PrepareFrame(CSpriteWindow* const*, int, int) override {}
    bool Failed() const override { return m_failed; }
    bool SetKey(HWND window, COLORREF key) override;

private:
    LayeredKeySetter m_setKey;
    bool m_failed;
};
