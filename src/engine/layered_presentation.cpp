#include "engine/layered_presentation.h"

#include <new>

#include "engine/sprite_registry.h"

CLayeredPresentation::CLayeredPresentation(HINSTANCE module, HWND owner, CSpriteWindowHost* host,
                                           const CSpriteRegistry& registry, LayeredKeySetter setKey)
    : m_registry(registry), m_setKey(setKey), m_failed(false), m_tiles(module, owner, host, this)
{
}

CPresenter* CLayeredPresentation::MakePresenter(const PresenterSetting& setting)
{
    return new (std::nothrow) CTilePresenter(this, setting.m_frame);
}

bool CLayeredPresentation::FollowRegistry()
{
    // Without room to follow the sprites the tiles show nothing until the
    // registry grows and makes it.
    return m_tiles.EnsureSprites(m_registry.Count()) != 0;
}

void CLayeredPresentation::Present()
{
    m_tiles.Present(m_registry.Entries(), m_registry.Count());
    // The tiles' windows go at once: those that took no key would show it.
    if (m_failed)
        m_tiles.Reset();
}

void CLayeredPresentation::Repaint(int index)
{
    m_tiles.Forget(index);
    m_tiles.Present(m_registry.Entries(), m_registry.Count());
}

bool CLayeredPresentation::SetKey(HWND window, COLORREF key)
{
    if (m_setKey != nullptr && m_setKey(window, key, 0, LWA_COLORKEY) != 0)
        return true;
    m_failed = true;
    return false;
}
