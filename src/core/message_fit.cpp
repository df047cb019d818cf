#include "core/message_fit.h"

namespace {

// The length of the UTF-8 character at text[0], or 0 when the bytes there
// are no character.
size_t CharacterSize(const uint8_t* text, size_t size)
{
    const uint8_t lead = text[0];
    if (lead < 0x80)
        return 1;
    size_t count;
    uint32_t codePoint, least;
    if (lead >= 0xC2 && lead <= 0xDF) {
        count = 2, codePoint = lead & 0x1F, least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        count = 3, codePoint = lead & 0x0F, least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        count = 4, codePoint = lead & 0x07, least = 0x10000;
    } else {
        return 0;
    }
    if (size < count)
        return 0;
    for (size_t i = 1; i < count; ++i) {
        if ((text[i] & 0xC0) != 0x80)
            return 0;
        codePoint = codePoint << 6 | (text[i] & 0x3F);
    }
    if (codePoint < least || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        return 0;
    return count;
}

} // namespace

bool FitMessage(const uint8_t* text, size_t size, MessageFit* fit)
{
    return FitMessageWithin(text, size, MESSAGE_LIMIT, fit);
}

bool FitMessageWithin(const uint8_t* text, size_t size, size_t limit, MessageFit* fit)
{
    *fit = MessageFit{0, 0, 0, false};
    size_t at = 0;
    while (at < size) {
        size_t bytes, counts;
        if (text[at] == '\r' || text[at] == '\n') {
            bytes = text[at] == '\r' && at + 1 < size && text[at + 1] == '\n' ? 2 : 1;
            counts = 2;
        } else {
            bytes = CharacterSize(text + at, size - at);
            if (bytes == 0)
                return false;
            counts = 1;
        }
        // A line break that does not fit whole is left out whole: the rest
        // of a cut text is measured only to report its length.
        if (!fit->cut && fit->characters + counts <= limit) {
            fit->characters += counts;
            fit->bytes = at + bytes;
        } else {
            fit->cut = true;
        }
        fit->length += counts;
        at += bytes;
    }
    return true;
}
