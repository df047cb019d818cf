// The greeting message's two stored forms. MSGTEXT 101 holds it in
// Windows-1252 with CR LF line breaks, as every copy ever made reads it; a
// message with a character Windows-1252 cannot hold also carries its
// Unicode form, UTF-8 with CR LF line breaks, in MSGUTF8 101, and its
// Windows-1252 form is then the closest readable one (each such character
// as its base letter, '?' where it has none). An empty MSGUTF8 means the
// Windows-1252 form is the message. Readers prefer the Unicode form. Both
// forms hold one stored character per character, so the limit counts them
// alike.
#pragma once
#include <stddef.h>
#include <stdint.h>

#include "core/message_limit.h"

#define MESSAGE_UNICODE_TYPE "MSGUTF8"

// Bytes of a buffer that holds any message in UTF-8, the NUL included.
enum { kMessageUtf8Size = MESSAGE_LIMIT * 4 + 1 };

// The Windows-1252 byte of a code point, or -1 when the code page has none.
int Windows1252Byte(uint32_t codePoint);
// The code point of a Windows-1252 byte; U+FFFD for the five bytes the
// code page leaves undefined.
uint32_t Windows1252CodePoint(uint8_t byte);
// The byte itself where Windows-1252 has one, else the closest readable
// byte (a letter without its accents), else '?'.
uint8_t ClosestWindows1252Byte(uint32_t codePoint);

struct StoredMessageForms {
    uint8_t windows1252[MESSAGE_LIMIT];
    size_t windows1252Size;
    uint8_t utf8[MESSAGE_LIMIT * 4];
    size_t utf8Size; // 0 when the Windows-1252 form is the message itself
};

// Both forms of a message given in UTF-8; any line end (CR LF, LF, a lone
// CR) is stored as CR LF. False for text that is not UTF-8, empty, or
// longer than the limit (counted as FitMessage counts).
bool MakeStoredMessageForms(const uint8_t* text, size_t size, StoredMessageForms* forms);

// The message as a reader shows it, into message (kMessageUtf8Size bytes,
// NUL-terminated, UTF-8, line breaks as stored): the Unicode form when it
// is there and UTF-8, else the Windows-1252 form. A NUL in the data ends
// the text; a longer text is cut to the limit.
void ReadStoredMessage(const uint8_t* windows1252, size_t windows1252Size, const uint8_t* utf8, size_t utf8Size,
                       char* message);
