// The link area code as the program reads it from its CONFIG resource.
// Plain bytes only, so that it builds and is tested without the platform.
#pragma once
#include <stddef.h>

// Copies the text of a CONFIG resource of size bytes, up to its size or its
// first NUL, into code (capacity bytes, at least 1): at most capacity - 1
// characters, always NUL-terminated.
void CopyAreaCode(const char* bytes, size_t size, char* code, size_t capacity);
