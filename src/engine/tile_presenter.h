// The layered presentation's presenter, for true-colour displays: a window
// that never moves or changes size, see-through wherever it shows its key
// colour (set once), over one tile of the stage. It composes nothing: the
// tile grid composes the whole usable screen once a frame (frame_composer),
// and the tile copies the changed parts that fall in it into its canvas,
// the frame's see-through pixels as the key, writes the greeting over them
// and paints just those into the window. The canvas lives as long as the
// window and holds what the window shows. The platform then has no new
// source, no blend and no reshaped window to make each frame.
#pragma once
#include <windows.h>
#include <stdint.h>

#include "core/pixel_surface.h"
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

// The frame the tiles show, kept by the tile grid: the usable screen
// composed in device pixels, its (0,0) at m_origin on the device.
struct TileFrame {
    const CPixelSurface* m_pixels; // null until the grid has a frame
    POINT m_origin;
};

class CTilePresenter : public CPresenter {
public:
    // frame is the grid's and outlives the presenter.
    CTilePresenter(CLayeredKey* key, const TileFrame* frame);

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
    // The canvas for the window at rect, made once (filled with the key).
    bool Prepare(const RECT& rect);
    // Renews one changed part (stage pixels of the tile) of the canvas from
    // the frame; the window pixels it renewed.
    RECT Renew(const RECT& part);
    // Copies the window pixels of area from the frame, its see-through
    // pixels (and what lies beyond it) as the key.
    void CopyFrame(const RECT& area);

    HWND m_hwnd;              // the window's, not owned
    CLayeredKey* m_key;       // the presentation's
    const TileFrame* m_frame; // the grid's
    CSpriteArt* m_art;
    COLORREF m_windowKey;     // the colour the platform leaves see-through
    RECT m_rect;              // the window's place, device pixels; empty until prepared
    ArtPlacement m_placement;
    bool m_keySet;
    CCanvas32 m_canvas;       // the window's pixels
};
