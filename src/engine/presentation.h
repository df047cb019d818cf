// A presentation: how all the sprite windows of one engine reach the screen.
// It makes each window's presenter and does the work of a frame that spans
// the windows, before any of them presents. Chosen once, by the display.
#pragma once
#include <windows.h>

#include "engine/presenter.h"

class CSpriteWindow;

class CPresentation {
public:
    virtual ~CPresentation() = default;
    // A presenter for one more window, or null when no memory is left.
    virtual CPresenter* MakePresenter(const PresenterSetting& setting) = 0;
    // The frame's windows are grouped and placed (Rect, OldRect); the first
    // shown of count are shown this frame, the others park. Runs before any
    // window presents.
    virtual void PrepareFrame(CSpriteWindow* const* windows, int shown, int count) = 0;
    // True once the presentation cannot show the sprites on this display (a
    // layered window refused its key colour): the engine then shows them
    // through the saved screen for the rest of the show.
    virtual bool Failed() const { return false; }
};

// How a layered window is given its key colour: SetLayeredWindowAttributes,
// unless a test chooses a call that fails.
typedef BOOL(WINAPI* LayeredKeySetter)(HWND window, COLORREF key, BYTE alpha, DWORD flags);

// The presentation for this display: layered above 8 bits per pixel without
// a palette, the saved screen (backdrop) otherwise; null when no memory is
// left. Layered windows take their key through setKey.
CPresentation* MakePresentation(int presentation, LayeredKeySetter setKey);
