// Sprite windows: borderless popups of class "CHscamper" that each cover one
// group of sprites. They come in two presentations, chosen once for the
// display: on true-colour displays a layered window shows its sprites through
// a key colour, and the desktop beneath stays live; on palette displays, where
// layered windows get no transparency, the window shows its sprites over a
// saved copy of the screen behind it.
#pragma once
#include <windows.h>
#include <stdint.h>

class CEngine;
struct SpriteEntry;

enum SpritePresentation {
    kPresentCapture = 0, // over a saved copy of the screen
    kPresentLayered = 1, // a layered window with a key colour
};

// The presentation this display supports: layered above 8 bits per pixel
// without a palette, capture otherwise.
int DisplayPresentation();

class CSpriteWindow {
public:
    // The engine creates the object and hands it to its window through
    // lpCreateParams (CreateSpriteWindow).
    explicit CSpriteWindow(CEngine* engine);
    // Frees the entry list and both bitmaps; the window handle belongs to the main window.
    ~CSpriteWindow();

    // WM_NCCREATE: the window and its object find each other.
    void Attach(HWND hwnd);

    void SetGroupRect(const RECT* bounds);
    void ClearEntries();
    int AddEntry(SpriteEntry* entry);
    int Contains(SpriteEntry* entry) const;

    // The per-frame passes, in the order the engine runs them. A layered
    // window keeps no background: it only parks and presents.
    void UpdateBackground();
    void TakeBackgroundFrom(CSpriteWindow* other);
    // Frees the background the window held before this frame's update.
    void DropPrevious();
    void Park();
    void Present();

    void Repaint();
    void SetTopmost(int on);

    SpriteEntry* HitTest(int x, int y);
    void OpenCardAt(int x, int y);
    void Forward(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    // Draws the background and the sprites over it into dc for the paint rectangle.
    void Compose(HDC dc, const RECT* paint);
    // Draws the sprites, each clipped to its rectangle, into canvas (a memory DC).
    void DrawSprites(HDC canvas, const RECT* paint);
    // The sprite's rectangle in this window's client coordinates.
    RECT SpriteRectInWindow(SpriteEntry* entry) const;

    LRESULT OnCreate();
    LRESULT OnPaint();
    LRESULT OnRealizePalette();
    LRESULT OnPaletteChanged(HWND changer);
    LRESULT OnDestroy();
    LRESULT OnHitTest(LPARAM lParam);
    LRESULT OnRightClick(LPARAM lParam);
    LRESULT OnInput(UINT message, WPARAM wParam, LPARAM lParam);

    HBITMAP m_background;  // screen pixels behind the window, for m_capRect (capture only)
    HBITMAP m_canvas;      // composition bitmap; a 24-bit DIB section when layered
    HBITMAP m_previous;    // during a frame's background pass: the background before it
    RECT m_previousRect;   // the screen area m_previous holds
    HWND m_hwnd;           // null once the platform destroyed the window
    RECT m_rect;
    RECT m_oldRect;
    RECT m_capRect;
    CEngine* m_engine;
    int32_t m_inCapture;
    int32_t m_noCapture;
    SpriteEntry** m_entries;  // drawing order, first = bottom
    int32_t m_entryCount;
    int32_t m_entryCapacity;
    int32_t m_topmost;
    int32_t m_layered;     // the window was made WS_EX_LAYERED: the layered presentation
    COLORREF m_windowKey;  // layered: the canvas colour the platform leaves transparent
    uint32_t* m_canvasBits; // layered: the pixels of m_canvas, top row first
    HDC m_canvasDc;         // layered: holds m_canvas selected for its whole life, owned
    HGDIOBJ m_canvasDcOld;
    uint32_t* m_presented;  // layered: the pixels last handed to the platform, owned
    SIZE m_presentedSize;
    POINT m_presentedAt;

private:
    void CaptureFresh();
    void Paint();
    // Layered: composes the group at m_rect and puts it on the screen in one call.
    void PresentLayered();
    int EnsureLayeredCanvas(int width, int height);
    void DropCanvas();
    void KeepPresented(int width, int height);
};

extern const char kSpriteClassName[]; // "CHscamper"

ATOM RegisterSpriteWindowClass(HINSTANCE module);
// A hidden sprite window owned by the engine's main window, with its object
// (the caller's to delete), or null.
CSpriteWindow* CreateSpriteWindow(CEngine* engine, int x, int y, int width, int height);
LRESULT CALLBACK SpriteWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
