// The engine: the running scenes, a registry of all their sprites and the
// pool of sprite windows. One frame per tick of the main window steps the
// scenes, groups the shown sprites into windows and brings the windows up to date.
#pragma once
#include <windows.h>
#include <stdint.h>

class CEngine;
class CScene;
class CSprite;
class CSpriteWindow;

// One running scene; the scene's callback data. Owns its scene.
struct SceneHolder {
    CEngine* m_engine;
    CScene* m_scene;
};

// One registered sprite. Its place in the registry is its drawing order.
struct SpriteEntry {
    SceneHolder* m_holder;
    CSprite* m_sprite;
};

// Makes a scene of one kind: module, owner of its card, the engine's holder
// (callback data) and a tag.
typedef CScene* (*SceneFactory)(HINSTANCE module, HWND owner, void* callbackData, int tag);

struct SceneKind {
    const char* m_name;
    SceneFactory m_create;
};

// The calls that lead out of the engine, handed to it by whoever wires the
// program: the tune, and what opening the card means.
class CEngineHost {
public:
    // name: a MIDI resource, or null for the program's own tune.
    virtual void StartMusic(const char* name) = 0;
    // Shows the card modally; the result is the scene's OpenCard result.
    virtual int OpenCard(HINSTANCE module, HWND owner, const char* sceneName, const char* sceneTag) = 0;

protected:
    ~CEngineHost() = default;
};

class CEngine {
public:
    // Registers the sprite window class. Without a host (tests, benchmarks)
    // no tune starts and no card opens.
    CEngine(HINSTANCE module, HWND mainWindow, CEngineHost* host = nullptr);
    ~CEngine();

    // A kind of scene that AddScene may name. The first kind also stands for
    // every name that no kind has. Returns 0 when it cannot be kept.
    int RegisterSceneKind(const char* name, SceneFactory create);

    // Adds a scene of the kind the name asks for and registers its sprites.
    // Returns 0 (and adds nothing) when the scene cannot be created.
    int AddScene(const char* sceneName);
    // Adds a ready scene, which the engine then owns, and registers its
    // sprites. Returns 0 when it cannot be kept (the scene is then deleted).
    int AddScene(CScene* scene);

    void Frame();
    int Group();
    // Makes the pool hold at least index + 1 windows; returns 0 when a window
    // could not be created (the pool then keeps the windows it has).
    int EnsureWindows(int index);

    // Chooses the sprite windows' presentation (SpritePresentation) instead of
    // the display's own; only before the first frame creates windows.
    void SetPresentation(int presentation);

    void RefreshAll();
    void RepaintSprite(CSprite* sprite);
    void OpenCardFor(CSprite* sprite);
    void ToggleTopmost();
    CSprite* CaptureSprite();

    HINSTANCE Module() const { return m_module; }
    HWND MainWindow() const { return m_mainWindow; }
    CSpriteWindow* WindowShowing(SpriteEntry* entry);

    CEngineHost* m_host;
    int32_t m_displayWidth;
    int32_t m_displayHeight;
    SpriteEntry** m_entries;
    int32_t m_entryCount;
    CSpriteWindow** m_windows; // never holds null
    int32_t m_windowCount;
    SceneHolder** m_holders;   // never holds a holder without scene
    int32_t m_holderCount;
    SceneKind* m_kinds;
    int32_t m_kindCount;
    int32_t m_topmost;
    int32_t m_presentation; // SpritePresentation, chosen once for the display
    HINSTANCE m_module;
    HWND m_mainWindow;

private:
    int AttachScene(SceneHolder* holder);
    int RegisterSprites(int holderIndex);
    void RemoveHolder(int index);
};

int EngineSceneCallback(void* data, int code, void* arg);
