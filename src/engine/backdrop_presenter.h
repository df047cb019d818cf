// The backdrop presentation, for palette displays where layered windows get
// no transparency: the window covers its whole rectangle and shows its
// sprites over a saved copy of the screen behind it. The saved background
// follows the window: what stays covered is carried over, what is newly
// covered is grabbed from the screen or taken from another window that
// covered it, and the curtain makes what lies beneath repaint where the
// window was.
#pragma once
#include <windows.h>

#include "base/unique_handle.h"
#include "engine/presenter.h"
#include "graphics/canvas32.h"

class CBackdropPresenter : public CPresenter {
public:
    // curtain slides over an area so that what lies beneath repaints; null
    // leaves that to the windows' own moves.
    CBackdropPresenter(const PresenterSetting& setting, HWND curtain);
    // Frees the bitmaps; the window handle is not the presenter's.
    ~CBackdropPresenter() override;

    DWORD ExtendedStyle() const override { return 0; }
    void Attach(HWND hwnd, CSpriteArt* art) override;
    // The frame's steps across windows, run by the saved-screen presentation (its rule
    // is written in saved_screen_presentation.h): the saved background is brought to
    // the window's new rectangle, taking the pixels other windows saved where
    // they are, and after every window's Prepare what was kept only for the
    // others goes.
    void Prepare(const RECT& rect, const RECT& oldRect);
    void TakeFrom(const CBackdropPresenter& other, const RECT& rect);
    void EndPrepare();
    // The screen pixels saved and their area, as they were when the frame
    // began; false when none are kept.
    bool SavedScreen(HBITMAP* bitmap, RECT* area) const;

    // Places the window and draws its sprites over the saved background,
    // which the frame's preparation made true for the new place.
    void Present(const RECT& rect, const RECT& oldRect) override;
    void Park() override;
    void Repaint(const RECT& rect) override;
    void Refresh(const RECT& rect) override;
    void Paint() override;
    bool IsTransparentAt(POINT) const override { return false; }

    // Draws the background and the sprites over it into dc for the paint rectangle.
    void Compose(HDC dc, const RECT* paint);
    // Composes into the window's own DC now, outside any paint.
    void ComposeNow();

    // For tests: the saved background, its screen area, the composition
    // bitmap, and the background held during a frame's first pass.
    HBITMAP Background() const { return m_background.Get(); }
    const RECT& BackgroundArea() const { return m_backgroundArea; }
    HBITMAP Canvas() const { return m_canvas.Get(); }
    HBITMAP Previous() const { return m_holdsPrevious ? m_previous.Get() : nullptr; }

private:
    // Moves the window out of sight, has this program's windows beneath
    // repaint and grabs what shows as the new background: when watching,
    // once it settled, and when it did not in time, m_grabDue asks the next
    // frame to grab once more. Only a refresh does: a paint never grabs.
    void GrabFresh(bool watch);
    // Compose where the group's canvas is not the window's (enlarged or
    // clipped): the sprites placed over m_canvas's background.
    void ComposeEnlarged(HDC dc, const ArtPlacement& placement, int width, int height);

    PresenterSetting m_setting;
    HWND m_curtain;         // the backdrop stage's, not owned; may be null
    HWND m_hwnd;            // the window's, not owned
    CSpriteArt* m_art;
    COwnedBitmap m_background; // screen pixels behind the window, for m_backgroundArea
    RECT m_backgroundArea;
    COwnedBitmap m_canvas;     // composition bitmap
    COwnedBitmap m_previous;   // the background before the last move, kept to be the next one's
    bool m_grabDue;            // the last grab caught the screen still repainting
    RECT m_previousArea;
    bool m_holdsPrevious;      // during a frame's first pass: m_previous is what the window held as it began
    CCanvas32 m_stage;      // at a scale above 1: the group in stage pixels
    CCanvas32 m_device;     // at a scale above 1: the window's pixels before they reach m_canvas
};
