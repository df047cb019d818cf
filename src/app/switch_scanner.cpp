/*
 * Reads a replacement switch for either char or wchar_t text. ArgumentsAfterProgramName skips the
 * program's name, ScanReplacementSwitches reads the first word of what remains, and
 * TakeReplacementPath copies the path that the scan points at.
 */
#include "app/switch_scanner.h"

#include <string.h>

namespace {

template <typename Char>
bool IsBlank(Char c)
{
    return c == ' ' || c == '\t';
}

template <typename Char>
size_t TextLength(const Char* text)
{
    size_t length = 0;
    while (text[length] != 0)
        ++length;
    return length;
}

} // namespace

template <typename Char>
ReplacementSwitch ScanReplacementSwitches(const Char* text, const Char** path)
{
    *path = nullptr;
    const Char* p = text;
    while (IsBlank(*p))
        ++p;
    // "  -2 C:\x" skips two blanks, reads kDeleteStep and sets *path to "C:\x".
    if (p[0] != '-' || (p[1] != '1' && p[1] != '2'))
        return kNormalStart;
    // "-10" or "-1x" is an ordinary word.
    if (p[2] != 0 && !IsBlank(p[2]))
        return kNormalStart;
    ReplacementSwitch kind = (p[1] == '1') ? kCopyStep : kDeleteStep;
    p += 2;
    while (IsBlank(*p))
        ++p;
    if (*p == 0)
        return kSwitchWithoutPath;
    *path = p;
    return kind;
}

template <typename Char>
bool TakeReplacementPath(const Char* path, Char* out, int capacity)
{
    size_t length = TextLength(path);
    while (length > 0 && IsBlank(path[length - 1]))
        --length;
    // Quotes are stripped only as a pair: "\"a b\"" of length 5 becomes "a b" of length 3.
    if (length >= 2 && path[0] == '"' && path[length - 1] == '"') {
        ++path;
        length -= 2;
    }
    // The NUL needs a slot, so capacity 4 takes at most 3 characters.
    if (length == 0 || length >= static_cast<size_t>(capacity))
        return false;
    memcpy(out, path, length * sizeof(Char));
    out[length] = 0;
    return true;
}

const wchar_t* ArgumentsAfterProgramName(const wchar_t* commandLine)
{
    const wchar_t* p = commandLine;
    // The program's name is quoted when it has blanks; a quote only toggles
    // and is never part of it (the platform's own rule for the first word).
    bool quoted = false;
    // A blank inside quotes stays part of the name.
    while (*p != 0 && (quoted || !IsBlank(*p))) {
        if (*p == '"')
            quoted = !quoted;
        ++p;
    }
    while (IsBlank(*p))
        ++p;
    return p;
}

// The templates are defined here, so both character types are instantiated here.
template ReplacementSwitch ScanReplacementSwitches<char>(const char*, const char**);
template ReplacementSwitch ScanReplacementSwitches<wchar_t>(const wchar_t*, const wchar_t**);
template bool TakeReplacementPath<char>(const char*, char*, int);
template bool TakeReplacementPath<wchar_t>(const wchar_t*, wchar_t*, int);
