/*
 * Copies a CONFIG area code into a fixed buffer, stopping at its size, its first NUL or capacity -
 * 1.
 */
#include "core/area_code.h"

#include <string.h>

void CopyAreaCode(const char* bytes, size_t size, char* code, size_t capacity)
{
    size_t length = size < capacity - 1 ? size : capacity - 1;
    // A null source copies nothing and gives an empty code.
    if (bytes == nullptr)
        length = 0;
    const char* end = length > 0 ? static_cast<const char*>(memchr(bytes, '\0', length)) : nullptr;
    if (end != nullptr)
        length = static_cast<size_t>(end - bytes);
    if (length > 0)
        memcpy(code, bytes, length);
    code[length] = '\0';
}
