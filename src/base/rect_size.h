// The size of a rectangle, for the many places that place windows and canvases.
#pragma once
#include <windows.h>

inline int RectWidth(const RECT& r)
{
    return r.right - r.left;
}

inline int RectHeight(const RECT& r)
{
    return r.bottom - r.top;
}
