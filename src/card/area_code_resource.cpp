/*
 * Reads the area code from the module's CONFIG resource into a caller buffer, falling back to "x".
 */
#include "card/area_code_resource.h"

#include <stdio.h>

#include "core/area_code.h"

void LoadAreaCode(HINSTANCE instance, char* code, int size)
{
    if (size <= 0)
        return;
    snprintf(code, size, "x");
    HRSRC info = FindResourceA(instance, MAKEINTRESOURCEA(kAreaCodeResource), "CONFIG");
    HGLOBAL loaded = info ? LoadResource(instance, info) : nullptr;
    const char* bytes = loaded ? static_cast<const char*>(LockResource(loaded)) : nullptr;
    if (bytes == nullptr)
        return;
    // The copy is limited to the smaller of the buffer and kCardUrlSize.
    CopyAreaCode(bytes, SizeofResource(instance, info), code, size < kCardUrlSize ? size : kCardUrlSize);
}
