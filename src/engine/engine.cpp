#include "engine/engine.h"

#include <string.h>

#include <new>

#include "base/gdi_scope.h"
#include "core/pointer_list.h"
#include "engine/backdrop_presenter.h"
#include "engine/grouping.h"
#include "engine/show_monitor.h"
#include "stage/sprite.h"


CEngine::CEngine(HINSTANCE module, HWND mainWindow, CEngineHost* host)
    : m_host(host), m_entries(nullptr), m_entryCount(0), m_windows(nullptr), m_windowCount(0), m_holders(nullptr),
      m_holderCount(0), m_kinds(nullptr), m_kindCount(0), m_module(module), m_mainWindow(mainWindow),
      m_platform(module),
      m_groupSources(nullptr), m_groups(nullptr), m_groupMembers(nullptr), m_groupScratch(0), m_windowRects(nullptr),
      m_windowOrder(nullptr), m_reordered(nullptr), m_windowScratch(0)
{
    m_frameWork = nullptr;
    m_makePresenter = nullptr;
    m_tiles = nullptr;
    m_setKey = SetLayeredWindowAttributes;
    Choose(DisplayPresentation());
    // The monitor and the scale are decided once, as the show starts.
    m_place = CurrentStagePlace();
    // A missing class shows later as windows that cannot be created.
    RegisterSpriteWindowClass(m_module);
}

CEngine::~CEngine()
{
    for (int i = 0; i < m_entryCount; ++i)
        delete m_entries[i];
    delete[] m_entries;
    m_entries = nullptr;
    m_entryCount = 0;

    for (int i = 0; i < m_windowCount; ++i)
        delete m_windows[i];
    delete[] m_windows;
    m_windows = nullptr;
    m_windowCount = 0;

    while (m_holderCount > 0)
        RemoveHolder(0);
    delete[] m_kinds;
    delete m_tiles;
    delete m_frameWork;
    delete[] m_groupSources;
    delete[] m_groups;
    delete[] m_groupMembers;
    delete[] m_windowRects;
    delete[] m_windowOrder;
    delete[] m_reordered;
}

int CEngine::RegisterSceneKind(const char* name, SceneFactory create)
{
    SceneKind* grown = new (std::nothrow) SceneKind[m_kindCount + 1];
    if (grown == nullptr || create == nullptr) {
        delete[] grown;
        return 0;
    }
    for (int i = 0; i < m_kindCount; ++i)
        grown[i] = m_kinds[i];
    grown[m_kindCount] = SceneKind{name, create};
    delete[] m_kinds;
    m_kinds = grown;
    ++m_kindCount;
    return 1;
}

void CEngine::RemoveHolder(int index)
{
    SceneHolder* holder = m_holders[index];
    delete holder->m_scene;
    delete holder;
    for (int i = index; i + 1 < m_holderCount; ++i)
        m_holders[i] = m_holders[i + 1];
    if (--m_holderCount == 0) {
        delete[] m_holders;
        m_holders = nullptr;
    }
}

int CEngine::AddScene(const char* sceneName)
{
    if (m_kindCount == 0)
        return 0;
    // A name no kind has plays the first kind.
    SceneFactory create = m_kinds[0].m_create;
    for (int i = 0; i < m_kindCount; ++i) {
        if (sceneName != nullptr && m_kinds[i].m_name != nullptr && strcmp(sceneName, m_kinds[i].m_name) == 0) {
            create = m_kinds[i].m_create;
            break;
        }
    }
    SceneHolder* holder = new (std::nothrow) SceneHolder{nullptr};
    if (holder == nullptr)
        return 0;
    holder->m_scene = create(&m_platform, this, 10);
    if (holder->m_scene == nullptr) {
        // A scene that could not be created is not added at all.
        delete holder;
        return 0;
    }
    return AttachScene(holder);
}

int CEngine::AddScene(CScene* scene)
{
    if (scene == nullptr)
        return 0;
    SceneHolder* holder = new (std::nothrow) SceneHolder{scene};
    if (holder == nullptr) {
        delete scene;
        return 0;
    }
    return AttachScene(holder);
}

