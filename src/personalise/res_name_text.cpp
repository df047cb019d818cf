#include "personalise/res_tree.h"

#include "core/heap_array.h"
#include "core/le_bytes.h"

#ifdef _WIN32
#include <windows.h>
#endif

int ResNameToAnsi(const uint8_t* units, uint32_t count, char* text)
{
    if (count == 0)
        return 0;
#ifdef _WIN32
    // The units may lie at an odd address in the file; copied out first.
    CHeapArray<wchar_t> wide;
    if (!wide.Allocate(count))
        return 0;
    for (uint32_t i = 0; i < count; ++i)
        wide[i] = static_cast<wchar_t>(Read16(units + 2 * i));
    return WideCharToMultiByte(CP_ACP, 0, wide.Data(), static_cast<int>(count), text, static_cast<int>(count), nullptr,
                               nullptr);
#else
    // The build tool only compares names it wrote itself; ASCII is enough.
    for (uint32_t i = 0; i < count; ++i) {
        uint16_t unit = Read16(units + 2 * i);
        text[i] = unit < 0x80 ? static_cast<char>(unit) : '?';
    }
    return static_cast<int>(count);
#endif
}
