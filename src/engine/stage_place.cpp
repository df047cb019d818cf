#include "engine/stage_place.h"

namespace {

// Division that rounds towards minus infinity: device points left of or
// above the origin belong to negative stage pixels.
int FloorDiv(int value, int divisor)
{
    int q = value / divisor;
    return (value % divisor != 0 && (value < 0) != (divisor < 0)) ? q - 1 : q;
}

} // namespace

StagePlace PlaceStage(const RECT& work, int dpi, const SIZE* keepScreen)
{
    StagePlace place;
    place.m_work = work;
    const int width = work.right - work.left, height = work.bottom - work.top;
    place.m_scale = StageScale(dpi, width, height);
    if (keepScreen != nullptr) {
        place.m_screen = *keepScreen;
    } else {
        place.m_screen.cx = width / place.m_scale;
        place.m_screen.cy = height / place.m_scale;
    }
    // What the scale leaves over is shared out on both sides.
    place.m_origin.x = work.left + (width - place.m_screen.cx * place.m_scale) / 2;
    place.m_origin.y = work.top + (height - place.m_screen.cy * place.m_scale) / 2;
    return place;
}

RECT StageToDevice(const StagePlace& place, const RECT& stage)
{
    const int k = place.m_scale;
    RECT r = {place.m_origin.x + stage.left * k, place.m_origin.y + stage.top * k, place.m_origin.x + stage.right * k,
              place.m_origin.y + stage.bottom * k};
    return r;
}

RECT StageToWindow(const StagePlace& place, const RECT& stage)
{
    RECT mapped = StageToDevice(place, stage);
    RECT shown;
    if (!IntersectRect(&shown, &mapped, &place.m_work))
        SetRectEmpty(&shown);
    return shown;
}

POINT DeviceToStage(const StagePlace& place, POINT device)
{
    POINT p = {FloorDiv(device.x - place.m_origin.x, place.m_scale), FloorDiv(device.y - place.m_origin.y, place.m_scale)};
    return p;
}
