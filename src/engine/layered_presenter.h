// The layered presentation, for true-colour displays: a layered window shows
// its sprites through a key colour, and the desktop beneath stays live. The
// presenter composes the group into a canvas and hands it to the platform in
// one call; it keeps a copy of what it handed over, to know a group that only
// moved and to answer which pixels are see-through.
#pragma once
#include <windows.h>
#include <stdint.h>

#include "engine/presenter.h"

class CLayeredPresenter : public CPresenter {
public:
    CLayeredPresenter();
    // Frees the canvas and the presented copy; the window handle is not the presenter's.
    ~CLayeredPresenter() override;

    DWORD ExtendedStyle() const override { return WS_EX_LAYERED | WS_EX_TOOLWINDOW; }
    void Attach(HWND hwnd, CSpriteArt* art) override;
    // The desktop shows live through the key colour: nothing saved to keep up.
    void Prepare(const RECT&, const RECT&) override {}
    void TakeFrom(const CPresenter&, const RECT&) override {}
    void EndPrepare() override {}
    bool SavedScreen(HBITMAP*, RECT*) const override { return false; }
    void Present(const RECT& rect, const RECT& oldRect) override;
    void Park() override {}
    void Repaint(const RECT& rect) override;
    void Refresh(const RECT&) override {}
    void Paint() override;
    bool IsTransparentAt(POINT screen) const override;

private:
    // Composes the group at rect and puts it on the screen in one call.
    void PresentAt(const RECT& rect);
    int EnsureCanvas(int width, int height);
    void DropCanvas();
    void KeepPresented(int width, int height);

    HWND m_hwnd;            // the window's, not owned
    CSpriteArt* m_art;
    COLORREF m_windowKey;   // the canvas colour the platform leaves transparent
    HBITMAP m_canvas;       // 32-bit DIB section, owned
    uint32_t* m_canvasBits; // the pixels of m_canvas, top row first
    HDC m_canvasDc;         // holds m_canvas selected for its whole life, owned
    HGDIOBJ m_canvasDcOld;
    uint32_t* m_presented;  // the pixels last handed to the platform, owned
    SIZE m_presentedSize;
    POINT m_presentedAt;
};
