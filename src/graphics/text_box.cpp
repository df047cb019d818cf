/*
 * Lays a UTF-8 message out with the core's layout functions, measured through GDI on a memory DC,
 * then draws it at any whole scale. Fit and FitAtSize each choose the face, run the layout and
 * call PrepareLines. PrepareLines converts every line into the one shared UTF-16 buffer, recording
 * each line's start, length, width and, for plain text, per-character advances. Draw takes a font
 * cached per scale from ScaledFont, whose advances are multiplied to match, and hands each line to
 * DrawLine. A box must be fitted before it is drawn.
 */
#include "graphics/text_box.h"

#include <string.h>
#include <wchar.h>

#include "base/gdi_scope.h"
#include "base/utf16_text.h"
#include "graphics/dc_canvas.h"
#include "graphics/gdi_message_measure.h"
#include "graphics/message_face.h"

CTextBox::CTextBox()
    : m_face(L"Arial"), m_width(0), m_baselineShift(0), m_layout(), m_wideCount(0), m_advances(), m_scaledAdvances(),
      m_scaledFont(), m_scaledFor(0)
{
    m_wide[0] = L'\0';
}

CTextBox::~CTextBox()
{
    ReleaseFont();
}

void CTextBox::ReleaseFont()
{
    m_scaledFont.Reset();
    m_scaledFor = 0;
}

HFONT CTextBox::ScaledFont(int scale)
{
    if (m_scaledFont.Get() != nullptr && m_scaledFor == scale)
        return m_scaledFont.Get();
    // Dropping the old font first also clears m_scaledFor, so a failed creation leaves no scale
    // recorded as cached.
    ReleaseFont();
    m_scaledFont.Reset(CreateMessageFont(m_face, m_layout.size, scale));
    if (m_scaledFont.Get() == nullptr)
        return nullptr;
    m_scaledFor = scale;
    // Advances are scaled only once the font exists: an advance of 7 at scale 3 becomes 21.
    for (int c = 0; c < m_wideCount; ++c)
        m_scaledAdvances[c] = m_advances[c] * scale;
    return m_scaledFont.Get();
}

void CTextBox::Fit(const char* text, int width, int height)
{
    // A new layout may choose another size, so the font cached for the old one is dropped.
    ReleaseFont();
    ChooseMessageFace(text, m_face);
    m_width = width;
    ScopedMemoryDC dc(nullptr, nullptr);
    {
        CGdiMessageMeasure measure(dc, m_face);
        FitMessageLayout(text, text != nullptr ? strlen(text) : 0, width, height, &measure, &m_layout);
    }
    PrepareLines();
}

bool CTextBox::FitAtSize(const char* text, int width, int height, int size, bool breakWords)
{
    ReleaseFont();
    ChooseMessageFace(text, m_face);
    m_width = width;
    ScopedMemoryDC dc(nullptr, nullptr);
    {
        CGdiMessageMeasure measure(dc, m_face);
        LayOutMessageAtSize(text, text != nullptr ? strlen(text) : 0, width, height, size, breakWords, &measure,
                            &m_layout);
    }
    PrepareLines();
    return m_layout.whole;
}