int CEngine::AttachScene(SceneHolder* holder)
{
    holder->m_scene->SetHost(this);
    if (!AppendPointer(m_holders, m_holderCount, holder)) {
        delete holder->m_scene;
        delete holder;
        return 0;
    }
    return RegisterSprites(m_holderCount - 1);
}

int CEngine::RegisterSprites(int holderIndex)
{
    SceneHolder* holder = m_holders[holderIndex];
    CScene* scene = holder->m_scene;
    int count = scene->GetSpriteCount();
    if (count <= 0)
        return 1;
    SpriteEntry** grown = new (std::nothrow) SpriteEntry*[m_entryCount + count];
    if (grown == nullptr)
        return 0;
    int added = 0;
    for (int i = 0; i < count; ++i) {
        CSprite* sprite = scene->GetSprite(i);
        SpriteEntry* entry = sprite != nullptr ? new (std::nothrow) SpriteEntry{holder, sprite} : nullptr;
        if (entry != nullptr)
            grown[m_entryCount + added++] = entry;
    }
    for (int i = 0; i < m_entryCount; ++i)
        grown[i] = m_entries[i];
    delete[] m_entries;
    m_entries = grown;
    m_entryCount += added;
    // The tiles follow every sprite from its first frame on.
    if (m_tiles != nullptr && !m_tiles->EnsureSprites(m_entryCount))
        return 0;
    return added == count;
}

void CEngine::Frame()
{
    // Nothing in a frame runs a message loop: a scene that ends asks for its
    // card, and the application opens it after the frame.
    for (int i = 0; i < m_holderCount; ++i)
        m_holders[i]->m_scene->Tick();

    // The layered presentation shows through its tiles alone; without them
    // (no memory) nothing shows.
    if (m_tiles != nullptr) {
        m_tiles->Present(m_entries, m_entryCount);
        // A display that refuses layered windows their key shows the rest of
        // the show, from this frame on, as one without layered windows does.
        if (m_frameWork->Failed())
            FallBackToSavedScreen();
    }
    if (m_tiles == nullptr && (m_presentation == kPresentBackdrop || m_makePresenter != nullptr))
        PresentGroups();
}

bool CEngine::PrepareAhead()
{
    for (int i = 0; i < m_entryCount; ++i)
        if (m_entries[i]->m_sprite->DecodePendingStrip())
            return true;
    return m_tiles != nullptr && m_tiles->MakeAhead();
}

void CEngine::PresentGroups()
{
    int n = Group();
    // Whatever the windows keep of the screen is made true for their new
    // places while every window still stands where it stood.
    if (m_frameWork != nullptr)
        m_frameWork->PrepareFrame(m_windows, n, m_windowCount);
    // A group that changed windows shows in its new one before the old one
    // goes: at no moment is a sprite missing from the screen, and a click
    // always finds it.
    for (int i = 0; i < m_windowCount; ++i) {
        if (i < n)
            m_windows[i]->Present();
        else
            m_windows[i]->Park();
    }
}

int CEngine::EnsureWindows(int index)
{
    while (m_windowCount <= index) {
        // The main window owns the backdrop's curtain, which the presentation makes.
        PresenterSetting setting = {m_place.m_work.right, m_place.m_work.bottom, m_mainWindow};
        const RECT place = {-2, -2, -1, -1};
        CPresenter* presenter = m_makePresenter != nullptr ? m_makePresenter(setting)
                                : m_frameWork != nullptr    ? m_frameWork->MakePresenter(setting)
                                                            : nullptr;
        CSpriteWindow* window = CreateSpriteWindow(m_module, m_mainWindow, this, presenter, place);
        if (window == nullptr)
            return 0;
        if (!AppendPointer(m_windows, m_windowCount, window)) {
            delete window;
            return 0;
        }
        if (m_windowCount == 1)
            SetWindowPos(window->Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOREDRAW);
    }
    return 1;
}

namespace {

// Makes three scratch arrays of the given lengths, or none: either all three
// replace the old ones (deleted), or the old ones stay and it returns 0.
template <typename A, typename B, typename C>
int RenewScratch(A*& a, size_t aLength, B*& b, size_t bLength, C*& c, size_t cLength)
{
    A* newA = new (std::nothrow) A[aLength];
    B* newB = new (std::nothrow) B[bLength];
    C* newC = new (std::nothrow) C[cLength];
    if (newA == nullptr || newB == nullptr || newC == nullptr) {
        delete[] newA;
        delete[] newB;
        delete[] newC;
        return 0;
    }
    delete[] a;
    delete[] b;
    delete[] c;
    a = newA;
    b = newB;
    c = newC;
    return 1;
}

} // namespace

