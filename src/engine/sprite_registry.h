// The registry: every sprite of every running scene, in drawing order (the
// first is drawn lowest). The engine adds a scene's sprites as the scene
// joins; the presentation reads them every frame.
#pragma once
#include "core/heap_array.h"
#include "engine/sprite_entry.h"

class CSpriteRegistry {
public:
    CSpriteRegistry() = default;
    // Deletes the entries; the scenes and their sprites are not the registry's.
    ~CSpriteRegistry();
    CSpriteRegistry(const CSpriteRegistry&) = delete;
    CSpriteRegistry& operator=(const CSpriteRegistry&) = delete;

    // Registers the sprites of the holder's scene after those there are.
    // False when not all of them could be kept: without room for any, none is.
    bool AddSpritesOf(SceneHolder* holder);

    int Count() const { return static_cast<int>(m_entries.Count()); }
    SpriteEntry* const* Entries() const { return m_entries.Data(); }
    SpriteEntry* At(int index) const { return m_entries[static_cast<size_t>(index)]; }
    // The sprite's place in the registry, or -1.
    int IndexOf(const CSprite* sprite) const;

private:
    CHeapArray<SpriteEntry*> m_entries; // owned
};
