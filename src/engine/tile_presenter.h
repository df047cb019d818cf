// The layered presentation's presenter, for true-colour displays: a window
// that never moves or changes size, see-through wherever it shows its key
// colour (set once), over one tile of the stage. Its canvases live as long as
// the window and hold what the window shows; a frame renews only the parts
// that changed (the old places of sprites back to the key, the new ones
// drawn) and paints just those into the window. The platform then has no new
// source, no blend and no reshaped window to make each frame.
#pragma once
#include <windows.h>
#include <stdint.h>

#include "engine/presenter.h"
#include "graphics/canvas32.h"

// What a tile asks of its presentation: its window's key colour, set once.
// False when the window refused it; the presentation has then failed.
class CLayeredKey {
public:
    virtual bool SetKey(HWND window, COLORREF key) = 0;

protected:
    ~CLayeredKey() = default;
};

class CTilePresenter : public CPresenter {
public:
    explicit CTilePresenter(CLayeredKey* key);

    DWORD ExtendedStyle() const override { return WS_EX_LAYERED | WS_EX_TOOLWINDOW; }
    void Attach(HWND hwnd, CSpriteArt* art) override;
    // rect is the tile's place, the same every frame.
    void Present(const RECT& rect, const RECT& oldRect) override;
    void Park() override;
    void Repaint(const RECT& rect) override;
    // The desktop shows live through the key colour: nothing saved to renew.
    void Refresh(const RECT&) override {}
    void Paint() override;
    bool IsTransparentAt(POINT screen) const override;

private:
    // The canvases for the window at rect, made once (filled with the key).
    bool Prepare(const RECT& rect);
    // Composes one changed part (stage pixels of the tile) into the canvases;
    // the device pixels it renewed.
    RECT Compose(const RECT& part);
    // The window's pixels: the device canvas, or the stage canvas itself at
    // scale 1 when the tile is not clipped.
    const CCanvas32& Shown() const { return m_oneToOne ? m_stage : m_device; }

    HWND m_hwnd;            // the window's, not owned
    CLayeredKey* m_key;     // the presentation's
    CSpriteArt* m_art;
    COLORREF m_windowKey;   // the colour the platform leaves see-through
    RECT m_rect;            // the window's place, device pixels; empty until prepared
    ArtPlacement m_placement;
    bool m_oneToOne;
    bool m_keySet;
    CCanvas32 m_stage;      // the tile in stage pixels
    CCanvas32 m_device;     // the window's pixels, unless one to one
};
