/*
 * Keeps one heap entry for each registered sprite, pairing the sprite with its scene holder; the
 * entries are owned here and freed by the destructor.
 */
#include "engine/sprite_registry.h"

#include <new>

#include "stage/scene.h"

CSpriteRegistry::~CSpriteRegistry()
{
    for (size_t i = 0; i < m_entries.Count(); ++i)
        delete m_entries[i];
}

bool CSpriteRegistry::AddSpritesOf(SceneHolder* holder)
{
    CScene* scene = holder->m_scene;
    int count = scene->GetSpriteCount();
    if (count <= 0)
        return true;
    // Room for all first: then no entry that was made can fail to be kept.
    if (!m_entries.Reserve(m_entries.Count() + static_cast<size_t>(count)))
        return false;
    int added = 0;
    for (int i = 0; i < count; ++i) {
        CSprite* sprite = scene->GetSprite(i);
        // A null sprite, or an entry that cannot be made, gets no entry and makes the result
        // false.
        SpriteEntry* entry = sprite != nullptr ? new (std::nothrow) SpriteEntry{holder, sprite} : nullptr;
        if (entry != nullptr && m_entries.Append(entry))
            ++added;
    }
    return added == count;
}

int CSpriteRegistry::IndexOf(const CSprite* sprite) const
{
    // This is a linear search, and the first entry for the sprite wins.
    for (size_t i = 0; i < m_entries.Count(); ++i)
        if (m_entries[i]->m_sprite == sprite)
            return static_cast<int>(i);
    return -1;
}
