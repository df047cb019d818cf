// The greeting text as the program reads it from its MSGTEXT resource.
// Plain bytes only, so that it builds and is tested without the platform.
#pragma once
#include <stddef.h>

enum {
    kMessageTextSize = 257, // greeting text: at most 255 characters and the NUL
};

// Copies a greeting text resource of size bytes into message
// (kMessageTextSize bytes): at most 255 characters, always NUL-terminated,
// line breaks kept.
void CopyMessageText(char* message, const char* data, size_t size);
