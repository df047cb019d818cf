// The layered presentation, for true-colour displays: a layered window shows
// its sprites through a key colour, and the desktop beneath stays live. The
// presenter composes the group into a canvas and hands it to the platform in
// one call; it keeps a copy of what it handed over, to know a group that only
// moved and to answer which pixels are see-through.
#pragma once
#include <windows.h>
#include <stdint.h>

#include "engine/presenter.h"
#include "graphics/canvas32.h"

class CLayeredPresenter : public CPresenter {
public:
    CLayeredPresenter();
    // Frees the canvas and the presented copy; the window handle is not the presenter's.
    ~CLayeredPresenter() override;

    DWORD ExtendedStyle() const override { return WS_EX_LAYERED | WS_EX_TOOLWINDOW; }
    void Attach(HWND hwnd, CSpriteArt* art) override;
    void Present(const RECT& rect, const RECT& oldRect) override;
    void Park() override {}
    void Repaint(const RECT& rect) override;
    // The desktop shows live through the key colour: nothing saved to renew.
    void Refresh(const RECT&) override {}
    void Paint() override;
    bool IsTransparentAt(POINT screen) const override;

private:
    // Composes the group at rect and puts it on the screen in one call.
    void PresentAt(const RECT& rect);
    // Composes the group's stage canvas and, where the picture is enlarged
    // or clipped, the window's device canvas; the canvas to hand over and
    // the point of it at the window's top-left.
    const CCanvas32* Compose(int width, int height, POINT* from);
    void KeepPresented(const CCanvas32& source, POINT from, int width, int height);
    bool SameAsPresented(const CCanvas32& source, POINT from, int width, int height) const;

    HWND m_hwnd;            // the window's, not owned
    CSpriteArt* m_art;
    COLORREF m_windowKey;   // the canvas colour the platform leaves transparent
    CCanvas32 m_stage;      // the group in stage pixels
    CCanvas32 m_device;     // the window's pixels, where they are not m_stage's as they stand
    uint32_t* m_presented;  // the pixels last handed to the platform, window size; owned
    size_t m_presentedCapacity;
    SIZE m_presentedSize;
    POINT m_presentedAt;
};
