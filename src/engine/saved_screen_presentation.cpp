#include "engine/saved_screen_presentation.h"

#include <new>

#include "engine/backdrop_presenter.h"
#include "engine/sprite_registry.h"
#include "engine/sprite_window.h"
#include "stage/sprite.h"

const char kCurtainClassName[] = "FestlingCurtain";

CSavedScreenPresentation::CSavedScreenPresentation(HINSTANCE module, HWND owner, CSpriteWindowHost* host,
                                                   const CSpriteRegistry& registry, PresenterMaker make)
    : m_module(module), m_owner(owner), m_host(host), m_registry(registry), m_make(make), m_curtain(nullptr)
{
}

CSavedScreenPresentation::~CSavedScreenPresentation()
{
    for (size_t i = 0; i < m_pool.Count(); ++i)
        delete m_pool[i].m_window;
    if (m_curtain != nullptr && IsWindow(m_curtain))
        DestroyWindow(m_curtain);
}

CPresenter* CSavedScreenPresentation::MakePresenter(const PresenterSetting& setting)
{
    return MakeBackdropPresenter(setting);
}

CBackdropPresenter* CSavedScreenPresentation::MakeBackdropPresenter(const PresenterSetting& setting)
{
    if (m_curtain == nullptr && setting.m_owner != nullptr) {
        HINSTANCE module = GetModuleHandleA(nullptr);
        WNDCLASSA wc = {};
        wc.lpfnWndProc = DefWindowProcA;
        wc.hInstance = module;
        // It paints nothing: while it stands, the screen keeps what it showed.
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
        wc.lpszClassName = kCurtainClassName;
        RegisterClassA(&wc);
        m_curtain = CreateWindowExA(WS_EX_TOOLWINDOW, kCurtainClassName, "", WS_POPUP, -2, -2, 1, 1,
                                    setting.m_owner, nullptr, module, nullptr);
    }
    return new (std::nothrow) CBackdropPresenter(setting, m_curtain);
}

bool CSavedScreenPresentation::FollowRegistry()
{
    const size_t n = static_cast<size_t>(m_registry.Count());
    if (m_sources.Count() >= n)
        return true;
    return m_groups.Resize(2 * n) && m_members.Resize(n) && m_chains.Resize(2 * n) && m_sources.Resize(n);
}

void CSavedScreenPresentation::Present()
{
    const int shown = Group();
    // Whatever the windows keep of the screen is made true for their new
    // places while every window still stands where it stood.
    PrepareBackgrounds(shown);
    // A group that changed windows shows in its new one before the old one
    // goes: at no moment is a sprite missing from the screen, and a click
    // always finds it.
    for (int i = 0; i < WindowCount(); ++i) {
        if (i < shown)
            WindowAt(i)->Present();
        else
            WindowAt(i)->Park();
    }
}

void CSavedScreenPresentation::PrepareBackgrounds(int shown)
{
    const int count = WindowCount();
    for (int i = shown - 1; i >= 0; --i) {
        const CSpriteWindow* window = m_pool[i].m_window;
        CBackdropPresenter* presenter = m_pool[i].m_backdrop;
        // A group wholly outside the work area shows nothing and saves nothing.
        if (presenter == nullptr || IsRectEmpty(&window->Rect()))
            continue;
        presenter->Prepare(window->Rect(), window->OldRect());
        for (int j = 0; j < count; ++j)
            if (j != i && m_pool[j].m_backdrop != nullptr)
                presenter->TakeFrom(*m_pool[j].m_backdrop, window->Rect());
    }
    for (int i = 0; i < count; ++i)
        if (m_pool[i].m_backdrop != nullptr)
            m_pool[i].m_backdrop->EndPrepare();
}

