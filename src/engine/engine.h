// The engine: the running scenes, the registry of all their sprites and the
// place the stage plays on. One frame per tick of the main window steps the
// scenes and has the presentation (presentation.h), chosen once for the
// display, show the registry's sprites as they now are.
#pragma once
#include <windows.h>
#include <stdint.h>

#include "core/heap_array.h"
#include "engine/gdi_stage_platform.h"
#include "engine/presentation.h"
#include "engine/scene_kinds.h"
#include "engine/sprite_entry.h"
#include "engine/sprite_registry.h"
#include "engine/sprite_window.h"
#include "engine/stage_place.h"
#include "stage/scene.h"

// The call that leads out of the engine, handed to it by whoever wires the
// program: what opening the card means.
class CEngineHost {
public:
    // Asks for the card of a scene. The card runs a message loop of its
    // own, so it opens once the frame or the message in hand has ended,
    // never inside it. The names stay valid while the engine lives.
    virtual void RequestCard(HINSTANCE module, HWND owner, const char* sceneName, const char* sceneTag) = 0;

protected:
    ~CEngineHost() = default;
};

class CEngine final : public CSceneHost, public CSpriteWindowHost {
public:
    // Registers the sprite window class. Without a host (tests, benchmarks)
    // no card opens.
    CEngine(HINSTANCE module, HWND mainWindow, CEngineHost* host = nullptr);
    ~CEngine();
    CEngine(const CEngine&) = delete;
    CEngine& operator=(const CEngine&) = delete;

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
    // Work a later frame would otherwise do, done between frames, one piece
    // at a time: a strip a hidden sprite will need, else the window of a
    // tile no sprite has reached yet. The first frame (the title card) waits
    // for none of it. False when nothing was left to do.
    bool PrepareAhead();

    // Chooses the sprite windows' presentation (SpritePresentation) instead of
    // the display's own, its layered windows taking their key through setKey;
    // only before the first frame creates windows.
    void SetPresentation(int presentation, LayeredKeySetter setKey = SetLayeredWindowAttributes);
    // Whether the engine can show sprites at all: its presentation made and
    // the sprite windows' class registered. A show without them would run
    // unseen.
    bool Ready() const;
    int Presentation() const;
    // Has the sprite windows follow groups and present through presenters
    // made by make instead (a benchmark measures a presenter of its own this
    // way); only before the first frame creates windows.
    void SetPresenterMaker(PresenterMaker make);
    // For tests: the presentation that shows the sprites now; null when no
    // memory was left for it.
    CPresentation* Shown() const { return m_presentation; }

    // The desktop changed beneath the windows (another window came to the
    // front or moved): each window renews what it saved of it.
    void RefreshAll();
    void RepaintSprite(CSprite* sprite) override;
    int OpenCard(CStageScene* scene) override;
    void OpenCardFor(CSprite* sprite) override;
    CSprite* MouseCaptor() override;
    CSprite* ShownSpriteAt(POINT screen) override;
    StageSize StageScreen() const override { return StageSize{m_place.m_screen.cx, m_place.m_screen.cy}; }
    StagePoint StagePointOf(StagePoint screen) const override;
    // The platform the engine's scenes play on.
    CGdiStagePlatform* Platform() { return &m_platform; }
    const StagePlace& Place() const override { return m_place; }
    // The show's monitor changed (DPI, work area, or it left): the stage
    // moves to the nearest monitor as it is now, keeping its layout; the
    // next frame shows it there.
    void DisplayChanged() override;
    // Plays on this place instead of the monitor's (tests); before the
    // first scene, whose layout follows the place's usable screen.
    void SetPlace(const StagePlace& place) { m_place = place; }

    int SceneCount() const { return static_cast<int>(m_holders.Count()); }
    CScene* SceneAt(int index) const { return m_holders[static_cast<size_t>(index)]->m_scene; }
    // The registry: every sprite of every scene, in drawing order.
    int SpriteCount() const { return m_registry.Count(); }
    CSprite* SpriteAt(int index) const { return m_registry.At(index)->m_sprite; }
    // The presentation's sprite windows: the pool of group windows, or the
    // tile windows made so far.
    int WindowCount() const { return m_presentation != nullptr ? m_presentation->WindowCount() : 0; }
    CSpriteWindow* WindowAt(int index) const { return m_presentation->WindowAt(index); }

private:
    int AttachScene(SceneHolder* holder);
    // Makes the presentation of the kind asked for, in place of the one there is.
    void Choose(int presentation);

    CEngineHost* m_host;
    StagePlace m_place; // the one mapping of stage pixels to the device
    CSpriteRegistry m_registry;
    CHeapArray<SceneHolder*> m_holders; // owned, each with its scene
    CSceneKinds m_kinds;
    CPresentation* m_presentation;  // owned; null when no memory was left for it
    PresenterMaker m_makePresenter; // the one a benchmark gave, or null
    LayeredKeySetter m_setKey;      // how layered windows take their key
    HINSTANCE m_module;
    HWND m_mainWindow;
    CGdiStagePlatform m_platform;
};
