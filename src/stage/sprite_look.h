// What a sprite shows in one frame: its place, its strip and the frame in
// it, and whether it writes over its picture. Whoever keeps the last
// frame's looks knows from them what changed and must be drawn again.
#pragma once
#include <stdint.h>

#include "stage/stage_geometry.h"
#include "stage/strip_cache.h"

class CSprite;

struct SpriteLook {
    StageRect m_rect; // stage pixels
    StripHandle m_image;
    int32_t m_imagesEntered; // of the sprite's strip cache: a new strip may reuse a handle
    int32_t m_sourceX;
    int32_t m_sourceY;
    int32_t m_shown;
    int32_t m_writing;
};

// The sprite's look now; a sprite with nothing to draw takes no place.
SpriteLook LookOf(CSprite* sprite);
bool SameLook(const SpriteLook& a, const SpriteLook& b);