void CTextBox::PrepareLines()
{
    TEXTMETRICW pitch, own;
    m_baselineShift = 0;
    if (MessageFontMetrics(kMessagePitchFace, m_layout.size, &pitch) &&
        MessageFontMetrics(m_face, m_layout.size, &own))
        m_baselineShift = pitch.tmAscent - own.tmAscent;
    ScopedMemoryDC dc(nullptr, nullptr);
    ScopedGdiObject<HFONT> font(CreateMessageFont(m_face, m_layout.size, 1));
    // When the font cannot be made, lines are measured in the DC's default font.
    HGDIOBJ oldFont = font != nullptr ? SelectObject(dc, font) : nullptr;
    int used = 0;
    for (int i = 0; i < m_layout.lineCount; ++i) {
        const MessageLine& line = m_layout.lines[i];
        WideLine& wide = m_lines[i];
        wide.start = used;
        // The layout's lines hold no more characters than bytes, so they fit.
        const int length = Utf8ToUtf16(m_layout.text + line.start, line.length, m_wide + used,
                                       kMessageLayoutBytes + 1 - used);
        wide.length = length > 0 ? length : 0;
        wide.width = WideTextWidth(dc, m_wide + used, wide.length);
        SIZE whole;
        // With a maximum extent of 0 and no fit count, the call fills m_advances with each
        // character's end position from the line's start; lines that need shaping get no advances
        // here.
        if (wide.length > 0 && IsPlainText(m_wide + used, wide.length) &&
            GetTextExtentExPointW(dc, m_wide + used, wide.length, 0, nullptr, m_advances + used, &whole)) {
            // From each character's end to its advance.
            for (int c = wide.length - 1; c > 0; --c)
                m_advances[used + c] -= m_advances[used + c - 1];
        }
        used += wide.length;
    }
    m_wideCount = used;
    if (oldFont != nullptr)
        SelectObject(dc, oldFont);
}

void CTextBox::DrawLine(HDC dc, const WideLine& line, int x, int y, int scale, bool rightToLeft)
{
    const wchar_t* text = m_wide + line.start;
    if (line.length <= 0)
        return;
    const UINT options = rightToLeft ? ETO_RTLREADING : 0;
    if (!IsPlainText(text, line.length)) {
        // Shaped on the font selected for drawing (the larger one when
        // scaled): joined, reordered or combined characters take its own
        // places.
        SCRIPT_STRING_ANALYSIS analysis;
        if (ShapeText(dc, text, line.length, rightToLeft, &analysis)) {
            ScriptStringOut(analysis, x, y, 0, nullptr, 0, 0, FALSE);
            ScriptStringFree(&analysis);
        }
        return;
    }
    if (scale == 1) {
        ExtTextOutW(dc, x, y, options, nullptr, text, static_cast<UINT>(line.length), nullptr);
        return;
    }
    // Each character goes to scale times its stage place: the larger font's
    // own advances would make the line longer or shorter than the layout.
    ExtTextOutW(dc, x, y, options, nullptr, text, static_cast<UINT>(line.length), m_scaledAdvances + line.start);
}

void CTextBox::Draw(HDC dc, COLORREF colour, int left, int top, int scale, POINT origin)
{
    // Nothing is drawn for an empty layout or a scale below 1.
    if (m_layout.lineCount == 0 || scale < 1)
        return;
    HFONT font = ScaledFont(scale);
    if (font == nullptr)
        return;
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColour = SetTextColor(dc, colour);
    HGDIOBJ oldFont = SelectObject(dc, font);
    for (int i = 0; i < m_layout.lineCount; ++i) {
        const MessageLine& line = m_layout.lines[i];
        // A right-to-left line is pushed right by the box's spare width: a 150-pixel line in a
        // 200-pixel box starts 50 pixels in.
        const int x = left + (line.rightToLeft ? m_width - m_lines[i].width : 0);
        const int y = top + line.top + m_baselineShift;
        // Stage places are multiplied by scale before origin, a device position, is added.
        DrawLine(dc, m_lines[i], origin.x + x * scale, origin.y + y * scale, scale, line.rightToLeft);
    }
    // The DC's font, colour and background mode go back as they were.
    SelectObject(dc, oldFont);
    SetTextColor(dc, oldColour);
    SetBkMode(dc, oldMode);
}

void CTextBox::Write(CStageCanvas* canvas, const char*, const StageRect& box, int scale, StagePoint origin)
{
    const POINT at = {origin.x, origin.y};
    // The text argument is unused: the lines drawn are those of the last fit.
    Draw(static_cast<CDcCanvas*>(canvas)->Dc(), PALETTERGB(0, 0, 0), box.left, box.top, scale, at);
}