int CEngine::EnsureGroupScratch()
{
    if (m_groupScratch >= m_entryCount)
        return 1;
    const size_t n = static_cast<size_t>(m_entryCount);
    if (!RenewScratch(m_groupSources, n, m_groups, 2 * n, m_groupMembers, n))
        return 0;
    m_groupScratch = m_entryCount;
    return 1;
}

int CEngine::EnsureWindowScratch()
{
    if (m_windowScratch >= m_windowCount)
        return 1;
    const size_t n = static_cast<size_t>(m_windowCount);
    if (!RenewScratch(m_windowRects, n, m_windowOrder, n, m_reordered, n))
        return 0;
    m_windowScratch = m_windowCount;
    return 1;
}

void CEngine::ReorderWindows(SpriteGroup* groups, int groupCount)
{
    // Without scratch memory the windows keep their places: they only move more.
    if (!EnsureWindowScratch())
        return;
    for (int i = 0; i < m_windowCount; ++i)
        m_windowRects[i] = m_windows[i]->StageArea();
    ReuseWindowsByPosition(groups, groupCount, m_windowRects, m_windowOrder, m_windowCount);
    for (int i = 0; i < m_windowCount; ++i)
        m_reordered[i] = m_windows[m_windowOrder[i]];
    for (int i = 0; i < m_windowCount; ++i)
        m_windows[i] = m_reordered[i];
}

int CEngine::Group()
{
    if (m_entryCount == 0)
        return 0;
    // Without scratch memory nothing shows this frame; the next one tries again.
    if (!EnsureGroupScratch())
        return 0;
    GroupSource* sources = m_groupSources;
    SpriteGroup* groups = m_groups;
    SpriteEntry** members = m_groupMembers;
    int n = 0;
    {
        int count = 0;
        for (int i = 0; i < m_entryCount; ++i) {
            CSprite* sprite = m_entries[i]->m_sprite;
            // A sprite that is not shown keeps the old rectangle of the last frame it was shown in.
            if (!sprite->IsShown())
                continue;
            StageRect current, old;
            sprite->GetBounds(&current);
            sprite->GetOldBounds(&old);
            sources[count].entry = m_entries[i];
            sources[count].current = SpriteRect16(current);
            sources[count].old = SpriteRect16(old);
            ++count;
            sprite->SaveBounds();
        }
        n = MergeSpriteGroups(sources, count, groups, members);
        if (n < 0)
            n = 0;
    }
    if (n > 0) {
        EnsureWindows(n - 1);
        ReorderWindows(groups, n);
        for (int g = 0; g < n; ++g) {
            // Groups beyond the windows there are stay unshown this frame.
            CSpriteWindow* window = g < m_windowCount ? m_windows[g] : nullptr;
            if (window == nullptr)
                continue;
            window->ClearEntries();
            for (int k = 0; k < groups[g].m_memberCount; ++k)
                window->AddEntry(groups[g].m_members[k]);
            window->SetGroupRect(&groups[g].m_bounds);
        }
        if (n > m_windowCount)
            n = m_windowCount;
    }
    return n;
}

CSpriteWindow* CEngine::WindowShowing(SpriteEntry* entry)
{
    for (int i = 0; i < m_windowCount; ++i)
        if (m_windows[i]->Contains(entry))
            return m_windows[i];
    return nullptr;
}

void CEngine::Choose(int presentation)
{
    m_presentation = presentation == kPresentLayered ? kPresentLayered : kPresentBackdrop;
    delete m_tiles;
    m_tiles = nullptr;
    delete m_frameWork;
    m_frameWork = MakePresentation(m_presentation, m_setKey);
    if (m_presentation == kPresentLayered && m_frameWork != nullptr) {
        // Without room to follow the sprites the tiles show nothing until
        // the registry grows and makes it.
        m_tiles = new (std::nothrow) CTileGrid(m_module, m_mainWindow, this, m_frameWork);
        if (m_tiles != nullptr)
            m_tiles->EnsureSprites(m_entryCount);
    }
}

