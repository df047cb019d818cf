// How an open card meets the monitor: it opens centred in the work area of
// the show's monitor, and at the show's scale every pixel of its picture,
// its animation and its cursors is a scale x scale block, while its link
// areas stay in the picture's own pixels.
#pragma once
#include <windows.h>

#include "engine/stage_place.h"
#include "graphics/canvas32.h"

class CCardView {
public:
    // The show's place gives the monitor and the scale.
    explicit CCardView(const StagePlace& place);
    // Destroys the enlarged cursors it made.
    ~CCardView();
    CCardView(const CCardView&) = delete;
    CCardView& operator=(const CCardView&) = delete;

    int Scale() const { return m_scale; }
    // A client point of the card (a mouse message's lParam) in picture pixels.
    POINT ToPicture(LPARAM lParam) const;
    // The module's cursor id at the card's scale: the module's own at 1, an
    // enlarged copy (the view's) above it. Asked once per cursor.
    HCURSOR Cursor(HINSTANCE instance, int id);
    // Draws the width x height part at (srcX, srcY) of bitmap, whose pixels
    // are picture pixels, at picture place (x, y) of dc.
    void Blit(HDC dc, int x, int y, HBITMAP bitmap, int srcX, int srcY, int width, int height);
    // Gives the card a client area of width x height picture pixels, centred
    // in the work area.
    void Place(HWND window, int width, int height) const;

private:
    // The carried cursors are 32 x 32.
    enum { kCursorSlots = 4, kCursorSize = 32 };
    int m_scale;
    RECT m_work;
    CCanvas32 m_stage;  // scratch for Blit
    CCanvas32 m_device; // scratch for Blit
    HCURSOR m_cursors[kCursorSlots]; // enlarged copies, owned
    int m_cursorCount;
};
