#include "app/switch_scanner.h"

#include <string.h>

ReplacementSwitch ScanReplacementSwitches(const char* text, const char** path)
{
    *path = nullptr;
    const char* p = text;
    while (*p == ' ' || *p == '\t')
        ++p;
    if (p[0] != '-' || (p[1] != '1' && p[1] != '2'))
        return kNormalStart;
    // "-10" or "-1x" is an ordinary word.
    if (p[2] != '\0' && p[2] != ' ' && p[2] != '\t')
        return kNormalStart;
    ReplacementSwitch kind = (p[1] == '1') ? kCopyStep : kDeleteStep;
    p += 2;
    while (*p == ' ' || *p == '\t')
        ++p;
    if (*p == '\0')
        return kSwitchWithoutPath;
    *path = p;
    return kind;
}

bool TakeReplacementPath(const char* path, char* out, int capacity)
{
    size_t length = strlen(path);
    while (length > 0 && (path[length - 1] == ' ' || path[length - 1] == '\t'))
        --length;
    if (length >= 2 && path[0] == '"' && path[length - 1] == '"') {
        ++path;
        length -= 2;
    }
    if (length == 0 || length >= static_cast<size_t>(capacity))
        return false;
    memcpy(out, path, length);
    out[length] = '\0';
    return true;
}
