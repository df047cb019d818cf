// A presentation: how the registry's sprites reach the screen. It owns the
// sprite windows and their presenters and does the whole of a frame's
// showing, once a frame, after the scenes have stepped. Chosen once, by the
// display: the saved screen (saved_screen_presentation.h) or layered tiles
// (layered_presentation.h).
#pragma once
#include <windows.h>

#include "engine/presenter.h"

class CSpriteWindow;

class CPresentation {
public:
    virtual ~CPresentation() = default;
    // A presenter for one more of the presentation's windows, or null when
    // no memory is left.
    virtual CPresenter* MakePresenter(const PresenterSetting& setting) = 0;
    // Room to follow every sprite the registry holds, made as it grows so
    // that a frame allocates nothing. False when it cannot grow.
    virtual bool FollowRegistry() = 0;
    // The screen shows the registry's sprites as they are now.
    virtual void Present() = 0;
    // One piece of the work a later frame would otherwise do; false when
    // nothing is left to do.
    virtual bool PrepareAhead() = 0;
    // The sprite at this place of the registry changed outside a frame: it
    // shows as it is now.
    virtual void Repaint(int index) = 0;
    // The desktop changed beneath the windows: whatever they saved of it is renewed.
    virtual void Refresh() = 0;
    // The stage's place changed: the windows follow it from the next frame on.
    virtual void PlaceChanged() = 0;
    // The windows made so far.
    virtual int WindowCount() const = 0;
    virtual CSpriteWindow* WindowAt(int index) const = 0;
    // Which SpritePresentation this is.
    virtual int Kind() const = 0;
    // True once the presentation cannot show the sprites on this display (a
    // layered window refused its key colour): its windows are gone, and the
    // engine shows the sprites through the saved screen from then on.
    virtual bool Failed() const { return false; }
};

// How a layered window is given its key colour: SetLayeredWindowAttributes,
// unless a test chooses a call that fails.
typedef BOOL(WINAPI* LayeredKeySetter)(HWND window, COLORREF key, BYTE alpha, DWORD flags);
