// The engine: the running scenes, a registry of all their sprites and the
// pool of sprite windows. One frame per tick of the main window steps the
// scenes, groups the shown sprites into windows and brings the windows up to date.
#pragma once
#include <windows.h>
#include <stdint.h>

#include "engine/gdi_stage_platform.h"
#include "engine/presentation.h"
#include "stage/scene.h"
#include "engine/sprite_entry.h"
#include "engine/sprite_window.h"
#include "engine/stage_place.h"
#include "engine/tile_grid.h"

struct GroupSource;
struct SpriteGroup;

// Makes the presenter of one sprite window, or null when no memory is left.
typedef CPresenter* (*PresenterMaker)(const PresenterSetting& setting);

// Makes a scene of one kind: the platform it plays on, the host it reports
// to and a tag.
typedef CScene* (*SceneFactory)(CStagePlatform* platform, CSceneHost* host, int tag);

struct SceneKind {
    const char* m_name;
    SceneFactory m_create;
};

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
    int Group();
    // Makes the pool hold at least index + 1 windows; returns 0 when a window
    // could not be created (the pool then keeps the windows it has).
    int EnsureWindows(int index);

    // Chooses the sprite windows' presentation (SpritePresentation) instead of
    // the display's own, its layered windows taking their key through setKey;
    // only before the first frame creates windows.
    void SetPresentation(int presentation, LayeredKeySetter setKey = SetLayeredWindowAttributes);
    // Whether the engine can show sprites at all: its presentation made and
    // the sprite windows' class registered. A show without them would run
    // unseen.
    bool Ready() const;
    int Presentation() const { return m_presentation; }
    // Has the sprite windows present through presenters made by make instead
    // (a benchmark measures a presenter of its own this way); only before the
    // first frame creates windows.
    void SetPresenterMaker(PresenterMaker make);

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

    int SceneCount() const { return m_holderCount; }
    CScene* SceneAt(int index) const { return m_holders[index]->m_scene; }
    // The registry: every sprite of every scene, in drawing order.
    int SpriteCount() const { return m_entryCount; }
    CSprite* SpriteAt(int index) const { return m_entries[index]->m_sprite; }
    // The sprite windows: the pool of group windows, or the layered
    // presentation's tile windows made so far.
    int WindowCount() const { return m_tiles != nullptr ? m_tiles->WindowCount() : m_windowCount; }
    CSpriteWindow* WindowAt(int index) const { return m_tiles != nullptr ? m_tiles->WindowAt(index) : m_windows[index]; }
    CSpriteWindow* WindowShowing(SpriteEntry* entry);

private:
    int AttachScene(SceneHolder* holder);
    // The frame's windows for the backdrop presentation (and a benchmark's
    // presenters): groups, each in a pooled window that follows it.
    void PresentGroups();
    // Makes the presentation's frame work and, for the layered one, its tiles.
    void Choose(int presentation);
    // The layered presentation failed: the saved screen's from here on.
    void FallBackToSavedScreen();
    // Gives each group the window that stood nearest it (grouping's reuse rule).
    void ReorderWindows(SpriteGroup* groups, int groupCount);
    int RegisterSprites(int holderIndex);
    // The frame's scratch arrays, grown with the registry and the pool so
    // that a frame allocates nothing. 0 when they cannot grow.
    int EnsureGroupScratch();
    int EnsureWindowScratch();
    void RemoveHolder(int index);

    CEngineHost* m_host;
    StagePlace m_place; // the one mapping of stage pixels to the device
    SpriteEntry** m_entries;
    int32_t m_entryCount;
    CSpriteWindow** m_windows; // never holds null
    int32_t m_windowCount;
    SceneHolder** m_holders;   // never holds a holder without scene
    int32_t m_holderCount;
    SceneKind* m_kinds;
    int32_t m_kindCount;
    int32_t m_presentation; // SpritePresentation, chosen once for the display
    CPresentation* m_frameWork;     // of m_presentation; owned
    PresenterMaker m_makePresenter; // the one a benchmark gave, or null: m_frameWork's
    CTileGrid* m_tiles;             // the layered presentation's fixed windows, else null; owned
    LayeredKeySetter m_setKey;      // how layered windows take their key
    HINSTANCE m_module;
    HWND m_mainWindow;
    CGdiStagePlatform m_platform;
    // Scratch of Group, for m_groupScratch entries; owned.
    GroupSource* m_groupSources;
    SpriteGroup* m_groups;         // twice as many
    SpriteEntry** m_groupMembers;
    int32_t m_groupScratch;
    // Scratch of ReorderWindows, for m_windowScratch windows; owned.
    RECT* m_windowRects;
    int* m_windowOrder;
    CSpriteWindow** m_reordered;
    int32_t m_windowScratch;
};
