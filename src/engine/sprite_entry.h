// The engine's registry records, shared by the engine, the grouping and the
// sprite windows.
#pragma once

class CScene;
class CSprite;

// One running scene. Owns its scene.
struct SceneHolder {
    CScene* m_scene;
};

// One registered sprite. Its place in the registry is its drawing order.
struct SpriteEntry {
    SceneHolder* m_holder;
    CSprite* m_sprite;
};
