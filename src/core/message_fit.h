// The greeting message as the web edition carries it: any Unicode text, in
// UTF-8, held to the program's own rule of at most MESSAGE_LIMIT characters
// with a line break counting as two (the program stores carriage return and
// line feed). A character is a Unicode code point; a line break is CR LF, a
// lone LF or a lone CR.
#pragma once
#include <stddef.h>
#include <stdint.h>

#include "core/message_limit.h"

struct MessageFit {
    size_t bytes;      // how many of the text's bytes are kept: whole characters and line breaks
    size_t characters; // the kept text's length as the program counts it
    size_t length;     // the whole text's length as the program counts it
    bool cut;          // true when the text is longer than the limit
};

// Measures text (size bytes of UTF-8) against the limit. False for bytes
// that are not UTF-8 (overlong forms, surrogates and code points past
// U+10FFFF included): such a text is no message at all.
bool FitMessage(const uint8_t* text, size_t size, MessageFit* fit);
// The same rule against another limit: what is left of it for text typed
// into a message that already holds some characters.
bool FitMessageWithin(const uint8_t* text, size_t size, size_t limit, MessageFit* fit);
