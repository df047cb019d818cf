/*
 * Cuts the usable stage screen into a grid of fixed-size tiles, laid out once for each stage
 * place, and composes each frame into one shared picture for the whole screen. Present composes
 * the sprites, maps each changed part onto the tiles beneath it and creates a tile's window only
 * when a sprite first reaches that tile. For every changed tile, it then rebuilds the tile's entry
 * list and presents it. Every tile presenter reads from the same m_frame, which points into the
 * composer. Reset drops the grid so that the next Present or MakeAhead lays it out again on the
 * new place.
 */
#include "engine/tile_grid.h"

#include "stage/sprite.h"
#include "engine/sprite_entry.h"

namespace {

enum : uint8_t { kCellUntried = 0, kCellMade = 1, kCellNone = 2 };

// The registry's sprites as the composer's list.
class CEntrySprites final : public CSpriteOrder {
public:
    CEntrySprites(SpriteEntry* const* entries, int count) : m_entries(entries), m_count(count) {}
    int SpriteCount() const override { return m_count; }
    // The index follows the entry list, so composer index i refers to entries[i].
    CSprite* SpriteAt(int index) const override { return m_entries[index]->m_sprite; }

private:
    SpriteEntry* const* m_entries;
    int m_count;
};

RECT RectOf(const StageRect& r)
{
    return RECT{r.left, r.top, r.right, r.bottom};
}

} // namespace

CTileGrid::CTileGrid(HINSTANCE module, HWND owner, CSpriteWindowHost* host, CPresentation* presentation)
    : m_module(module), m_owner(owner), m_host(host), m_presentation(presentation), m_cells(), m_columns(0),
      m_rows(0), m_gridOrigin(), m_made(), m_madeCount(0), m_changedCells(), m_spriteCount(0),
      m_frame{nullptr, {0, 0}}
{
}

CTileGrid::~CTileGrid()
{
    // The windows go with their owner.
    DropGrid(false);
}

int CTileGrid::EnsureSprites(int count)
{
    return m_composer.Reserve(count) ? 1 : 0;
}

int CTileGrid::Lay()
{
    if (m_cells.Data() != nullptr)
        return 1;
    const StagePlace& place = m_host->Place();
    const SIZE screen = place.m_screen;
    if (screen.cx <= 0 || screen.cy <= 0)
        return 0;
    // One tile is centred on the screen; the others reach its edges.
    const POINT origin = {(screen.cx / 2 - kTileWidth / 2) % kTileWidth - kTileWidth,
                          (screen.cy / 2 - kTileHeight / 2) % kTileHeight - kTileHeight};
    // This is a ceiling division from the grid's origin to the screen's far edge: (640 + 160 +
    // 319) / 320 = 3.
    const int columns = (screen.cx - origin.x + kTileWidth - 1) / kTileWidth;
    const int rows = (screen.cy - origin.y + kTileHeight - 1) / kTileHeight;
    if (columns <= 0 || rows <= 0)
        return 0;
    const size_t cells = static_cast<size_t>(columns) * rows;
    // The whole frame is composed on the next Present.
    if (!m_cells.Allocate(cells) || !m_changedCells.Allocate(cells) || !m_made.Allocate(cells) ||
        !m_composer.Resize(screen.cx, screen.cy, place.m_scale, CFrameComposer::kWritingOver)) {
        DropGrid(false);
        return 0;
    }
    m_columns = columns;
    m_rows = rows;
    m_gridOrigin = origin;
    // Every presenter keeps this pointer, so it must stay valid until DropGrid clears it.
    m_frame.m_pixels = &m_composer.Frame();
    m_frame.m_origin = place.m_origin;
    return 1;
}

void CTileGrid::DropGrid(bool destroyWindows)
{
    for (int i = 0; i < m_madeCount; ++i) {
        if (destroyWindows && m_made[i]->Handle() != nullptr)
            DestroyWindow(m_made[i]->Handle());
        delete m_made[i];
    }
    m_madeCount = 0;
    m_made.Free();
    m_cells.Free();
    m_changedCells.Free();
    m_columns = m_rows = 0;
    m_frame.m_pixels = nullptr;
}

void CTileGrid::Reset()
{
    DropGrid(true);
}

RECT CTileGrid::TileRect(int cell) const
{
    // Cells are numbered row-major: with 3 columns, cell 4 is column 1, row 1, at (160, 120) on
    // the 640 x 480 grid.
    const int x = m_gridOrigin.x + (cell % m_columns) * kTileWidth;
    const int y = m_gridOrigin.y + (cell / m_columns) * kTileHeight;
    return RECT{x, y, x + kTileWidth, y + kTileHeight};
}

