/*
 * Copies a stored greeting into a kMessageTextSize buffer, stopping at a trailing-NUL terminator
 * or at kMessageLimit.
 */
#include "engine/message_text.h"

#include <string.h>

void CopyMessageText(char* message, const char* data, size_t size)
{
    message[0] = '\0';
    if (data == nullptr || size == 0)
        return;
    size_t length;
    // For 5 bytes "hi\0\0\0", the length is 2.
    if (data[size - 1] == '\0')
        length = strnlen(data, size);
    else
        length = size;
    if (length > kMessageLimit)
        length = kMessageLimit;
    memcpy(message, data, length);
    message[length] = '\0';
}
