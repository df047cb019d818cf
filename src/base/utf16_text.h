// The one edge between the program's text (UTF-16, what the W functions
// take) and the portable core's (UTF-8). Nothing passes through the ANSI
// code page.
#pragma once
#include <windows.h>
#include <stddef.h>

// Converts size bytes of UTF-8 into text (capacity characters, the NUL
// included). Returns the characters written without the NUL, or -1 with an
// empty text when the bytes are not UTF-8 or do not fit.
int Utf8ToUtf16(const char* utf8, size_t size, wchar_t* text, int capacity);

// Converts a NUL-terminated UTF-16 text into utf8 (capacity bytes, the NUL
// included). Returns the bytes written without the NUL, or -1 with an empty
// result when it does not fit. A lone surrogate becomes U+FFFD.
int Utf16ToUtf8(const wchar_t* text, char* utf8, int capacity);
