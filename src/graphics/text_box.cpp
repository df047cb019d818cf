#include "graphics/text_box.h"

#include <string.h>
#include <wchar.h>
#include <usp10.h>

#include <new>

#include "base/gdi_scope.h"
#include "base/utf16_text.h"
#include "core/message_forms.h"
#include "core/stage_pixels.h"
#include "graphics/dc_canvas.h"

const int kFontSizes[5] = {36, 24, 16, 12, 8};

namespace {

// The message in UTF-16 (any message fits: a character is at most two
// units).
enum { kWideMessageSize = kMessageUtf8Size };

bool IsBlank(wchar_t c)
{
    return c == L' ' || c == L'\t';
}

// Scripts written without blanks between words: a line may end between any
// two of their characters.
bool IsUnspacedCharacter(wchar_t c)
{
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF) ||
           (c >= 0x0E00 && c <= 0x0EFF) || (c >= 0x1000 && c <= 0x109F);
}

// Marks that close a phrase stay with the character before them.
bool ClosesPhrase(wchar_t c)
{
    return c == 0x3001 || c == 0x3002 || c == 0xFF0C || c == 0xFF0E || c == 0xFF01 || c == 0xFF1F ||
           c == 0xFF1A || c == 0xFF1B || c == 0x300D || c == 0x300F || c == 0xFF09 || c == 0x30FC;
}

// True when a line may end before text[i] (0 < i < length): at a blank, or
// between two characters of which one is of an unspaced script.
bool MayBreakBefore(const wchar_t* text, int i)
{
    if (IsBlank(text[i]))
        return true;
    wchar_t before = text[i - 1], at = text[i];
    if ((at >= 0xDC00 && at <= 0xDFFF) || ClosesPhrase(at))
        return false;
    return IsUnspacedCharacter(before) || IsUnspacedCharacter(at);
}

// Right-to-left when the first letter of the paragraph is Hebrew or Arabic.
bool IsRightToLeft(const wchar_t* text, int length)
{
    for (int i = 0; i < length; ++i) {
        wchar_t c = text[i];
        if ((c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF))
            return true;
        if ((c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z') || (c >= 0xC0 && c < 0x0590) ||
            IsUnspacedCharacter(c))
            return false;
    }
    return false;
}

// Characters drawn one by one at their measured places: only where each
// stands for one glyph in reading order (no joining, reordering or marks).
bool IsPlainLine(const wchar_t* text, int length)
{
    for (int i = 0; i < length; ++i)
        if (text[i] >= 0x0300)
            return false;
    return true;
}

// A line shaped by Uniscribe on the font selected into dc: glyphs the font
// lacks come from the fallback font Uniscribe picks for their script, and a
// right-to-left line is ordered and joined as it is read. The caller frees
// the analysis (ScriptStringFree).
bool AnalyseLine(HDC dc, const wchar_t* text, int length, bool rightToLeft, SCRIPT_STRING_ANALYSIS* analysis)
{
    if (length <= 0)
        return false;
    const int glyphs = length * 3 / 2 + 16;
    DWORD flags = SSA_GLYPHS | SSA_FALLBACK | (rightToLeft ? SSA_RTL : 0);
    return SUCCEEDED(ScriptStringAnalyse(dc, text, length, glyphs, -1, flags, 0, nullptr, nullptr, nullptr, nullptr,
                                         nullptr, analysis));
}

// The line's width on the glyphs that will be drawn, and the font's line
// height.
SIZE Measure(HDC dc, const wchar_t* text, int length)
{
    SIZE size = {0, 0};
    GetTextExtentPoint32W(dc, text, length, &size);
    SCRIPT_STRING_ANALYSIS analysis;
    if (IsPlainLine(text, length) || !AnalyseLine(dc, text, length, IsRightToLeft(text, length), &analysis))
        return size;
    const SIZE* shaped = ScriptString_pSize(analysis);
    if (shaped != nullptr)
        size.cx = shaped->cx;
    ScriptStringFree(&analysis);
    return size;
}

// The message as the text box holds it; false when it is no UTF-8 text.
bool WideMessage(const char* text, wchar_t* wide)
{
    return text != nullptr && Utf8ToUtf16(text, strlen(text), wide, kWideMessageSize) > 0;
}

} // namespace

