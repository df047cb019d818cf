/*
 * Checks and converts message text between the UTF-8 that is typed and the stored forms: the
 * program's Windows-1252 bytes with CR LF and the web page's UTF-8 with LF. Each encoder goes
 * through Encode, which decodes with NextCodePoint, rejects control characters and, for the
 * program's form, characters with no Windows-1252 byte, and measures the length against
 * kMessageLimit with a line break counted as two. DecodeMessage and ShownMessage turn stored bytes
 * back into UTF-8 for display, every line end becoming LF. WideEncoding and IsUtf8Text help say
 * why a file's text is not UTF-8.
 */
#include "message_text.h"

#include <stdio.h>

#include "core/message_forms.h"
#include "core/message_fit.h"
#include "personalise/message_resource.h"

namespace {

// Shown by DecodeMessage in place of a stored control byte.
const uint32_t kReplacementCharacter = 0xFFFD;

bool IsControl(uint32_t codePoint)
{
    // C0 controls, DEL and the C1 range 0x80 to 0x9F; tab is among them, while CR and LF never get
    // here from Encode because it treats them as line breaks first.
    return codePoint < 0x20 || codePoint == 0x7F || (codePoint >= 0x80 && codePoint < 0xA0);
}

std::string Position(unsigned line, unsigned column)
{
    char text[64];
    snprintf(text, sizeof text, "line %u, column %u", line, column);
    return text;
}

std::string CodePointName(uint32_t codePoint)
{
    char text[16];
    snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(codePoint));
    return text;
}

} // namespace

// Does no check of its own; e.g. 0xE9 gives 0xC0 | 3 = 0xC3, then 0x80 | 0x29 = 0xA9.
void AppendUtf8(uint32_t codePoint, std::string* text)
{
    if (codePoint < 0x80) {
        text->push_back(static_cast<char>(codePoint));
    } else if (codePoint < 0x800) {
        text->push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
        text->push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else if (codePoint < 0x10000) {
        text->push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
        text->push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        text->push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else {
        text->push_back(static_cast<char>(0xF0 | (codePoint >> 18)));
        text->push_back(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)));
        text->push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        text->push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    }
}

bool NextCodePoint(const std::string& text, size_t* at, uint32_t* codePoint)
{
    // The caller must ensure *at is inside the text.
    const uint8_t lead = static_cast<uint8_t>(text[*at]);
    size_t start = *at;
    *at += 1;
    if (lead < 0x80) {
        *codePoint = lead;
        return true;
    }
    int more;
    uint32_t value, lowest;
    if ((lead & 0xE0) == 0xC0) {
        more = 1, value = lead & 0x1F, lowest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        more = 2, value = lead & 0x0F, lowest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        more = 3, value = lead & 0x07, lowest = 0x10000;
    } else {
        return false;
    }
    // The needed continuation bytes are checked to exist before any is read; a text ending in a
    // lone 0xC3 has 1 byte left where 2 are needed.
    if (text.size() - start < static_cast<size_t>(more) + 1)
        return false;
    for (int i = 1; i <= more; ++i) {
        uint8_t next = static_cast<uint8_t>(text[start + i]);
        if ((next & 0xC0) != 0x80)
            return false;
        // E.g. E2 82 AC: 0x2, then 0x2 << 6 | 0x02 = 0x82, then 0x82 << 6 | 0x2C = 0x20AC, which
        // passes the lowest value 0x800.
        value = (value << 6) | (next & 0x3F);
    }
    // Overlong forms, surrogates and values past Unicode are not UTF-8.
    if (value < lowest || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF)
        return false;
    *at = start + 1 + more;
    *codePoint = value;
    return true;
}

