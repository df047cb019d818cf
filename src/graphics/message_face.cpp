#include "graphics/message_face.h"

#include <string.h>
#include <wchar.h>

#include "base/gdi_scope.h"
#include "base/utf16_text.h"
#include "core/message_forms.h"

namespace {

bool IsKana(wchar_t c)
{
    return (c >= 0x3040 && c <= 0x30FF) || (c >= 0x31F0 && c <= 0x31FF) || (c >= 0xFF66 && c <= 0xFF9F);
}

bool IsHangul(wchar_t c)
{
    return (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0x1100 && c <= 0x11FF) || (c >= 0x3130 && c <= 0x318F);
}

// Characters of the scripts written without spaces and their punctuation,
// full-width forms included.
bool IsEastAsian(wchar_t c)
{
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF) ||
           IsHangul(c);
}

// The character set whose fonts write the message's first letter of those
// scripts.
BYTE CharsetFor(const wchar_t* text)
{
    for (; *text != L'\0'; ++text) {
        if (IsKana(*text))
            return SHIFTJIS_CHARSET;
        if (IsHangul(*text))
            return HANGUL_CHARSET;
        if (IsEastAsian(*text) && *text >= 0x3400)
            return GB2312_CHARSET;
    }
    return GB2312_CHARSET;
}

// The faces found for a character set, best first as the system lists them.
struct FaceList {
    enum { kMost = 32 };
    wchar_t names[kMost][LF_FACESIZE];
    int count;
};

int CALLBACK CollectFace(const LOGFONTW* font, const TEXTMETRICW*, DWORD type, LPARAM data)
{
    FaceList* list = reinterpret_cast<FaceList*>(data);
    // Vertical faces ('@') lay glyphs on their side; bitmap faces do not scale.
    if (font->lfFaceName[0] == L'@' || (type & TRUETYPE_FONTTYPE) == 0)
        return 1;
    for (int i = 0; i < list->count; ++i)
        if (wcscmp(list->names[i], font->lfFaceName) == 0)
            return 1;
    wcsncpy(list->names[list->count], font->lfFaceName, LF_FACESIZE - 1);
    list->names[list->count][LF_FACESIZE - 1] = L'\0';
    ++list->count;
    return list->count < FaceList::kMost ? 1 : 0;
}

// How many of the east Asian characters of text face lacks.
int MissingGlyphs(HDC dc, const wchar_t* face, const wchar_t* text, int length, WORD* glyphs)
{
    LOGFONTW wanted = {};
    wanted.lfHeight = -16;
    wanted.lfCharSet = DEFAULT_CHARSET;
    wcsncpy(wanted.lfFaceName, face, LF_FACESIZE - 1);
    HFONT font = CreateFontIndirectW(&wanted);
    if (font == nullptr)
        return length;
    HGDIOBJ old = SelectObject(dc, font);
    int missing = length;
    if (GetGlyphIndicesW(dc, text, length, glyphs, GGI_MARK_NONEXISTING_GLYPHS) != GDI_ERROR) {
        missing = 0;
        for (int i = 0; i < length; ++i)
            missing += glyphs[i] == 0xFFFF ? 1 : 0;
    }
    SelectObject(dc, old);
    DeleteObject(font);
    return missing;
}

} // namespace

void ChooseMessageFace(const char* text, wchar_t* face)
{
    wcscpy(face, L"Arial");
    wchar_t wide[kMessageUtf8Size];
    if (text == nullptr || Utf8ToUtf16(text, strlen(text), wide, kMessageUtf8Size) <= 0)
        return;
    // The characters a face must have: those of the scripts without spaces.
    wchar_t needed[kMessageUtf8Size];
    int length = 0;
    for (const wchar_t* c = wide; *c != L'\0'; ++c)
        if (IsEastAsian(*c))
            needed[length++] = *c;
    if (length == 0)
        return;
    needed[length] = L'\0';

    ScopedMemoryDC dc(nullptr, nullptr);
    FaceList faces;
    faces.count = 0;
    LOGFONTW wanted = {};
    wanted.lfCharSet = CharsetFor(needed);
    EnumFontFamiliesExW(dc, &wanted, CollectFace, reinterpret_cast<LPARAM>(&faces), 0);
    if (faces.count == 0) {
        // No face says it writes that character set: any face may have the
        // characters all the same.
        wanted.lfCharSet = DEFAULT_CHARSET;
        EnumFontFamiliesExW(dc, &wanted, CollectFace, reinterpret_cast<LPARAM>(&faces), 0);
    }
    WORD glyphs[kMessageUtf8Size];
    int fewest = length;
    for (int i = 0; i < faces.count && fewest > 0; ++i) {
        const int missing = MissingGlyphs(dc, faces.names[i], needed, length, glyphs);
        if (missing < fewest) {
            fewest = missing;
            wcscpy(face, faces.names[i]);
        }
    }
}
