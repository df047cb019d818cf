// The layered presentation: fixed windows over the stage's tiles (tile_grid.h),
// each on its own; the desktop beneath stays live through the key colour, and
// a frame needs no work across windows. It fails for good when a window
// refuses the key.
#pragma once
#include "engine/presentation.h"
#include "engine/tile_grid.h"
#include "engine/tile_presenter.h"

class CSpriteRegistry;

class CLayeredPresentation final : public CPresentation, private CLayeredKey {
public:
    // The tiles' windows are owned by owner's window, report to host and
    // show the registry's sprites; they take their key through setKey.
    CLayeredPresentation(HINSTANCE module, HWND owner, CSpriteWindowHost* host, const CSpriteRegistry& registry,
                         LayeredKeySetter setKey);

    CPresenter* MakePresenter(const PresenterSetting& setting) override;
    bool FollowRegistry() override;
    void Present() override;
    bool PrepareAhead() override { return m_tiles.MakeAhead(); }
    void Repaint(int index) override;
    // The desktop shows live through the key colour: nothing saved to renew.
    void Refresh() override {}
    void PlaceChanged() override { m_tiles.Reset(); }
    int WindowCount() const override { return m_tiles.WindowCount(); }
    CSpriteWindow* WindowAt(int index) const override { return m_tiles.WindowAt(index); }
    int Kind() const override { return kPresentLayered; }
    bool Failed() const override { return m_failed; }

private:
    bool SetKey(HWND window, COLORREF key) override;

    const CSpriteRegistry& m_registry;
    LayeredKeySetter m_setKey;
    bool m_failed;
    CTileGrid m_tiles; // makes its presenters through this presentation
};
