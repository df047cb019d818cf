#include "graphics/text_box.h"

#include <string.h>

#include <new>

#include "base/gdi_scope.h"
#include "core/stage_pixels.h"
#include "graphics/dc_canvas.h"

const int kFontSizes[5] = {36, 24, 16, 12, 8};

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

SIZE Measure(HDC dc, const char* text, int length)
{
    SIZE size = {0, 0};
    GetTextExtentPoint32A(dc, text, length, &size);
    return size;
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
    LOGFONTA font = {};
    if (m_font == nullptr || GetObjectA(m_font, sizeof font, &font) != sizeof font)
        return nullptr;
    font.lfHeight *= scale;
    font.lfWidth *= scale;
    m_scaledFont = CreateFontIndirectA(&font);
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
        LOGFONTA font = {};
        font.lfHeight = -MulDiv(kFontSizes[i], kStageDpi, 72);
        strcpy(font.lfFaceName, "Arial");
        m_font = CreateFontIndirectA(&font);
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
    if (text == nullptr || *text == '\0')
        return 0;
    HDC dc = measure;
    size_t length = strlen(text);
    char* copy = new (std::nothrow) char[length + 1];
    if (copy == nullptr)
        return 0;
    for (size_t i = 0; i <= length; ++i)
        copy[i] = text[i] == '\t' ? ' ' : text[i];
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

void CTextBox::WriteLine(const LineSink& sink, int left, int top, const char* text, int length)
{
    const int x = sink.origin.x + left * sink.scale;
    const int y = sink.origin.y + top * sink.scale;
    if (sink.scale == 1) {
        TextOutA(sink.dc, x, y, text, length);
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
    if (count <= 0 || !GetTextExtentExPointA(sink.measure, text, count, 0, nullptr, ends, &whole))
        return;
    for (int i = 0; i < count; ++i)
        advances[i] = (ends[i] - (i > 0 ? ends[i - 1] : 0)) * sink.scale;
    ExtTextOutA(sink.dc, x, y, 0, nullptr, text, static_cast<UINT>(count), advances);
}

int CTextBox::LayoutLines(HDC dc, RECT* area, const char* text, int length, const LineSink* sink)
{
    if (length <= 0)
        return 1;
    SIZE whole = Measure(dc, text, length);
    const int cy = whole.cy;

    const char* lineEnd = static_cast<const char*>(memchr(text, '\r', static_cast<size_t>(length)));
    if (lineEnd != nullptr) {
        int before = static_cast<int>(lineEnd - text);
        if (LayoutLines(dc, area, text, before, sink) == 0)
            return 0;
        area->top += cy;
        int next = before + 1;
        if (next < length && text[next] == '\n')
            ++next;
        return LayoutLines(dc, area, text + next, length - next, sink);
    }

    const int left = area->left;
    const int top = area->top;
    const int available = area->right - area->left;
    if (area->bottom - top < cy)
        return 0;
    if (whole.cx <= available) {
        if (sink != nullptr)
            WriteLine(*sink, left, top, text, length);
        return 1;
    }

    int lineLength = -1;
    for (int i = length - 1; i > 0; --i) {
        if (!IsBlank(text[i]))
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
        while (lineLength > 0 && Measure(dc, text, lineLength).cx > available)
            --lineLength;
        if (lineLength == 0)
            return 1;
    }

    area->top = top + cy;
    int rest = lineLength;
    while (rest < length && IsBlank(text[rest]))
        ++rest;
    int result = LayoutLines(dc, area, text + rest, length - rest, sink);
    if (sink != nullptr)
        WriteLine(*sink, left, top, text, lineLength);
    return result;
}
