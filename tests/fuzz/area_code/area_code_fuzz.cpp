// The link area code reader over any resource bytes and any room: the first
// byte picks the room (1 to 256 bytes), the rest is the resource.
#include <string.h>

#include <stdint.h>

#include "../fuzz_check.h"
#include "core/area_code.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    size_t capacity = static_cast<size_t>(data[0]) + 1;
    const char* bytes = reinterpret_cast<const char*>(data + 1);
    size_t count = size - 1;
    // Exactly the room, so that a write past it is seen.
    char* code = static_cast<char*>(malloc(capacity));
    CopyAreaCode(bytes, count, code, capacity);
    size_t length = strnlen(code, capacity);
    FUZZ_CHECK(length < capacity);
    FUZZ_CHECK(length <= count && memcmp(code, bytes, length) == 0);
    FUZZ_CHECK(length == count || length == capacity - 1 || bytes[length] == '\0');
    free(code);
    return 0;
}
