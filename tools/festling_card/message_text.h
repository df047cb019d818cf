// The greeting message as the program stores it: Windows-1252 characters
// with a carriage return and line feed for each line break, as the message
// dialog hands them over, and no more than the dialog takes. The command line
// speaks UTF-8; these convert between the two.
#pragma once
#include <stdint.h>

#include <string>

// Converts UTF-8 text into the stored form. Any line end (LF, CR LF or a
// lone CR) becomes CR LF. False, with *fault saying what and where ("line 2,
// column 7"), for text that is not UTF-8, a character Windows-1252 cannot
// hold, a control character, an empty message or one longer than the limit.
bool EncodeMessage(const std::string& text, std::string* stored, std::string* fault);

// Both stored forms of a message in any script (core/message_forms.h): the
// Windows-1252 form, the closest readable one when the text has characters
// outside it, and the Unicode form (UTF-8, CR LF) for such a text, empty
// otherwise.
struct StoredMessage {
    std::string windows1252;
    std::string unicode;
};

// Refused as EncodeMessage refuses it, but for characters Windows-1252
// cannot hold: those go into the Unicode form.
bool EncodeMessageForms(const std::string& text, StoredMessage* stored, std::string* fault);

// The message a copy shows: its Unicode form when it carries one (size
// bytes of UTF-8), else its Windows-1252 form; UTF-8 with LF line ends.
std::string ShownMessage(const uint8_t* windows1252, uint32_t windows1252Size, const uint8_t* unicode,
                         uint32_t unicodeSize);

// The same check for the web page, which shows any character: the text
// kept as UTF-8 with LF line ends; refused as EncodeMessage refuses it, but
// for characters Windows-1252 cannot hold.
bool EncodeWebMessage(const std::string& text, std::string* kept, std::string* fault);

// The stored form as UTF-8 with LF line ends, for showing. Bytes that are no
// character (undefined or control codes) show as U+FFFD.
std::string DecodeMessage(const uint8_t* bytes, uint32_t size);

// Appends the UTF-8 form of a code point.
void AppendUtf8(uint32_t codePoint, std::string* text);

// Reads the code point at text[*at], moving *at past it. False (and *at
// moved by one byte) when the bytes there are not UTF-8.
bool NextCodePoint(const std::string& text, size_t* at, uint32_t* codePoint);

// The encoding a file's bytes are in when it is one festling-card does not
// read ("UTF-16", "UTF-32"), told by a byte order mark or by the zero bytes
// of ASCII text in it; null otherwise.
const char* WideEncoding(const uint8_t* bytes, size_t size);

// Where text first fails to be UTF-8: false, with the byte offset, its line
// and column (from 1) and the byte, when it is not UTF-8 text.
struct Utf8Fault {
    size_t offset;
    unsigned line;
    unsigned column;
    uint8_t byte;
};
bool IsUtf8Text(const std::string& text, Utf8Fault* fault);

// "byte 0xE9 at line 1, column 4 is not UTF-8 text" and a hint at the
// encoding it is likely in.
std::string Utf8FaultText(const Utf8Fault& fault, bool withPosition);
