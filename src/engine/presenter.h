// Presenters: how one sprite window's pixels reach the screen. The window
// keeps its handle, its sprites and its hit-testing; a presenter keeps what
// the chosen presentation needs (a saved background, or a canvas and the
// pixels last handed to the platform). Every window of one engine has a
// presenter of the same kind, made by the engine's presentation
// (presentation.h), which owns the windows and runs the frame across them.
#pragma once
#include <windows.h>

struct TileFrame;

enum SpritePresentation {
    kPresentBackdrop = 0, // the sprites over a saved copy of the screen behind the window
    kPresentLayered = 1,  // fixed layered windows, see-through where they show their key colour
};

// The presentation this display supports: layered above 8 bits per pixel
// without a palette, backdrop otherwise.
int DisplayPresentation();

// How a window's stage pixels become its device pixels: a canvas of the
// group in stage pixels (m_stageSize, its (0,0) the group's top-left),
// enlarged m_scale times, lands with its (0,0) at m_offset from the window's
// top-left; the offset is negative where the work area clips the group.
struct ArtPlacement {
    int m_scale;
    POINT m_offset;
    SIZE m_stageSize;
};

// True when the stage canvas is the window's picture as it stands.
inline bool IsOneToOne(const ArtPlacement& p, int windowWidth, int windowHeight)
{
    return p.m_scale == 1 && p.m_offset.x == 0 && p.m_offset.y == 0 && p.m_stageSize.cx == windowWidth &&
           p.m_stageSize.cy == windowHeight;
}

// The most changed parts a window reports in one frame; more are merged.
enum { kMostChangedParts = 8 };

// What a presenter draws: the window's sprites, each clipped to its
// rectangle, in the stage pixels of the group's canvas; then, after that
// canvas is enlarged, what is drawn at the device's own resolution (the
// greeting's text).
class CSpriteArt {
public:
    virtual void DrawSprites(HDC canvas, const RECT* paint) = 0;
    virtual ArtPlacement Placement() const = 0;
    // Draws into the window's device canvas; only needed when the scale is
    // above 1 (at scale 1 DrawSprites draws everything). True when anything
    // was drawn (most frames write nothing).
    virtual bool DrawFine(HDC canvas, const ArtPlacement& placement) = 0;
    // What changed since the window last presented, in the canvas's stage
    // pixels: a presenter that keeps its pixels renews only these parts.
    virtual int ChangedCount() const = 0;
    virtual const RECT& ChangedRect(int index) const = 0;

protected:
    ~CSpriteArt() = default;
};

// What a presenter needs of the display and its presentation, fixed when it is made.
struct PresenterSetting {
    int m_displayWidth;
    int m_displayHeight;
    HWND m_owner; // the window a presentation's own windows belong to (the main window); may be null
    const TileFrame* m_frame = nullptr; // what a layered tile shows from (tile_presenter.h); the tile grid's
};

class CPresenter {
public:
    virtual ~CPresenter() = default;

    // The extended window style the window is created with.
    virtual DWORD ExtendedStyle() const = 0;
    // The window and what it draws, from WM_NCCREATE on; hwnd null once the
    // platform destroyed the window.
    virtual void Attach(HWND hwnd, CSpriteArt* art) = 0;

    // Brings the window to rect with its sprites; oldRect is where it was.
    virtual void Present(const RECT& rect, const RECT& oldRect) = 0;
    // The window is hidden and out of the game: it keeps nothing of the screen.
    virtual void Park() = 0;
    // The sprites at rect changed outside a frame: show them now.
    virtual void Repaint(const RECT& rect) = 0;
    // Something else on the desktop changed: whatever is saved of it is renewed.
    virtual void Refresh(const RECT& rect) = 0;
    // WM_PAINT of the window.
    virtual void Paint() = 0;
    // Whether the window lets a click at this screen point through to what
    // lies beneath.
    virtual bool IsTransparentAt(POINT screen) const = 0;
};

// Makes the presenter of one sprite window, or null when no memory is left
// (a benchmark measures a presenter of its own this way).
typedef CPresenter* (*PresenterMaker)(const PresenterSetting& setting);
