/*
 * Converts between UTF-8 and UTF-16 with the code-page API, always leaving a NUL-terminated
 * result, which is empty on failure.
 */
#include "base/utf16_text.h"

int Utf8ToUtf16(const char* utf8, size_t size, wchar_t* text, int capacity)
{
    if (capacity <= 0)
        return -1;
    text[0] = L'\0';
    if (size == 0)
        return 0;
    // MultiByteToWideChar takes its length as an int.
    if (size >= static_cast<size_t>(0x7FFFFFFF))
        return -1;
    // One character is held back for the NUL, which this call does not write when it is given an
    // explicit size.
    int written = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8, static_cast<int>(size), text,
                                      capacity - 1);
    if (written <= 0) {
        text[0] = L'\0';
        return -1;
    }
    text[written] = L'\0';
    return written;
}

int Utf16ToUtf8(const wchar_t* text, char* utf8, int capacity)
{
    if (capacity <= 0)
        return -1;
    utf8[0] = '\0';
    if (text[0] == L'\0')
        return 0;
    // A lone surrogate becomes U+FFFD (the refusing flag needs Vista).
    int written = WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8, capacity, nullptr, nullptr);
    if (written <= 0) {
        utf8[0] = '\0';
        return -1;
    }
    // With -1 as the input length, the count includes the NUL.
    return written - 1;
}