CTextBox::CTextBox() : m_font(nullptr), m_breakWords(0), m_scaledFont(nullptr), m_scaledFor(0) {}

CTextBox::~CTextBox()
{
    ReleaseFont();
}

void CTextBox::ReleaseFont()
{
    if (m_font != nullptr)
        DeleteObject(m_font);
    m_font = nullptr;
    if (m_scaledFont != nullptr)
        DeleteObject(m_scaledFont);
    m_scaledFont = nullptr;
    m_scaledFor = 0;
}

HFONT CTextBox::ScaledFont(int scale)
{
    if (m_scaledFont != nullptr && m_scaledFor == scale)
        return m_scaledFont;
    if (m_scaledFont != nullptr)
        DeleteObject(m_scaledFont);
    m_scaledFont = nullptr;
    m_scaledFor = 0;
    LOGFONTW font = {};
    if (m_font == nullptr || GetObjectW(m_font, sizeof font, &font) != sizeof font)
        return nullptr;
    font.lfHeight *= scale;
    font.lfWidth *= scale;
    m_scaledFont = CreateFontIndirectW(&font);
    m_scaledFor = m_scaledFont != nullptr ? scale : 0;
    return m_scaledFont;
}

void CTextBox::FitFont(const char* text, int width, int height)
{
    ScopedGetDC screen;
    RECT box = {0, 0, width, height};
    const int count = static_cast<int>(sizeof(kFontSizes) / sizeof(kFontSizes[0]));
    for (int i = 0; i < count; ++i) {
        ReleaseFont();
        // Characters Arial lacks come from Uniscribe's fallback font for
        // their script (see AnalyseLine).
        LOGFONTW font = {};
        font.lfHeight = -MulDiv(kFontSizes[i], kStageDpi, 72);
        font.lfCharSet = DEFAULT_CHARSET;
        wcscpy(font.lfFaceName, L"Arial");
        m_font = CreateFontIndirectW(&font);
        m_breakWords = i == count - 1 ? 1 : 0;
        if (DrawWrapped(text, 0x02000000, screen, &box, 0) == 1)
            break;
    }
}

int CTextBox::DrawWrapped(const char* text, COLORREF colour, HDC dc, const RECT* box, int draw)
{
    const LineSink sink = {dc, 1, {0, 0}, dc};
    return Layout(text, colour, dc, box, draw ? &sink : nullptr);
}

int CTextBox::DrawScaled(const char* text, COLORREF colour, HDC dc, const RECT* box, int scale, POINT origin)
{
    if (scale <= 1) {
        RECT moved = *box;
        OffsetRect(&moved, origin.x, origin.y);
        return DrawWrapped(text, colour, dc, &moved, 1);
    }
    HFONT large = ScaledFont(scale);
    if (large == nullptr)
        return 0;
    // The lines are measured in stage pixels, on the screen, with the font
    // the layout was fitted with.
    ScopedGetDC screen;
    HGDIOBJ oldFont = SelectObject(dc, large);
    const LineSink sink = {dc, scale, origin, screen};
    int result = Layout(text, colour, screen, box, &sink);
    SelectObject(dc, oldFont);
    return result;
}

void CTextBox::Write(CStageCanvas* canvas, const char* text, const StageRect& box, int scale, StagePoint origin)
{
    const RECT area = {box.left, box.top, box.right, box.bottom};
    const POINT at = {origin.x, origin.y};
    DrawScaled(text, PALETTERGB(0, 0, 0), static_cast<CDcCanvas*>(canvas)->Dc(), &area, scale, at);
}

int CTextBox::Layout(const char* text, COLORREF colour, HDC measure, const RECT* box, const LineSink* sink)
{
    HDC dc = measure;
    wchar_t* copy = new (std::nothrow) wchar_t[kWideMessageSize];
    if (copy == nullptr)
        return 0;
    if (!WideMessage(text, copy)) {
        delete[] copy;
        return 0;
    }
    size_t length = wcslen(copy);
    for (size_t i = 0; i < length; ++i)
        if (copy[i] == L'\t')
            copy[i] = L' ';
    RECT area = *box;

    HDC target = sink != nullptr ? sink->dc : dc;
    int oldMode = SetBkMode(target, TRANSPARENT);
    COLORREF oldColour = SetTextColor(target, colour);
    HGDIOBJ oldFont = m_font ? SelectObject(dc, m_font) : nullptr;
    int result = LayoutLines(dc, &area, copy, static_cast<int>(length), sink);
    if (oldFont != nullptr)
        SelectObject(dc, oldFont);
    SetTextColor(target, oldColour);
    SetBkMode(target, oldMode);
    delete[] copy;
    return result;
}

