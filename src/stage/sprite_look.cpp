/*
 * LookOf gathers what a sprite draws this frame so that SameLook can tell whether it changed; the
 * cache's Entered count is kept as well, because a reused strip handle alone would look unchanged.
 */
#include "stage/sprite_look.h"

#include "stage/sprite.h"

SpriteLook LookOf(CSprite* sprite)
{
    SpriteLook look = {};
    int x = 0, y = 0;
    // Every sprite with nothing to draw keeps the zeroed look.
    if (!sprite->IsShown() || !sprite->FrameSource(&x, &y))
        return look;
    look.m_shown = 1;
    sprite->GetBounds(&look.m_rect);
    look.m_image = sprite->m_image;
    look.m_imagesEntered = sprite->ImagesEntered();
    look.m_sourceX = x;
    look.m_sourceY = y;
    look.m_writing = sprite->ShowsWriting() ? 1 : 0;
    return look;
}

bool SameLook(const SpriteLook& a, const SpriteLook& b)
{
    return a.m_shown == b.m_shown && SameStageRect(a.m_rect, b.m_rect) && a.m_image == b.m_image &&
           a.m_imagesEntered == b.m_imagesEntered && a.m_sourceX == b.m_sourceX && a.m_sourceY == b.m_sourceY &&
           a.m_writing == b.m_writing;
}
