// The box that shows the greeting message: picks the largest font at which
// the whole text fits and draws it word-wrapped. Texts are UTF-8 (the
// core's); the box converts them once and measures and draws in UTF-16
// with the W functions; a line beyond Latin letters is shaped by Uniscribe
// with font fallback, so a script Arial lacks takes the system's font for
// it, measured on the glyphs that are drawn. Lines break at blanks,
// and between the characters of scripts written without them; a
// right-to-left paragraph keeps to the right edge.
#pragma once
#include <windows.h>

#include "stage/message_writer.h"

// Point sizes tried, largest first.
extern const int kFontSizes[5];

class CTextBox final : public CMessageWriter {
public:
    CTextBox();
    ~CTextBox() override;
    CTextBox(const CTextBox&) = delete;
    CTextBox& operator=(const CTextBox&) = delete;

    void ReleaseFont();
    // Picks the font for a box of width x height stage pixels (the stage's
    // pixels are those of a 96-DPI screen, whatever the display's DPI).
    void FitFont(const char* text, int width, int height);
    // 1 when the whole text fitted in box, else 0. Draws only when draw is set.
    int DrawWrapped(const char* text, COLORREF colour, HDC dc, const RECT* box, int draw);
    // Lays the text out in box (stage pixels) as DrawWrapped does, and writes
    // each line at origin + scale * its place with the font scale times as
    // large. Returns what DrawWrapped returns.
    int DrawScaled(const char* text, COLORREF colour, HDC dc, const RECT* box, int scale, POINT origin);
    // DrawScaled in palette-relative black, so that the text keeps to the
    // program palette; every canvas on Windows is a CDcCanvas.
    void Write(CStageCanvas* canvas, const char* text, const StageRect& box, int scale, StagePoint origin) override;

    HFONT m_font;      // owned
    int m_breakWords;  // 1 lets a word wider than the box be split

private:
    // Where laid-out lines are written; null writes nothing.
    struct LineSink {
        HDC dc;
        int scale;
        POINT origin;
        HDC measure; // where the layout was measured, for the characters' stage places
    };
    static void WriteLine(const LineSink& sink, int left, int top, const wchar_t* text, int length, UINT options);
    int Layout(const char* text, COLORREF colour, HDC measure, const RECT* box, const LineSink* sink);
    int LayoutLines(HDC dc, RECT* area, const wchar_t* text, int length, const LineSink* sink);
    // The font scale times the size of m_font, made when first asked; owned.
    HFONT ScaledFont(int scale);

    HFONT m_scaledFont;
    int m_scaledFor;
};
