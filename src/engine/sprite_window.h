// Sprite windows: borderless popups of class "CHscamper" that each cover one
// group of sprites. The window keeps its handle, the sprites it shows and the
// routing of clicks to them; how its pixels reach the screen is its
// presenter's (presenter.h), chosen once for the display.
#pragma once
#include <windows.h>
#include <stdint.h>

#include "core/heap_array.h"
#include "engine/presenter.h"
#include "engine/stage_place.h"

class CSprite;
struct SpriteEntry;

// What a sprite window asks of its owner.
class CSpriteWindowHost {
public:
    // A right click on the sprite: its scene opens the card.
    virtual void OpenCardFor(CSprite* sprite) = 0;
    // The sprite that holds the mouse: it gets every mouse message of every
    // sprite window, wherever the pointer is. Null when none does.
    virtual CSprite* MouseCaptor() = 0;
    // The topmost shown sprite whose place holds the screen point, whichever
    // window shows it. Null when none does.
    virtual CSprite* ShownSpriteAt(POINT screen) = 0;
    // Where the stage is on the device; every window of the host maps its
    // group through it.
    virtual const StagePlace& Place() const = 0;
    // The monitor's DPI, its work area or the monitors themselves changed.
    virtual void DisplayChanged() = 0;

protected:
    ~CSpriteWindowHost() = default;
};

class CSpriteWindow final : private CSpriteArt {
public:
    // The object owns the presenter; CreateSpriteWindow hands the object to its
    // window through lpCreateParams. host may be null (no card, no captor).
    CSpriteWindow(CSpriteWindowHost* host, CPresenter* presenter);
    // Frees the entry list and the presenter; the window handle belongs to the main window.
    ~CSpriteWindow();
    CSpriteWindow(const CSpriteWindow&) = delete;
    CSpriteWindow& operator=(const CSpriteWindow&) = delete;

    // WM_NCCREATE: the window and its object find each other.
    void Attach(HWND hwnd);

    // Null once the platform destroyed the window.
    HWND Handle() const { return m_hwnd; }
    // The device rectangle the window covers this frame: its group mapped
    // to the device and clipped to the work area (empty when none shows).
    const RECT& Rect() const { return m_rect; }
    const RECT& OldRect() const { return m_oldRect; }
    // The group's rectangle in stage pixels.
    const RECT& StageArea() const { return m_stageRect; }
    // For tests: the presenter the window shows through.
    CPresenter* Presenter() const { return m_presenter; }

    void SetGroupRect(const RECT* bounds);
    // A part of the stage (stage pixels) whose pixels changed this frame;
    // what lies outside the window's group is ignored. Parts beyond the most
    // a frame keeps are merged into the last.
    void MarkChanged(const RECT& stage);
    void ClearChanged() { m_changedCount = 0; }
    void ClearEntries();
    int AddEntry(SpriteEntry* entry);
    int Contains(SpriteEntry* entry) const;
    int EntryCount() const { return m_entryCount; }
    // Drawing order, first = bottom.
    SpriteEntry* Entry(int index) const { return m_entries[index]; }

    // The frame's last passes, after the presentation prepared the frame
    // across windows: the shown windows present, the others park.
    void Present();
    void Park();

    // The window's sprites changed outside a frame.
    void Repaint();
    // Something else on the desktop changed beneath the window.
    void Refresh();

    // The topmost sprite at a client point of the window.
    SpriteEntry* HitTest(int x, int y);
    // The sprite a mouse message at the client point of lParam is for.
    CSprite* SpriteUnder(LPARAM lParam);

    LRESULT OnCreate();
    LRESULT OnPaint();
    LRESULT OnRealizePalette();
    LRESULT OnPaletteChanged(HWND changer);
    LRESULT OnDestroy();
    LRESULT OnHitTest(LPARAM lParam);
    LRESULT OnRightClick(LPARAM lParam);
    LRESULT OnInput(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnDisplayChange();

private:
    void DrawSprites(HDC canvas, const RECT* paint) override;
    ArtPlacement Placement() const override;
    bool DrawFine(HDC canvas, const ArtPlacement& placement) override;
    int ChangedCount() const override { return m_changedCount; }
    const RECT& ChangedRect(int index) const override { return m_changed[index]; }
    // The sprite's rectangle in the group's canvas, in stage pixels.
    RECT SpriteRectInStage(SpriteEntry* entry) const;
    // The stage place of the host; one to one at the screen's origin without one.
    const StagePlace& Place() const;

    CSpriteWindowHost* m_host;
    CPresenter* m_presenter;  // owned
    HWND m_hwnd;
    RECT m_stageRect; // the group, stage pixels
    RECT m_rect;      // the window, device pixels
    RECT m_oldRect;
    CHeapArray<SpriteEntry*> m_entries; // the first m_entryCount, drawing order, first = bottom
    int32_t m_entryCount;
    RECT m_changed[kMostChangedParts]; // in the group's canvas, stage pixels
    int32_t m_changedCount;
};

extern const char kSpriteClassName[]; // "CHscamper"

ATOM RegisterSpriteWindowClass(HINSTANCE module);
// A hidden sprite window owned by owner, with its object (the caller's to
// delete), or null. The object takes the presenter in any case.
CSpriteWindow* CreateSpriteWindow(HINSTANCE module, HWND owner, CSpriteWindowHost* host, CPresenter* presenter,
                                  const RECT& place);
LRESULT CALLBACK SpriteWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