int CSavedScreenPresentation::EnsureWindows(int index)
{
    while (WindowCount() <= index) {
        // The main window owns the curtain, which the first presenter makes.
        const RECT& work = m_host->Place().m_work;
        const PresenterSetting setting = {work.right, work.bottom, m_owner};
        const RECT place = {-2, -2, -1, -1};
        CBackdropPresenter* backdrop = m_make != nullptr ? nullptr : MakeBackdropPresenter(setting);
        CPresenter* presenter = m_make != nullptr ? m_make(setting) : backdrop;
        CSpriteWindow* window = CreateSpriteWindow(m_module, m_owner, m_host, presenter, place);
        if (window == nullptr)
            return 0;
        if (!m_pool.Append(PoolWindow{window, backdrop})) {
            delete window;
            return 0;
        }
        if (m_pool.Count() == 1)
            SetWindowPos(window->Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOREDRAW);
    }
    return 1;
}

void CSavedScreenPresentation::ReorderWindows(SpriteGroup* groups, int groupCount)
{
    const size_t count = m_pool.Count();
    // Without scratch memory the windows keep their places: they only move more.
    if (!m_windowRects.Resize(count) || !m_windowOrder.Resize(count) || !m_reordered.Resize(count))
        return;
    for (size_t i = 0; i < count; ++i)
        m_windowRects[i] = m_pool[i].m_window->StageArea();
    ReuseWindowsByPosition(groups, groupCount, m_windowRects.Data(), m_windowOrder.Data(), static_cast<int>(count));
    for (size_t i = 0; i < count; ++i)
        m_reordered[i] = m_pool[static_cast<size_t>(m_windowOrder[i])];
    for (size_t i = 0; i < count; ++i)
        m_pool[i] = m_reordered[i];
}

int CSavedScreenPresentation::Group()
{
    const int count = m_registry.Count();
    if (count == 0)
        return 0;
    // Without scratch memory nothing shows this frame; the next one tries again.
    if (!FollowRegistry())
        return 0;
    GroupSource* sources = m_sources.Data();
    int shown = 0;
    for (int i = 0; i < count; ++i) {
        SpriteEntry* entry = m_registry.At(i);
        CSprite* sprite = entry->m_sprite;
        // A sprite that is not shown keeps the old rectangle of the last frame it was shown in.
        if (!sprite->IsShown())
            continue;
        StageRect current, old;
        sprite->GetBounds(&current);
        sprite->GetOldBounds(&old);
        sources[shown].entry = entry;
        sources[shown].current = SpriteRect16(current);
        sources[shown].old = SpriteRect16(old);
        ++shown;
        sprite->SaveBounds();
    }
    SpriteGroup* groups = m_groups.Data();
    int n = MergeSpriteGroups(sources, shown, groups, m_members.Data(), m_chains.Data());
    if (n <= 0)
        return 0;
    EnsureWindows(n - 1);
    ReorderWindows(groups, n);
    for (int g = 0; g < n && g < WindowCount(); ++g) {
        // Groups beyond the windows there are stay unshown this frame.
        CSpriteWindow* window = WindowAt(g);
        window->ClearEntries();
        for (int k = 0; k < groups[g].m_memberCount; ++k)
            window->AddEntry(groups[g].m_members[k]);
        window->SetGroupRect(&groups[g].m_bounds);
    }
    return n < WindowCount() ? n : WindowCount();
}

CSpriteWindow* CSavedScreenPresentation::WindowShowing(SpriteEntry* entry) const
{
    for (size_t i = 0; i < m_pool.Count(); ++i)
        if (m_pool[i].m_window->Contains(entry))
            return m_pool[i].m_window;
    return nullptr;
}

void CSavedScreenPresentation::Repaint(int index)
{
    CSpriteWindow* window = WindowShowing(m_registry.At(index));
    if (window != nullptr)
        window->Repaint();
}

void CSavedScreenPresentation::Refresh()
{
    // Each window refreshes once, however many sprites it shows: a refresh
    // may grab the screen anew and wait for the programs beneath.
    for (size_t w = 0; w < m_pool.Count(); ++w) {
        CSpriteWindow* window = m_pool[w].m_window;
        for (int i = 0; i < m_registry.Count(); ++i) {
            if (WindowShowing(m_registry.At(i)) == window) {
                window->Refresh();
                break;
            }
        }
    }
}
