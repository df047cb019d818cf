// The saved-screen presentation, for displays where layered windows get no
// transparency: the shown sprites are grouped into disjoint rectangles each
// frame, and each group shows in a window of a pool that follows it, over
// its own saved copy of the screen behind it. The copies must stay true
// while the windows move over each other.
//
// The rule of a frame:
//   1. The shown sprites are grouped (grouping.h) and each group is given
//      the pool window that stood nearest it.
//   2. Every shown window brings its saved background to its new rectangle:
//      what stays covered is carried over from its own old copy, what is
//      newly covered is grabbed from the screen.
//   3. Where the new rectangle overlaps another window's old one, the screen
//      there still shows that window's old sprites: those pixels come from
//      the other window's saved copy as it was when the frame began, never
//      from the screen and never from a copy already brought up to date.
//      So every window keeps its old copy until all have prepared, and the
//      windows further down the pool (drawn later, lower) prepare first.
//   4. Then the old copies go, and the shown windows present (new ones show
//      before old ones park, so no sprite is ever missing).
#pragma once
#include <windows.h>

#include "core/heap_array.h"
#include "engine/grouping.h"
#include "engine/presentation.h"

class CBackdropPresenter;
class CSpriteRegistry;
class CSpriteWindowHost;

// The curtain: a window of its own that slides over the place a window left
// and away at once, so that what lies beneath repaints. It is the
// presentation's, made with its first presenter, owned by the owner window
// (the main window), and never the main window itself.
extern const char kCurtainClassName[]; // "FestlingCurtain"

class CSavedScreenPresentation final : public CPresentation {
public:
    // The windows are owned by owner's window, report to host and show the
    // registry's sprites. With make, their presenters come from it instead
    // (they keep nothing of the screen, and the frame needs no work across
    // them).
    CSavedScreenPresentation(HINSTANCE module, HWND owner, CSpriteWindowHost* host, const CSpriteRegistry& registry,
                             PresenterMaker make = nullptr);
    // Deletes the window objects (the windows go with their owner) and
    // destroys the curtain, if the platform has not already.
    ~CSavedScreenPresentation() override;
    CSavedScreenPresentation(const CSavedScreenPresentation&) = delete;
    CSavedScreenPresentation& operator=(const CSavedScreenPresentation&) = delete;

    CPresenter* MakePresenter(const PresenterSetting& setting) override;
    bool FollowRegistry() override;
    void Present() override;
    bool PrepareAhead() override { return false; }
    void Repaint(int index) override;
    void Refresh() override;
    void PlaceChanged() override {}
    int WindowCount() const override { return static_cast<int>(m_pool.Count()); }
    CSpriteWindow* WindowAt(int index) const override { return m_pool[static_cast<size_t>(index)].m_window; }
    int Kind() const override { return kPresentBackdrop; }

    // The frame's first step alone: groups the shown sprites into the pool's
    // windows; the number of windows shown this frame.
    int Group();
    // Makes the pool hold at least index + 1 windows; returns 0 when a window
    // could not be created (the pool then keeps the windows it has).
    int EnsureWindows(int index);

private:
    // One window of the pool and, when this presentation made it, its
    // backdrop presenter (the window owns it).
    struct PoolWindow {
        CSpriteWindow* m_window;
        CBackdropPresenter* m_backdrop;
    };

    CBackdropPresenter* MakeBackdropPresenter(const PresenterSetting& setting);
    // Steps 2 and 3 of the frame's rule for the first shown windows of the pool.
    void PrepareBackgrounds(int shown);
    // Gives each group the window that stood nearest it (grouping's reuse rule).
    void ReorderWindows(SpriteGroup* groups, int groupCount);
    // The window that lists the entry first in the pool, or null.
    CSpriteWindow* WindowShowing(SpriteEntry* entry) const;

    HINSTANCE m_module;
    HWND m_owner;
    CSpriteWindowHost* m_host;
    const CSpriteRegistry& m_registry;
    PresenterMaker m_make; // a benchmark's, or null: this presentation's own backdrop presenters
    HWND m_curtain;
    CHeapArray<PoolWindow> m_pool; // windows owned
    // The frame's scratch, grown with the registry and the pool so that a
    // frame allocates nothing.
    CHeapArray<GroupSource> m_sources;
    CHeapArray<SpriteGroup> m_groups;     // twice as many as sources
    CHeapArray<SpriteEntry*> m_members;
    CHeapArray<int> m_chains;             // twice as many as sources
    CHeapArray<RECT> m_windowRects;       // one per pool window
    CHeapArray<int> m_windowOrder;
    CHeapArray<PoolWindow> m_reordered;
};
