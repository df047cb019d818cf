/*
 * Rebuilds bounds with each field cut to signed 16 bits, so a width of 40000 becomes -25536.
 */
#include "engine/sprite_rect.h"

#include <stdint.h>

RECT SpriteRect16(const StageRect& rect)
{
    int left = static_cast<int16_t>(rect.left);
    int top = static_cast<int16_t>(rect.top);
    int width = static_cast<int16_t>(rect.right - rect.left);
    int height = static_cast<int16_t>(rect.bottom - rect.top);
    RECT r = {left, top, left + width, top + height};
    return r;
}