CSpriteWindow* CTileGrid::TileWindow(int cell)
{
    TileCell& tile = m_cells[cell];
    // Both made and none are final states; a cell stays untried only until a window exists or the
    // tile is known to lie off the work area.
    if (tile.m_state != kCellUntried)
        return tile.m_window;
    const RECT rect = TileRect(cell);
    const RECT place = StageToWindow(m_host->Place(), rect);
    if (IsRectEmpty(&place)) {
        tile.m_state = kCellNone;
        return nullptr;
    }
    // A window that cannot be made now is tried again on a later frame.
    const RECT& work = m_host->Place().m_work;
    const PresenterSetting setting = {work.right, work.bottom, m_owner, &m_frame};
    CSpriteWindow* window = CreateSpriteWindow(m_module, m_owner, m_host, m_presentation->MakePresenter(setting), place);
    // A failed creation leaves the cell untried, so a later frame or MakeAhead tries again.
    if (window == nullptr)
        return nullptr;
    window->SetGroupRect(&rect);
    tile.m_window = window;
    tile.m_state = kCellMade;
    m_made[m_madeCount++] = window;
    return window;
}

bool CTileGrid::AnySpriteOver(const RECT& stage) const
{
    for (int i = 0; i < m_spriteCount; ++i) {
        const SpriteLook look = m_composer.LookAt(i);
        RECT common;
        const RECT place = RectOf(look.m_rect);
        if (look.m_shown && IntersectRect(&common, &place, &stage))
            return true;
    }
    return false;
}

void CTileGrid::Present(SpriteEntry* const* entries, int count)
{
    if (!Lay())
        return;
    for (int i = 0; i < count; ++i)
        if (entries[i]->m_sprite->IsShown())
            entries[i]->m_sprite->SaveBounds();
    const int parts = m_composer.Compose(CEntrySprites(entries, count));
    // The count is set before the loops below, so AnySpriteOver checks the frame that was just
    // composed.
    m_spriteCount = count;
    // The tiles under the changed parts.
    int changedCells = 0;
    for (int c = 0; c < parts; ++c) {
        // The part in grid coordinates; the grid starts at or before the
        // screen's top-left and the composer keeps to the screen.
        const RECT part = RectOf(m_composer.ChangedStagePart(c));
        RECT r = part;
        OffsetRect(&r, -m_gridOrigin.x, -m_gridOrigin.y);
        if (r.right <= 0 || r.bottom <= 0)
            continue;
        // Take a part (150,100,170,130) with origin (-160,-120). It becomes (310,220,330,250),
        // which covers columns 0 to 1 and rows 0 to 1, four cells in all.
        const int c0 = r.left < 0 ? 0 : r.left / kTileWidth;
        const int r0 = r.top < 0 ? 0 : r.top / kTileHeight;
        const int c1 = (r.right - 1) / kTileWidth < m_columns ? (r.right - 1) / kTileWidth : m_columns - 1;
        const int r1 = (r.bottom - 1) / kTileHeight < m_rows ? (r.bottom - 1) / kTileHeight : m_rows - 1;
        for (int row = r0; row <= r1; ++row) {
            for (int column = c0; column <= c1; ++column) {
                const int cell = row * m_columns + column;
                // A tile no sprite reached yet stays all key: its window
                // waits for a sprite (or for the time between frames).
                if (m_cells[cell].m_state == kCellUntried && !AnySpriteOver(TileRect(cell)))
                    continue;
                CSpriteWindow* window = TileWindow(cell);
                if (window == nullptr)
                    continue;
                // The part stays in stage pixels; MarkChanged clips it to the tile's group.
                window->MarkChanged(part);
                // The m_changed flag lists each cell only once, however many parts fall on it.
                if (!m_cells[cell].m_changed) {
                    m_cells[cell].m_changed = 1;
                    m_changedCells[changedCells++] = cell;
                }
            }
        }
    }
    // Each changed tile puts its parts on the screen; the sprites over it
    // write there and answer clicks.
    for (int k = 0; k < changedCells; ++k) {
        const int cell = m_changedCells[k];
        CSpriteWindow* window = m_cells[cell].m_window;
        const RECT tile = TileRect(cell);
        window->ClearEntries();
        for (int i = 0; i < count; ++i) {
            const SpriteLook look = m_composer.LookAt(i);
            RECT common;
            const RECT place = RectOf(look.m_rect);
            // Entries are chosen by the composer's rectangles for this frame, so painting and hit
            // testing match what was composed.
            if (look.m_shown && IntersectRect(&common, &place, &tile))
                window->AddEntry(entries[i]);
        }
        // SetGroupRect runs again after the entries are rebuilt, so each new sprite gets its draw
        // rectangles before Present.
        window->SetGroupRect(&tile);
        window->Present();
        // The changed parts are cleared after presenting, so the next frame starts with none.
        window->ClearChanged();
        m_cells[cell].m_changed = 0;
    }
}

bool CTileGrid::MakeAhead()
{
    if (!Lay())
        return false;
    const int cells = m_columns * m_rows;
    for (int cell = 0; cell < cells; ++cell) {
        if (m_cells[cell].m_state != kCellUntried)
            continue;
        CSpriteWindow* window = TileWindow(cell);
        if (window == nullptr)
            continue;
        // Nothing is over the tile yet (the next frame that changes it
        // brings its sprites): it shows all key.
        window->ClearEntries();
        window->Present();
        // Only one window is created per call; cells that failed are skipped and tried again on
        // the next call.
        return true;
    }
    return false;
}

void CTileGrid::Forget(int index)
{
    m_composer.Forget(index);
}
