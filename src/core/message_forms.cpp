/*
 * Converts between the message's UTF-8 text and its two stored forms: Windows-1252 bytes (exact,
 * or else the closest byte from a sorted table), plus a UTF-8 copy that is kept only when some
 * character had no exact byte. Reading prefers a valid UTF-8 form, else expands the Windows-1252
 * bytes. Both directions store line breaks as CR LF.
 */
#include "core/message_forms.h"

#include <string.h>

#include "core/message_fit.h"

namespace {

// Windows-1252 bytes 0x80 to 0x9F; 0 where the code page defines none.
const uint16_t kHighControls[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

struct ClosestByte {
    uint16_t codePoint;
    uint8_t byte;
};

// Searched by binary search below, so its entries must be in ascending codePoint order.
const ClosestByte kClosest[] = {
#include "core/closest_1252_table.inc"
};

const uint32_t kReplacementCharacter = 0xFFFD;

// The code point at text[*at] (moving *at past it), or false for bytes
// that are not UTF-8. FitMessage has checked the text before.
bool NextCodePoint(const uint8_t* text, size_t size, size_t* at, uint32_t* codePoint)
{
    uint8_t lead = text[*at];
    size_t count = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    if (size - *at < count)
        return false;
    // The lead byte keeps 0x7F >> count bits: 0x1F for two bytes, 0x0F for three, 0x07 for four.
    uint32_t value = count == 1 ? lead : lead & (0x7F >> count);
    for (size_t i = 1; i < count; ++i)
        value = value << 6 | (text[*at + i] & 0x3F);
    *at += count;
    *codePoint = value;
    return true;
}

size_t PutUtf8(uint32_t codePoint, char* out)
{
    if (codePoint < 0x80) {
        out[0] = static_cast<char>(codePoint);
        return 1;
    }
    if (codePoint < 0x800) {
        out[0] = static_cast<char>(0xC0 | codePoint >> 6);
        out[1] = static_cast<char>(0x80 | (codePoint & 0x3F));
        return 2;
    }
    // Three bytes are enough here, because every code point written comes from
    // Windows1252CodePoint and is at most U+FFFD.
    out[0] = static_cast<char>(0xE0 | codePoint >> 12);
    out[1] = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (codePoint & 0x3F));
    return 3;
}

} // namespace

int Windows1252Byte(uint32_t codePoint)
{
    // Code points U+0080 to U+009F fall through and get -1, since the table holds none of them;
    // U+20AC, entry 0, gives byte 0x80.
    if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF))
        return static_cast<int>(codePoint);
    for (int i = 0; i < 32; ++i)
        if (kHighControls[i] != 0 && kHighControls[i] == codePoint)
            return 0x80 + i;
    return -1;
}

uint32_t Windows1252CodePoint(uint8_t byte)
{
    if (byte < 0x80 || byte >= 0xA0)
        return byte;
    return kHighControls[byte - 0x80] != 0 ? kHighControls[byte - 0x80] : kReplacementCharacter;
}

uint8_t ClosestWindows1252Byte(uint32_t codePoint)
{
    int exact = Windows1252Byte(codePoint);
    if (exact >= 0)
        return static_cast<uint8_t>(exact);
    // A lower-bound search: low ends at the first entry not below codePoint, or at the end.
    size_t low = 0, high = sizeof kClosest / sizeof kClosest[0];
    while (low < high) {
        size_t middle = (low + high) / 2;
        if (kClosest[middle].codePoint < codePoint)
            low = middle + 1;
        else
            high = middle;
    }
    if (low < sizeof kClosest / sizeof kClosest[0] && kClosest[low].codePoint == codePoint)
        return kClosest[low].byte;
    return '?';
}

bool MakeStoredMessageForms(const uint8_t* text, size_t size, StoredMessageForms* forms)
{
    forms->windows1252Size = 0;
    forms->utf8Size = 0;
    MessageFit fit;
    // FitMessage's count bounds both buffers: each character writes one Windows-1252 byte and at
    // most four UTF-8 bytes, and each line break writes two of each while counting two, so neither
    // form passes MESSAGE_LIMIT or four times it.
    if (!FitMessage(text, size, &fit) || fit.cut || fit.characters == 0)
        return false;
    bool exact = true;
    size_t at = 0;
    while (at < size) {
        if (text[at] == '\r' || text[at] == '\n') {
            at += text[at] == '\r' && at + 1 < size && text[at + 1] == '\n' ? 2 : 1;
            memcpy(forms->windows1252 + forms->windows1252Size, "\r\n", 2);
            memcpy(forms->utf8 + forms->utf8Size, "\r\n", 2);
            forms->windows1252Size += 2;
            forms->utf8Size += 2;
            continue;
        }
        size_t start = at;
        uint32_t codePoint;
        if (!NextCodePoint(text, size, &at, &codePoint))
            return false;
        // Line breaks never clear exact; only a character without its own byte does.
        exact = exact && Windows1252Byte(codePoint) >= 0;
        forms->windows1252[forms->windows1252Size++] = ClosestWindows1252Byte(codePoint);
        memcpy(forms->utf8 + forms->utf8Size, text + start, at - start);
        forms->utf8Size += at - start;
    }
    // An all-exact message keeps no Unicode form, so its MSGUTF8 stays empty.
    if (exact)
        forms->utf8Size = 0;
    return true;
}

void ReadStoredMessage(const uint8_t* windows1252, size_t windows1252Size, const uint8_t* utf8, size_t utf8Size,
                       char* message)
{
    message[0] = '\0';
    if (utf8 != nullptr && utf8Size > 0) {
        const void* end = memchr(utf8, '\0', utf8Size);
        size_t length = end != nullptr ? static_cast<size_t>(static_cast<const uint8_t*>(end) - utf8) : utf8Size;
        MessageFit fit;
        // Invalid UTF-8 or an empty text falls back to the Windows-1252 form; fit.bytes covers at
        // most the limit's worth of whole characters, so it fits message.
        if (length > 0 && FitMessage(utf8, length, &fit)) {
            memcpy(message, utf8, fit.bytes);
            message[fit.bytes] = '\0';
            return;
        }
    }
    if (windows1252 == nullptr)
        return;
    // One byte, one character; a line break is two bytes and counts as two.
    size_t out = 0;
    // At most MESSAGE_LIMIT bytes are read, each giving at most three UTF-8 bytes, so message
    // stays within kMessageUtf8Size.
    for (size_t i = 0; i < windows1252Size && i < MESSAGE_LIMIT && windows1252[i] != 0; ++i)
        out += PutUtf8(Windows1252CodePoint(windows1252[i]), message + out);
    message[out] = '\0';
}
