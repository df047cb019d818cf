// The replacement switch scanner over any command line: a switch is only
// the first word, written exactly -1 or -2 with a path after a blank, so an
// ordinary argument never names a file to copy over or delete; the path
// taken from it fits its buffer and loses only trailing blanks and one pair
// of enclosing quotes.
#include <stdint.h>
#include <string.h>

#include "../fuzz_check.h"
#include "app/switch_scanner.h"

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// The path as it should be taken: trailing blanks and enclosing quotes gone.
size_t ExpectedPath(const char* path, const char** start)
{
    size_t length = strlen(path);
    while (length > 0 && IsBlank(path[length - 1]))
        --length;
    *start = path;
    if (length >= 2 && path[0] == '"' && path[length - 1] == '"') {
        ++*start;
        length -= 2;
    }
    return length;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The command line as the program gets it: text up to its first NUL.
    char* text = static_cast<char*>(malloc(size + 1));
    memcpy(text, data, size);
    text[size] = '\0';
    const char* path = reinterpret_cast<const char*>(1);
    ReplacementSwitch kind = ScanReplacementSwitches(text, &path);

    const char* word = text;
    while (IsBlank(*word))
        ++word;
    bool switchWord = word[0] == '-' && (word[1] == '1' || word[1] == '2') &&
                      (word[2] == '\0' || IsBlank(word[2]));
    if (!switchWord) {
        FUZZ_CHECK(kind == kNormalStart && path == nullptr);
    } else if (kind == kSwitchWithoutPath) {
        FUZZ_CHECK(path == nullptr);
        for (const char* c = word + 2; *c != '\0'; ++c)
            FUZZ_CHECK(IsBlank(*c));
    } else {
        FUZZ_CHECK(kind == (word[1] == '1' ? kCopyStep : kDeleteStep));
        FUZZ_CHECK(path > word + 2 && path < text + size + 1 && !IsBlank(*path) && *path != '\0');
        for (const char* c = word + 2; c < path; ++c)
            FUZZ_CHECK(IsBlank(*c));

        // Taken into a buffer of exactly its room (1 to 640 bytes, by the
        // input's size: the program's own is 520), so a write past it is seen.
        int capacity = 1 + static_cast<int>(size % 640);
        char* out = static_cast<char*>(malloc(capacity));
        const char* start;
        size_t length = ExpectedPath(path, &start);
        bool taken = TakeReplacementPath(path, out, capacity);
        FUZZ_CHECK(taken == (length > 0 && length < static_cast<size_t>(capacity)));
        if (taken)
            FUZZ_CHECK(strlen(out) == length && memcmp(out, start, length) == 0);
        free(out);
    }
    free(text);
    return 0;
}