void CEngine::SetPresentation(int presentation, LayeredKeySetter setKey)
{
    if (WindowCount() == 0 && m_makePresenter == nullptr) {
        m_setKey = setKey;
        Choose(presentation);
    }
}

bool CEngine::Ready() const
{
    WNDCLASSA spriteClass;
    bool presents = m_makePresenter != nullptr ||
                    (m_frameWork != nullptr && (m_presentation != kPresentLayered || m_tiles != nullptr));
    return presents && GetClassInfoA(m_module, kSpriteClassName, &spriteClass) != FALSE;
}

void CEngine::FallBackToSavedScreen()
{
    // The tiles' windows go now: those that took no key would show it.
    m_tiles->Reset();
    Choose(kPresentBackdrop);
}

void CEngine::SetPresenterMaker(PresenterMaker make)
{
    // Such presenters keep nothing of the screen and show the group windows:
    // the frame needs no work across them.
    if (WindowCount() == 0 && make != nullptr) {
        Choose(kPresentLayered);
        delete m_tiles;
        m_tiles = nullptr;
        m_makePresenter = make;
    }
}

void CEngine::RefreshAll()
{
    // Each window refreshes once, however many sprites it shows: a refresh
    // may grab the screen anew and wait for the programs beneath.
    for (int w = 0; w < m_windowCount; ++w) {
        CSpriteWindow* window = m_windows[w];
        for (int i = 0; i < m_entryCount; ++i) {
            if (WindowShowing(m_entries[i]) == window) {
                window->Refresh();
                break;
            }
        }
    }
}

void CEngine::RepaintSprite(CSprite* sprite)
{
    for (int i = 0; i < m_entryCount; ++i) {
        if (m_entries[i]->m_sprite != sprite)
            continue;
        if (m_tiles != nullptr) {
            m_tiles->Forget(i);
            m_tiles->Present(m_entries, m_entryCount);
            return;
        }
        CSpriteWindow* window = WindowShowing(m_entries[i]);
        if (window != nullptr)
            window->Repaint();
        return;
    }
}

void CEngine::OpenCardFor(CSprite* sprite)
{
    for (int i = 0; i < m_holderCount; ++i) {
        CScene* scene = m_holders[i]->m_scene;
        int count = scene->GetSpriteCount();
        for (int k = 0; k < count; ++k) {
            if (scene->GetSprite(k) == sprite) {
                scene->OpenCard();
                return;
            }
        }
    }
}

CSprite* CEngine::MouseCaptor()
{
    if (m_holderCount == 0)
        return nullptr;
    return m_holders[0]->m_scene->MouseCaptor();
}

void CEngine::DisplayChanged()
{
    RECT shown = StageToDevice(m_place, RECT{0, 0, m_place.m_screen.cx, m_place.m_screen.cy});
    ShowMonitor monitor = MonitorNearest(shown);
    m_place = PlaceStage(monitor.m_work, monitor.m_dpi, &m_place.m_screen);
    // Tiles stand where the old place put them: they are made anew there.
    if (m_tiles != nullptr)
        m_tiles->Reset();
}

CSprite* CEngine::ShownSpriteAt(POINT screen)
{
    const POINT stage = DeviceToStage(m_place, screen);
    // The rule a sprite window keeps for its own sprites: the topmost place
    // that holds the point. Groups do not overlap, so across windows it is
    // the same rule.
    for (int i = m_entryCount - 1; i >= 0; --i) {
        CSprite* sprite = m_entries[i]->m_sprite;
        if (!sprite->IsShown())
            continue;
        StageRect bounds;
        sprite->GetBounds(&bounds);
        RECT place = SpriteRect16(bounds);
        if (PtInRect(&place, stage))
            return sprite;
    }
    return nullptr;
}

int CEngine::OpenCard(CStageScene* scene)
{
    if (m_host == nullptr || scene == nullptr)
        return 0;
    m_host->RequestCard(m_module, m_mainWindow, scene->Name(), scene->Folder());
    return 1;
}

StagePoint CEngine::StagePointOf(StagePoint screen) const
{
    const POINT stage = DeviceToStage(m_place, POINT{screen.x, screen.y});
    return StagePoint{stage.x, stage.y};
}
