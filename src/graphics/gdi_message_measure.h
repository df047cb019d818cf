// The core's message layout measured on Windows with the glyphs the text box
// draws: lines of Latin letters by the W functions, other lines shaped by
// Uniscribe with font fallback, in UTF-16 converted from the layout's UTF-8.
#pragma once
#include <windows.h>
#include <usp10.h>

#include "base/unique_handle.h"
#include "core/message_layout.h"

// The face whose lines' height sets the message's line pitch in every
// face: a face for Chinese, Japanese or Korean is drawn on Arial's lines,
// so that a message in those scripts is written as large as it was
// through Arial with font fallback.
extern const wchar_t kMessagePitchFace[];

// The metrics of face at size (scale 1); false when it cannot be made.
bool MessageFontMetrics(const wchar_t* face, int size, TEXTMETRICW* metrics);

// The message's font at one of the layout's sizes, at the art's 96 pixels
// per inch, times scale.
HFONT CreateMessageFont(const wchar_t* face, int size, int scale);

// True when text can be drawn character by character at measured places:
// each stands for one glyph in reading order (no joining, reordering or
// marks), all of them letters the message's face has.
bool IsPlainText(const wchar_t* text, int length);

// Shapes text with Uniscribe on the font selected into dc: glyphs the font
// lacks come from the fallback font for their script, and a right-to-left
// line is ordered and joined as it is read. The caller frees the analysis
// (ScriptStringFree).
bool ShapeText(HDC dc, const wchar_t* text, int length, bool rightToLeft, SCRIPT_STRING_ANALYSIS* analysis);

// The width of text on dc's font, on the glyphs that are drawn.
int WideTextWidth(HDC dc, const wchar_t* text, int length);

class CGdiMessageMeasure final : public CMessageMeasure {
public:
    // Measures on dc (which keeps its own font) with the face the message
    // is drawn in.
    CGdiMessageMeasure(HDC dc, const wchar_t* face);
    ~CGdiMessageMeasure();
    CGdiMessageMeasure(const CGdiMessageMeasure&) = delete;
    CGdiMessageMeasure& operator=(const CGdiMessageMeasure&) = delete;

    int TextWidth(const char* text, size_t length, int size) override;
    // The height of kMessagePitchFace's lines at size.
    int LineHeight(int size) override;

private:
    // The font of size selected into the DC; false when it cannot be made.
    bool Select(int size);

    HDC m_dc;
    const wchar_t* m_face;
    HGDIOBJ m_oldFont;
    COwnedFont m_fonts[kMessageSizeCount]; // made when first asked
};