namespace {

// The one check of a message for both forms: the program's (Windows-1252,
// CR LF) or the web page's (any character, UTF-8, LF).
bool Encode(const std::string& text, bool anyCharacter, std::string* stored, std::string* fault)
{
    stored->clear();
    unsigned line = 1, column = 1;
    // Where the message first passed the limit, kept while the rest is
    // counted so that the fault can give the whole length.
    std::string overflowAt;
    size_t length = 0;
    size_t at = 0;
    while (at < text.size()) {
        size_t start = at;
        uint32_t codePoint;
        if (!NextCodePoint(text, &at, &codePoint)) {
            // Once the limit has been passed, a bad byte no longer stops the check but counts as
            // one character, so the fault can give the whole length.
            if (overflowAt.empty()) {
                *fault = "byte " + std::to_string(start + 1) + " of the message (" + Position(line, column) +
                         ") is not UTF-8 text";
                return false;
            }
            length += 1;
            continue;
        }
        size_t added;
        // CR LF, a lone CR and a lone LF are each one break, stored in the form's own line end and
        // counted as two characters.
        if (codePoint == '\r' || codePoint == '\n') {
            if (codePoint == '\r' && at < text.size() && text[at] == '\n')
                at += 1;
            if (overflowAt.empty())
                stored->append(anyCharacter ? "\n" : "\r\n");
            added = 2;
        } else {
            int byte = Windows1252Byte(codePoint);
            // Control characters are refused before the Windows-1252 test, and in both forms.
            if (overflowAt.empty() && IsControl(codePoint)) {
                *fault = "the control character " + CodePointName(codePoint) + " at " + Position(line, column) +
                         " of the message cannot be shown";
                return false;
            }
            if (overflowAt.empty() && byte < 0 && !anyCharacter) {
                std::string shown;
                AppendUtf8(codePoint, &shown);
                *fault = "the character " + CodePointName(codePoint) + " '" + shown + "' at " +
                         Position(line, column) + " of the message has no Windows-1252 form";
                return false;
            }
            // The web form keeps the character's own UTF-8 bytes; the program's form stores its
            // one Windows-1252 byte.
            if (overflowAt.empty() && anyCharacter)
                stored->append(text, start, at - start);
            else if (overflowAt.empty())
                stored->push_back(static_cast<char>(byte));
            added = 1;
        }
        length += added;
        // overflowAt names the character that first took the length past the limit; from then on
        // nothing more is stored, only counted. With a limit L and a length of L - 1, a line break
        // makes L + 1 and is the one named.
        if (overflowAt.empty() && length > kMessageLimit)
            overflowAt = Position(line, column);
        if (added == 2)
            line += 1, column = 1;
        else
            column += 1;
    }
    if (!overflowAt.empty()) {
        *fault = "the message is " + std::to_string(length) + " characters long but the message dialog takes " +
                 std::to_string(kMessageLimit) + " (a line break counts as two); it passes that at " + overflowAt;
        return false;
    }
    // Every character that is accepted adds to stored before any overflow, so this is reached only
    // for an empty text.
    if (stored->empty()) {
        *fault = "the message is empty";
        return false;
    }
    return true;
}

} // namespace

bool EncodeMessage(const std::string& text, std::string* stored, std::string* fault)
{
    return Encode(text, false, stored, fault);
}

bool EncodeMessageForms(const std::string& text, StoredMessage* stored, std::string* fault)
{
    std::string kept;
    // The text is checked once in the any-character form, and both stored forms are then made from
    // that UTF-8 by MakeStoredMessageForms, whose failure is reported in general words.
    if (!Encode(text, true, &kept, fault))
        return false;
    StoredMessageForms forms;
    if (!MakeStoredMessageForms(reinterpret_cast<const uint8_t*>(kept.data()), kept.size(), &forms)) {
        *fault = "the message cannot be stored";
        return false;
    }
    stored->windows1252.assign(reinterpret_cast<const char*>(forms.windows1252), forms.windows1252Size);
    stored->unicode.assign(reinterpret_cast<const char*>(forms.utf8), forms.utf8Size);
    return true;
}

