// The box that shows the greeting message on Windows: the core's layout
// (message_layout) measured with the glyphs the box draws, made once for
// the message, and its lines drawn at any scale. Texts are UTF-8 (the
// core's); each line is converted once and drawn in UTF-16 with the W
// functions; a line beyond Latin letters is shaped by Uniscribe with font
// fallback, so a script the face lacks takes the system's font for it. The
// face is Arial, or for a message in a script written without spaces a
// face that has it and its punctuation (message_face). A right-to-left
// paragraph keeps to the right edge.
#pragma once
#include <windows.h>

#include "base/unique_handle.h"
#include "core/message_layout.h"
#include "stage/message_writer.h"

class CTextBox final : public CMessageWriter {
public:
    CTextBox();
    ~CTextBox() override;
    CTextBox(const CTextBox&) = delete;
    CTextBox& operator=(const CTextBox&) = delete;

    // Lays text out for a box of width x height stage pixels (the stage's
    // pixels are those of a 96-DPI screen, whatever the display's DPI) the
    // core's way: the largest size at which it all fits, else the smallest
    // with the lines that fit.
    void Fit(const char* text, int width, int height);
    // Lays text out at one size of kMessageFontPoints, splitting words when
    // breakWords is set; true when all of it fits.
    bool FitAtSize(const char* text, int width, int height, int size, bool breakWords);
    const MessageLayout& Layout() const { return m_layout; }
    // The face the message is measured and drawn in.
    const wchar_t* Face() const { return m_face; }

    // Writes the lines laid out in colour, the box's top left corner at
    // (left, top) stage pixels: each at origin + scale * its place, with the
    // font scale times as large.
    void Draw(HDC dc, COLORREF colour, int left, int top, int scale, POINT origin);
    // Draw in palette-relative black, so that the text keeps to the program
    // palette; every canvas on Windows is a CDcCanvas. The text was laid out
    // when the box was fitted.
    void Write(CStageCanvas* canvas, const char* text, const StageRect& box, int scale, StagePoint origin) override;

private:
    // A line of the layout in UTF-16, measured once.
    struct WideLine {
        int start;  // in m_wide
        int length;
        int width;  // in stage pixels, on the glyphs drawn
    };
    // Converts and measures the lines of m_layout.
    void PrepareLines();
    void ReleaseFont();
    // The font of the layout's size scale times as large, and the advances
    // at that scale, made when first asked for that scale.
    HFONT ScaledFont(int scale);
    void DrawLine(HDC dc, const WideLine& line, int x, int y, int scale, bool rightToLeft);

    wchar_t m_face[LF_FACESIZE];
    int m_width;
    // How far the face's top lies below the pitch face's, in stage pixels:
    // its baseline is put on theirs.
    int m_baselineShift;
    MessageLayout m_layout;
    wchar_t m_wide[kMessageLayoutBytes + 1];
    int m_wideCount; // of m_wide, in all lines
    // Each character's advance in stage pixels, for lines drawn character
    // by character.
    int m_advances[kMessageLayoutBytes + 1];
    // The same scale times as large (m_scaledFor), kept so that a draw
    // computes and allocates nothing.
    int m_scaledAdvances[kMessageLayoutBytes + 1];
    WideLine m_lines[kMessageLayoutLines];
    COwnedFont m_scaledFont;
    int m_scaledFor;
};
