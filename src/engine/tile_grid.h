// The layered presentation's windows: the usable screen cut into tiles of one
// fixed size in stage pixels, each covered by a sprite window that is made
// the first time a sprite reaches its tile and then never moves or changes
// size (until the display changes). The grid is centred on the usable
// screen, so that the title card, centred there too, needs one window. A
// frame is composed once for the whole usable screen by the portable
// composer, which redraws only where a sprite's look changed (it moved,
// showed another picture, appeared or went); only the tiles under those
// parts copy them and put them on the screen.
#pragma once
#include <windows.h>
#include <stdint.h>

#include "core/heap_array.h"
#include "engine/presentation.h"
#include "engine/sprite_window.h"
#include "engine/tile_presenter.h"
#include "stage/frame_composer.h"

struct SpriteEntry;

enum {
    kTileWidth = 320, // stage pixels
    kTileHeight = 240,
};

class CTileGrid {
public:
    // The tiles' windows are owned by owner's window and report to host.
    // presentation makes their presenters.
    CTileGrid(HINSTANCE module, HWND owner, CSpriteWindowHost* host, CPresentation* presentation);
    // Deletes the window objects; the windows themselves go with their owner.
    ~CTileGrid();
    CTileGrid(const CTileGrid&) = delete;
    CTileGrid& operator=(const CTileGrid&) = delete;

    // Room to follow count sprites, made as the registry grows so that a
    // frame allocates nothing. 0 when it cannot grow.
    int EnsureSprites(int count);
    // Brings the tiles up to date with the sprites of the registry (drawing
    // order). Without room for them nothing changes on the screen.
    void Present(SpriteEntry* const* entries, int count);
    // Makes the window of one more tile of the work area, shown and all key,
    // so that no frame has to; false when every tile has one.
    bool MakeAhead();
    // The sprite's pixels changed outside a frame: the next Present renews them.
    void Forget(int index);
    // The stage's place changed: the windows go, and the next Present makes
    // the tiles anew on the new place.
    void Reset();

    // The windows made so far, in the order they were made.
    int WindowCount() const { return m_madeCount; }
    CSpriteWindow* WindowAt(int index) const { return m_made[index]; }

private:
    // The grid over the host's usable screen and the frame composed for it,
    // made once per place. 0 when they cannot be.
    int Lay();
    // The tile's window, made on its first need; null beyond the work area or
    // when it cannot be made.
    CSpriteWindow* TileWindow(int cell);
    RECT TileRect(int cell) const;
    // Whether a sprite of the last frame shows over the stage rectangle.
    bool AnySpriteOver(const RECT& stage) const;

    HINSTANCE m_module;
    HWND m_owner;
    CSpriteWindowHost* m_host;
    CPresentation* m_presentation; // not owned
    // One cell of the grid: its window once made.
    struct TileCell {
        CSpriteWindow* m_window;
        uint8_t m_state;   // kCellUntried, kCellMade or kCellNone
        uint8_t m_changed; // listed in m_changedCells this frame
    };
    // Deletes the window objects (destroying their windows when asked) and the grid.
    void DropGrid(bool destroyWindows);

    CHeapArray<TileCell> m_cells; // m_columns x m_rows
    int32_t m_columns;
    int32_t m_rows;
    POINT m_gridOrigin; // stage point of the first tile's top-left, at or before the screen's
    CHeapArray<CSpriteWindow*> m_made; // window objects owned
    int32_t m_madeCount;
    CHeapArray<int> m_changedCells; // the cells changed this frame
    int32_t m_spriteCount; // of the last frame
    CFrameComposer m_composer;
    TileFrame m_frame; // the composer's frame, which every tile shows from
};
