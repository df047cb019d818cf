// The link area code from the bytes of a CONFIG resource: up to its size or
// its first NUL, held to the room given, always terminated.
#include <gtest/gtest.h>

#include <string.h>

#include <string>

#include "core/area_code.h"

TEST(AreaCode, CodeEndsAtTheSizeTheFirstNulOrTheRoom)
{
    const std::string withNul("ab\0cd", 5);
    const std::string longCode(300, 'q');
    struct Case {
        const char* what;
        const char* bytes;
        size_t size, capacity;
        std::string code;
    } cases[] = {
        {"three bytes without NUL", "ym1", 3, 256, "ym1"},
        {"stops at a NUL", withNul.data(), withNul.size(), 256, "ab"},
        {"at most the room less one", longCode.data(), longCode.size(), 256, std::string(255, 'q')},
        {"a room of one holds nothing", "ym1", 3, 1, ""},
        {"no bytes", nullptr, 5, 256, ""},
        {"an empty resource", "ym1", 0, 256, ""},
    };
    for (const Case& c : cases) {
        char code[256];
        memset(code, 'z', sizeof code);
        CopyAreaCode(c.bytes, c.size, code, c.capacity);
        EXPECT_EQ(std::string(code), c.code) << c.what;
    }
}
