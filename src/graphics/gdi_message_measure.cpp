#include "graphics/gdi_message_measure.h"

#include <wchar.h>

#include "base/gdi_scope.h"
#include "base/utf16_text.h"
#include "core/stage_pixels.h"

const wchar_t kMessagePitchFace[] = L"Arial";

bool MessageFontMetrics(const wchar_t* face, int size, TEXTMETRICW* metrics)
{
    ScopedGdiObject<HFONT> font(CreateMessageFont(face, size, 1));
    if (font == nullptr)
        return false;
    // The DC gives the font back before the font goes.
    ScopedMemoryDC dc(nullptr, font);
    return dc != nullptr && GetTextMetricsW(dc, metrics) != FALSE;
}

HFONT CreateMessageFont(const wchar_t* face, int size, int scale)
{
    if (size < 0 || size >= kMessageSizeCount)
        return nullptr;
    LOGFONTW font = {};
    font.lfHeight = -MulDiv(kMessageFontPoints[size], kStageDpi, 72) * scale;
    font.lfCharSet = DEFAULT_CHARSET;
    // The thin strokes of ideographs at the small sizes, smoothed, come out
    // grey on the drift: they are drawn whole pixels black, as the system's
    // own faces for those scripts draw them from their bitmap strikes.
    if (wcscmp(face, kMessagePitchFace) != 0 && kMessageFontPoints[size] <= 12)
        font.lfQuality = NONANTIALIASED_QUALITY;
    wcsncpy(font.lfFaceName, face, LF_FACESIZE - 1);
    return CreateFontIndirectW(&font);
}

bool IsPlainText(const wchar_t* text, int length)
{
    for (int i = 0; i < length; ++i)
        if (text[i] >= 0x0300)
            return false;
    return true;
}

bool ShapeText(HDC dc, const wchar_t* text, int length, bool rightToLeft, SCRIPT_STRING_ANALYSIS* analysis)
{
    if (length <= 0)
        return false;
    const int glyphs = length * 3 / 2 + 16;
    const DWORD flags = SSA_GLYPHS | SSA_FALLBACK | (rightToLeft ? SSA_RTL : 0);
    return SUCCEEDED(ScriptStringAnalyse(dc, text, length, glyphs, -1, flags, 0, nullptr, nullptr, nullptr, nullptr,
                                         nullptr, analysis));
}

int WideTextWidth(HDC dc, const wchar_t* text, int length)
{
    SIZE size = {0, 0};
    if (length <= 0)
        return 0;
    if (IsPlainText(text, length)) {
        GetTextExtentPoint32W(dc, text, length, &size);
        return size.cx;
    }
    SCRIPT_STRING_ANALYSIS analysis;
    if (!ShapeText(dc, text, length, false, &analysis)) {
        GetTextExtentPoint32W(dc, text, length, &size);
        return size.cx;
    }
    const SIZE* shaped = ScriptString_pSize(analysis);
    const int width = shaped != nullptr ? shaped->cx : 0;
    ScriptStringFree(&analysis);
    return width;
}

CGdiMessageMeasure::CGdiMessageMeasure(HDC dc, const wchar_t* face)
    : m_dc(dc), m_face(face), m_oldFont(nullptr), m_fonts()
{
}

CGdiMessageMeasure::~CGdiMessageMeasure()
{
    // The DC gets its own font back before the fonts go.
    if (m_oldFont != nullptr)
        SelectObject(m_dc, m_oldFont);
}

bool CGdiMessageMeasure::Select(int size)
{
    if (size < 0 || size >= kMessageSizeCount)
        return false;
    if (m_fonts[size].Get() == nullptr)
        m_fonts[size].Reset(CreateMessageFont(m_face, size, 1));
    if (m_fonts[size].Get() == nullptr)
        return false;
    HGDIOBJ old = SelectObject(m_dc, m_fonts[size].Get());
    if (m_oldFont == nullptr)
        m_oldFont = old;
    return true;
}

int CGdiMessageMeasure::TextWidth(const char* text, size_t length, int size)
{
    // A line never holds more than the message: a character of UTF-8 is at
    // least as many bytes as its UTF-16 units.
    wchar_t wide[kMessageLayoutBytes + 1];
    const int count = Utf8ToUtf16(text, length, wide, kMessageLayoutBytes + 1);
    // Bytes that are no UTF-8 fit nowhere.
    if (count < 0 || !Select(size))
        return 0x3FFFFFFF;
    return WideTextWidth(m_dc, wide, count);
}

int CGdiMessageMeasure::LineHeight(int size)
{
    TEXTMETRICW metrics;
    if (!MessageFontMetrics(kMessagePitchFace, size, &metrics))
        return 0x3FFFFFFF;
    return metrics.tmHeight;
}
