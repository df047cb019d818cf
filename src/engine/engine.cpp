#include "engine/engine.h"

#include <new>

#include "engine/sprite_rect.h"
#include "engine/layered_presentation.h"
#include "engine/saved_screen_presentation.h"
#include "engine/show_monitor.h"
#include "stage/sprite.h"

CEngine::CEngine(HINSTANCE module, HWND mainWindow, CEngineHost* host)
    : m_host(host), m_presentation(nullptr), m_makePresenter(nullptr), m_setKey(SetLayeredWindowAttributes),
      m_module(module), m_mainWindow(mainWindow), m_platform(module)
{
    Choose(DisplayPresentation());
    // The monitor and the scale are decided once, as the show starts.
    m_place = CurrentStagePlace();
    // A missing class shows later as windows that cannot be created.
    RegisterSpriteWindowClass(m_module);
}

CEngine::~CEngine()
{
    // The windows go before the scenes whose sprites they show.
    delete m_presentation;
    for (size_t i = 0; i < m_holders.Count(); ++i) {
        delete m_holders[i]->m_scene;
        delete m_holders[i];
    }
}

int CEngine::RegisterSceneKind(const char* name, SceneFactory create)
{
    return m_kinds.Register(name, create) ? 1 : 0;
}

int CEngine::AddScene(const char* sceneName)
{
    // A name no kind has plays the first kind.
    SceneFactory create = m_kinds.Find(sceneName);
    if (create == nullptr)
        return 0;
    SceneHolder* holder = new (std::nothrow) SceneHolder{nullptr};
    if (holder == nullptr)
        return 0;
    holder->m_scene = create(&m_platform, this);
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
    if (!m_holders.Append(holder)) {
        delete holder->m_scene;
        delete holder;
        return 0;
    }
    const bool registered = m_registry.AddSpritesOf(holder);
    // The presentation follows every sprite from its first frame on.
    if (m_presentation != nullptr && !m_presentation->FollowRegistry())
        return 0;
    return registered ? 1 : 0;
}

void CEngine::Frame()
{
    // Nothing in a frame runs a message loop: a scene that ends asks for its
    // card, and the application opens it after the frame.
    for (size_t i = 0; i < m_holders.Count(); ++i)
        m_holders[i]->m_scene->Tick();
    if (m_presentation == nullptr)
        return;
    m_presentation->Present();
    // A display that refuses layered windows their key shows the rest of the
    // show, from this frame on, as one without layered windows does.
    if (m_presentation->Failed()) {
        Choose(kPresentBackdrop);
        if (m_presentation != nullptr)
            m_presentation->Present();
    }
}

bool CEngine::PrepareAhead()
{
    for (int i = 0; i < m_registry.Count(); ++i)
        if (m_registry.At(i)->m_sprite->DecodePendingStrip())
            return true;
    return m_presentation != nullptr && m_presentation->PrepareAhead();
}

void CEngine::Choose(int presentation)
{
    delete m_presentation;
    if (presentation == kPresentLayered)
        m_presentation =
            new (std::nothrow) CLayeredPresentation(m_module, m_mainWindow, this, m_registry, m_setKey);
    else
        m_presentation = new (std::nothrow) CSavedScreenPresentation(m_module, m_mainWindow, this, m_registry);
    if (m_presentation != nullptr)
        m_presentation->FollowRegistry();
}

void CEngine::SetPresentation(int presentation, LayeredKeySetter setKey)
{
    if (WindowCount() == 0 && m_makePresenter == nullptr) {
        m_setKey = setKey;
        Choose(presentation);
    }
}

int CEngine::Presentation() const
{
    return m_presentation != nullptr ? m_presentation->Kind() : kPresentBackdrop;
}

bool CEngine::Ready() const
{
    WNDCLASSA spriteClass;
    return m_presentation != nullptr && GetClassInfoA(m_module, kSpriteClassName, &spriteClass) != FALSE;
}

void CEngine::SetPresenterMaker(PresenterMaker make)
{
    if (WindowCount() == 0 && make != nullptr) {
        delete m_presentation;
        m_presentation = new (std::nothrow) CSavedScreenPresentation(m_module, m_mainWindow, this, m_registry, make);
        if (m_presentation != nullptr)
            m_presentation->FollowRegistry();
        m_makePresenter = make;
    }
}

void CEngine::RefreshAll()
{
    if (m_presentation != nullptr)
        m_presentation->Refresh();
}

void CEngine::RepaintSprite(CSprite* sprite)
{
    const int index = m_registry.IndexOf(sprite);
    if (index >= 0 && m_presentation != nullptr)
        m_presentation->Repaint(index);
}

void CEngine::OpenCardFor(CSprite* sprite)
{
    for (size_t i = 0; i < m_holders.Count(); ++i) {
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
    if (m_holders.Count() == 0)
        return nullptr;
    return m_holders[0]->m_scene->MouseCaptor();
}

void CEngine::DisplayChanged()
{
    RECT shown = StageToDevice(m_place, RECT{0, 0, m_place.m_screen.cx, m_place.m_screen.cy});
    ShowMonitor monitor = MonitorNearest(shown);
    m_place = PlaceStage(monitor.m_work, monitor.m_dpi, &m_place.m_screen);
    if (m_presentation != nullptr)
        m_presentation->PlaceChanged();
}

CSprite* CEngine::ShownSpriteAt(POINT screen)
{
    const POINT stage = DeviceToStage(m_place, screen);
    // The rule a sprite window keeps for its own sprites: the topmost place
    // that holds the point. Groups do not overlap, so across windows it is
    // the same rule.
    for (int i = m_registry.Count() - 1; i >= 0; --i) {
        CSprite* sprite = m_registry.At(i)->m_sprite;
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
