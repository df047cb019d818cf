// The greeting text reader over any resource bytes: never more than 255
// characters, always terminated, nothing read past the resource.
#include <string.h>

#include <stdint.h>

#include "../fuzz_check.h"
#include "engine/message_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    char* message = static_cast<char*>(malloc(kMessageTextSize));
    memset(message, 'x', kMessageTextSize);
    CopyMessageText(message, reinterpret_cast<const char*>(data), size);
    size_t length = strnlen(message, kMessageTextSize);
    FUZZ_CHECK(length <= kMessageLimit && length < kMessageTextSize);
    FUZZ_CHECK(length <= size);
    FUZZ_CHECK(memcmp(message, data, length) == 0);
    free(message);
    return 0;
}
