// Points, sizes and rectangles of the stage, in stage pixels: the scene's
// own coordinates on every platform. A rectangle holds left and top, not
// right and bottom.
#pragma once
#include <stdint.h>

struct StagePoint {
    int32_t x;
    int32_t y;
};

struct StageSize {
    int32_t cx;
    int32_t cy;
};

struct StageRect {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

inline StageRect MakeStageRect(int left, int top, int right, int bottom)
{
    StageRect r = {left, top, right, bottom};
    return r;
}

inline int StageRectWidth(const StageRect& r)
{
    return r.right - r.left;
}

inline int StageRectHeight(const StageRect& r)
{
    return r.bottom - r.top;
}

inline bool StageRectEmpty(const StageRect& r)
{
    return r.right <= r.left || r.bottom <= r.top;
}

inline bool SameStageRect(const StageRect& a, const StageRect& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

inline void OffsetStageRect(StageRect* r, int dx, int dy)
{
    r->left += dx;
    r->right += dx;
    r->top += dy;
    r->bottom += dy;
}

inline bool StageRectHolds(const StageRect& r, StagePoint p)
{
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// The common part of a and b in *out; false (and an empty *out) when they do not meet.
inline bool IntersectStageRect(StageRect* out, const StageRect& a, const StageRect& b)
{
    StageRect r = {a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top,
                   a.right < b.right ? a.right : b.right, a.bottom < b.bottom ? a.bottom : b.bottom};
    if (StageRectEmpty(r)) {
        *out = StageRect();
        return false;
    }
    *out = r;
    return true;
}
