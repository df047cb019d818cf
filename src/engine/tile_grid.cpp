#include "engine/tile_grid.h"

#include <new>

#include "engine/grouping.h"
#include "stage/sprite.h"
#include "engine/sprite_entry.h"

namespace {

enum : uint8_t { kCellUntried = 0, kCellMade = 1, kCellNone = 2 };

} // namespace

CTileGrid::CTileGrid(HINSTANCE module, HWND owner, CSpriteWindowHost* host, CPresentation* presentation)
    : m_module(module), m_owner(owner), m_host(host), m_presentation(presentation), m_cells(nullptr), m_columns(0), m_rows(0), m_gridOrigin(), m_made(nullptr), m_madeCount(0), m_changedCells(nullptr),
      m_looks(nullptr), m_changed(nullptr), m_changedCount(0), m_spriteRoom(0)
{
}

CTileGrid::~CTileGrid()
{
    // The windows go with their owner.
    DropGrid(false);
    delete[] m_looks;
    delete[] m_changed;
}

int CTileGrid::EnsureSprites(int count)
{
    if (count <= m_spriteRoom)
        return 1;
    SpriteLook* looks = new (std::nothrow) SpriteLook[count]();
    RECT* changed = new (std::nothrow) RECT[2 * static_cast<size_t>(count)];
    if (looks == nullptr || changed == nullptr) {
        delete[] looks;
        delete[] changed;
        return 0;
    }
    for (int i = 0; i < m_spriteRoom; ++i)
        looks[i] = m_looks[i];
    delete[] m_looks;
    delete[] m_changed;
    m_looks = looks;
    m_changed = changed;
    m_spriteRoom = count;
    return 1;
}

int CTileGrid::Lay()
{
    if (m_cells != nullptr)
        return 1;
    const SIZE screen = m_host->Place().m_screen;
    if (screen.cx <= 0 || screen.cy <= 0)
        return 0;
    // One tile is centred on the screen; the others reach its edges.
    const POINT origin = {(screen.cx / 2 - kTileWidth / 2) % kTileWidth - kTileWidth,
                          (screen.cy / 2 - kTileHeight / 2) % kTileHeight - kTileHeight};
    const int columns = (screen.cx - origin.x + kTileWidth - 1) / kTileWidth;
    const int rows = (screen.cy - origin.y + kTileHeight - 1) / kTileHeight;
    if (columns <= 0 || rows <= 0)
        return 0;
    const size_t cells = static_cast<size_t>(columns) * rows;
    m_cells = new (std::nothrow) TileCell[cells]();
    m_changedCells = new (std::nothrow) int[cells];
    m_made = new (std::nothrow) CSpriteWindow*[cells];
    if (m_cells == nullptr || m_changedCells == nullptr || m_made == nullptr) {
        DropGrid(false);
        return 0;
    }
    m_columns = columns;
    m_rows = rows;
    m_gridOrigin = origin;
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
    delete[] m_made;
    delete[] m_cells;
    delete[] m_changedCells;
    m_made = nullptr;
    m_cells = nullptr;
    m_changedCells = nullptr;
    m_columns = m_rows = 0;
}

void CTileGrid::Reset()
{
    DropGrid(true);
    // Every shown sprite counts as new on the next frame.
    for (int i = 0; i < m_spriteRoom; ++i)
        m_looks[i] = SpriteLook{};
}

RECT CTileGrid::TileRect(int cell) const
{
    const int x = m_gridOrigin.x + (cell % m_columns) * kTileWidth;
    const int y = m_gridOrigin.y + (cell / m_columns) * kTileHeight;
    return RECT{x, y, x + kTileWidth, y + kTileHeight};
}

CSpriteWindow* CTileGrid::TileWindow(int cell)
{
    TileCell& tile = m_cells[cell];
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
    const PresenterSetting setting = {work.right, work.bottom, m_owner};
    CSpriteWindow* window = CreateSpriteWindow(m_module, m_owner, m_host, m_presentation->MakePresenter(setting), place);
    if (window == nullptr)
        return nullptr;
    window->SetGroupRect(&rect);
    tile.m_window = window;
    tile.m_state = kCellMade;
    m_made[m_madeCount++] = window;
    return window;
}

void CTileGrid::AddChanged(const RECT& r)
{
    if (!IsRectEmpty(&r))
        m_changed[m_changedCount++] = r;
}

void CTileGrid::Present(SpriteEntry* const* entries, int count)
{
    if (count > m_spriteRoom || !Lay())
        return;
    // What changed: the old place of each sprite whose look changed, and its new one.
    m_changedCount = 0;
    for (int i = 0; i < count; ++i) {
        CSprite* sprite = entries[i]->m_sprite;
        const SpriteLook look = LookOf(sprite);
        if (sprite->IsShown())
            sprite->SaveBounds();
        if (SameLook(look, m_looks[i]))
            continue;
        // A sprite that changed in place changes one part.
        if (m_looks[i].m_shown && !(look.m_shown && SameStageRect(look.m_rect, m_looks[i].m_rect)))
            AddChanged(SpriteRect16(m_looks[i].m_rect));
        if (look.m_shown)
            AddChanged(SpriteRect16(look.m_rect));
        m_looks[i] = look;
    }
    // The tiles under the changes.
    int changedCells = 0;
    for (int c = 0; c < m_changedCount; ++c) {
        // The part in grid coordinates, clipped to the grid (which starts at
        // or before the screen's top-left, so what lies before it is off the screen).
        RECT r = m_changed[c];
        OffsetRect(&r, -m_gridOrigin.x, -m_gridOrigin.y);
        if (r.right <= 0 || r.bottom <= 0)
            continue;
        const int c0 = r.left < 0 ? 0 : r.left / kTileWidth;
        const int r0 = r.top < 0 ? 0 : r.top / kTileHeight;
        const int c1 = (r.right - 1) / kTileWidth < m_columns ? (r.right - 1) / kTileWidth : m_columns - 1;
        const int r1 = (r.bottom - 1) / kTileHeight < m_rows ? (r.bottom - 1) / kTileHeight : m_rows - 1;
        for (int row = r0; row <= r1; ++row) {
            for (int column = c0; column <= c1; ++column) {
                const int cell = row * m_columns + column;
                CSpriteWindow* window = TileWindow(cell);
                if (window == nullptr)
                    continue;
                window->MarkChanged(m_changed[c]);
                if (!m_cells[cell].m_changed) {
                    m_cells[cell].m_changed = 1;
                    m_changedCells[changedCells++] = cell;
                }
            }
        }
    }
    // Each changed tile renews its parts with the sprites over it, bottom first.
    for (int k = 0; k < changedCells; ++k) {
        const int cell = m_changedCells[k];
        CSpriteWindow* window = m_cells[cell].m_window;
        const RECT tile = TileRect(cell);
        window->ClearEntries();
        for (int i = 0; i < count; ++i) {
            RECT common;
            const RECT place = SpriteRect16(m_looks[i].m_rect);
            if (m_looks[i].m_shown && IntersectRect(&common, &place, &tile))
                window->AddEntry(entries[i]);
        }
        window->SetGroupRect(&tile);
        window->Present();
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
        return true;
    }
    return false;
}

void CTileGrid::Forget(int index)
{
    // A look no sprite has: the sprite's place counts as changed.
    if (index >= 0 && index < m_spriteRoom)
        m_looks[index].m_writing = -1;
}