std::string ShownMessage(const uint8_t* windows1252, uint32_t windows1252Size, const uint8_t* unicode,
                         uint32_t unicodeSize)
{
    MessageFit fit;
    // Without a Unicode form, or when FitMessage refuses it, the Windows-1252 bytes are shown
    // instead.
    if (unicode == nullptr || unicodeSize == 0 || !FitMessage(unicode, unicodeSize, &fit))
        return DecodeMessage(windows1252, windows1252Size);
    std::string text;
    // The UTF-8 bytes are copied as they stand; only the line ends are folded to LF.
    for (uint32_t i = 0; i < unicodeSize; ++i) {
        uint8_t byte = unicode[i];
        if (byte == '\r' || byte == '\n') {
            if (byte == '\r' && i + 1 < unicodeSize && unicode[i + 1] == '\n')
                i += 1;
            text.push_back('\n');
        } else {
            text.push_back(static_cast<char>(byte));
        }
    }
    return text;
}

bool EncodeWebMessage(const std::string& text, std::string* kept, std::string* fault)
{
    return Encode(text, true, kept, fault);
}

std::string DecodeMessage(const uint8_t* bytes, uint32_t size)
{
    std::string text;
    for (uint32_t i = 0; i < size; ++i) {
        uint8_t byte = bytes[i];
        if (byte == '\r' || byte == '\n') {
            if (byte == '\r' && i + 1 < size && bytes[i + 1] == '\n')
                i += 1;
            text.push_back('\n');
        } else if (byte >= 0x80 && byte < 0xA0) {
            AppendUtf8(Windows1252CodePoint(byte), &text);
        } else {
            AppendUtf8(IsControl(byte) ? kReplacementCharacter : byte, &text);
        }
    }
    return text;
}

const char* WideEncoding(const uint8_t* bytes, size_t size)
{
    // The UTF-32 little-endian mark begins with the UTF-16 one (FF FE), so UTF-32 has to be tested
    // first.
    if (size >= 4 && ((bytes[0] == 0xFF && bytes[1] == 0xFE && bytes[2] == 0 && bytes[3] == 0) ||
                      (bytes[0] == 0 && bytes[1] == 0 && bytes[2] == 0xFE && bytes[3] == 0xFF)))
        return "UTF-32";
    if (size >= 2 && ((bytes[0] == 0xFF && bytes[1] == 0xFE) || (bytes[0] == 0xFE && bytes[1] == 0xFF)))
        return "UTF-16";
    // Without a mark: ASCII characters stored in two or four bytes.
    size_t looked = size < 256 ? size : 256, zeros = 0;
    for (size_t i = 0; i < looked; ++i)
        zeros += bytes[i] == 0;
    // ASCII in UTF-32 has three zero bytes in four, and in UTF-16 one in two; the thresholds leave
    // slack. With 256 bytes, UTF-32 needs 192 zeros (4 × 192 ≥ 765) and UTF-16 needs 86 (3 × 86 ≥
    // 256).
    if (looked >= 4 && zeros * 4 >= looked * 3 - 3)
        return "UTF-32";
    if (looked >= 2 && zeros * 3 >= looked)
        return "UTF-16";
    return nullptr;
}

bool IsUtf8Text(const std::string& text, Utf8Fault* fault)
{
    unsigned line = 1, column = 1;
    size_t at = 0;
    while (at < text.size()) {
        size_t start = at;
        uint32_t codePoint;
        if (!NextCodePoint(text, &at, &codePoint)) {
            *fault = {start, line, column, static_cast<uint8_t>(text[start])};
            return false;
        }
        // Only LF starts a new line here; a CR counts as one column.
        if (codePoint == '\n')
            line += 1, column = 1;
        else
            column += 1;
    }
    return true;
}

std::string Utf8FaultText(const Utf8Fault& fault, bool withPosition)
{
    char text[160];
    // The string made from Position lives until the end of this whole statement, so its c_str
    // stays valid throughout snprintf. The Latin-1 hint is added only for bytes of 0x80 and above.
    snprintf(text, sizeof text, "byte 0x%02X%s is not UTF-8 text%s", fault.byte,
             withPosition ? (" at " + Position(fault.line, fault.column)).c_str() : "",
             fault.byte >= 0x80 ? " (it looks like Latin-1 or Windows-1252 text: save it as UTF-8)" : "");
    return text;
}