void CTextBox::WriteLine(const LineSink& sink, int left, int top, const wchar_t* text, int length, UINT options)
{
    const int x = sink.origin.x + left * sink.scale;
    const int y = sink.origin.y + top * sink.scale;
    if (!IsPlainLine(text, length)) {
        // Shaped on the font selected for drawing (the larger one when
        // scaled): joined, reordered or combined characters take its own
        // places.
        SCRIPT_STRING_ANALYSIS analysis;
        if (AnalyseLine(sink.dc, text, length, options == ETO_RTLREADING, &analysis)) {
            ScriptStringOut(analysis, x, y, 0, nullptr, 0, 0, FALSE);
            ScriptStringFree(&analysis);
        }
        return;
    }
    if (sink.scale == 1) {
        ExtTextOutW(sink.dc, x, y, options, nullptr, text, static_cast<UINT>(length), nullptr);
        return;
    }
    // Each character goes to scale times its stage place: the larger font's
    // own advances would make the line longer or shorter than the layout.
    // A line is part of a message of at most 255 characters.
    enum { kLongestLine = 256 };
    int ends[kLongestLine], advances[kLongestLine];
    const int count = length < kLongestLine ? length : kLongestLine;
    SIZE whole;
    // No fit asked for: every character's end is measured.
    if (count <= 0 || !GetTextExtentExPointW(sink.measure, text, count, 0, nullptr, ends, &whole))
        return;
    for (int i = 0; i < count; ++i)
        advances[i] = (ends[i] - (i > 0 ? ends[i - 1] : 0)) * sink.scale;
    ExtTextOutW(sink.dc, x, y, options, nullptr, text, static_cast<UINT>(count), advances);
}

int CTextBox::LayoutLines(HDC dc, RECT* area, const wchar_t* text, int length, const LineSink* sink)
{
    if (length <= 0)
        return 1;
    SIZE whole = Measure(dc, text, length);
    const int cy = whole.cy;

    const wchar_t* lineEnd = wmemchr(text, L'\r', static_cast<size_t>(length));
    if (lineEnd != nullptr) {
        int before = static_cast<int>(lineEnd - text);
        if (LayoutLines(dc, area, text, before, sink) == 0)
            return 0;
        area->top += cy;
        int next = before + 1;
        if (next < length && text[next] == L'\n')
            ++next;
        return LayoutLines(dc, area, text + next, length - next, sink);
    }

    const int left = area->left;
    const int top = area->top;
    const int available = area->right - area->left;
    if (area->bottom - top < cy)
        return 0;
    // A right-to-left paragraph keeps to the box's right edge.
    const bool rightToLeft = IsRightToLeft(text, length);
    const UINT options = rightToLeft ? ETO_RTLREADING : 0;
    if (whole.cx <= available) {
        if (sink != nullptr)
            WriteLine(*sink, rightToLeft ? area->right - whole.cx : left, top, text, length, options);
        return 1;
    }

    int lineLength = -1;
    for (int i = length - 1; i > 0; --i) {
        if (!MayBreakBefore(text, i))
            continue;
        if (Measure(dc, text, i).cx <= available) {
            lineLength = i;
            break;
        }
    }
    if (lineLength < 0) {
        if (m_breakWords == 0)
            return 0;
        lineLength = length - 1;
        while (lineLength > 0 && (Measure(dc, text, lineLength).cx > available ||
                                  (text[lineLength] >= 0xDC00 && text[lineLength] <= 0xDFFF)))
            --lineLength;
        if (lineLength == 0)
            return 1;
    }

    area->top = top + cy;
    int rest = lineLength;
    while (rest < length && IsBlank(text[rest]))
        ++rest;
    int result = LayoutLines(dc, area, text + rest, length - rest, sink);
    if (sink != nullptr) {
        int x = rightToLeft ? area->right - Measure(dc, text, lineLength).cx : left;
        WriteLine(*sink, x, top, text, lineLength, options);
    }
    return result;
}
