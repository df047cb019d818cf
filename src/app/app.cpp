#include "app/app.h"

#include <stdlib.h>
#include <string.h>

#include <new>

#include "app/main_window.h"
#include "core/heap_array.h"
#include "app/music.h"
#include "card/greeting_card.h"
#include "downhill/scene.h"
#include "engine/engine.h"
#include "graphics/palette.h"

namespace {

// The scene kinds a command line may name. "sled" is the first, and so also
// plays for any other name.
CScene* CreateSledScene(CStagePlatform* platform, CSceneHost* host)
{
    return CreateDownhillScene(platform, host);
}

const SceneKind kSceneKinds[] = {
    {"sled", CreateSledScene},
};

} // namespace

CApp::CApp(HINSTANCE module, char* commandLine)
    : m_module(module), m_failure(kStartDone), m_engine(nullptr), m_hwnd(nullptr), m_music(nullptr), m_tuneDue(true),
      m_cardRequest()
{
    srand(static_cast<unsigned>(static_cast<int>(static_cast<int16_t>(GetTickCount() & 0xFFFF))));

    char sceneName[kSceneNameSize] = "";
    int startMode = 0;
    ParseCommandLine(commandLine, sceneName, &startMode);

    // A show without its window, its engine or its scene would run unseen
    // and hold the single-show lock: it stops here and says why.
    if (CreateMainWindow() == 0) {
        m_failure = kStartNoMainWindow;
        return;
    }
    InitPalette(m_module, m_hwnd);
    m_engine = new (std::nothrow) CEngine(m_module, m_hwnd, this);
    if (m_engine == nullptr || !m_engine->Ready()) {
        m_failure = kStartNoEngine;
        return;
    }
    for (const SceneKind& kind : kSceneKinds)
        m_engine->RegisterSceneKind(kind.m_name, kind.m_create);
    if (m_engine->AddScene(sceneName) == 0) {
        m_failure = kStartNoScene;
        return;
    }
    m_music = new (std::nothrow) CMusic(m_module, m_hwnd);
    // The first frame runs as soon as the message loop does, not one idle
    // frame period after start; the timer then keeps the period from there.
    SetTimer(m_hwnd, kFrameTimerId, kFrameMilliseconds, nullptr);
    PostMessageA(m_hwnd, WM_TIMER, kFrameTimerId, 0);
}

CApp::~CApp()
{
    // The tune goes first, whatever notices are still due.
    delete m_music;
    m_music = nullptr;
    if (m_hwnd != nullptr)
        KillTimer(m_hwnd, kFrameTimerId);
    delete m_engine;
    m_engine = nullptr;
    FreePalette();
    // The window goes last, and can no longer reach this object.
    if (m_hwnd != nullptr) {
        SetWindowLongPtrA(m_hwnd, 0, 0);
        DestroyWindow(m_hwnd);
    }
}

void CApp::OnWindowDestroyed()
{
    m_hwnd = nullptr;
}

void CApp::ParseCommandLine(char* text, char* sceneName, int* startMode)
{
    if (text == nullptr || *text == '\0')
        return;
    char* context = nullptr;
    char* word = strtok_r(text, " ", &context);
    if (word == nullptr)
        return;
    if (word[0] == '/' || word[0] == '-') {
        if (word[1] == 'c')
            *startMode = 2;
        else if (word[1] == 's')
            *startMode = 1;
        word = strtok_r(nullptr, " ", &context);
    }
    if (word != nullptr) {
        strncpy(sceneName, word, kSceneNameSize - 1);
        sceneName[kSceneNameSize - 1] = '\0';
    }
}

void CApp::AddScene(const char* commandLine)
{
    // Each scene brings its own sprites, bitmaps and windows: at most
    // kMaxScenes run at once, and a further request is ignored until one ends.
    if (m_engine == nullptr || m_engine->SceneCount() >= kMaxScenes)
        return;
    char sceneName[kSceneNameSize] = "";
    int startMode = 0;
    size_t length = strlen(commandLine);
    CHeapArray<char> copy;
    if (!copy.Allocate(length + 1))
        return;
    memcpy(copy.Data(), commandLine, length + 1);
    ParseCommandLine(copy.Data(), sceneName, &startMode);
    m_engine->AddScene(sceneName);
}

void CApp::RequestCard(HINSTANCE module, HWND owner, const char* sceneName, const char* sceneTag)
{
    // One card at a time: a second request before the first opened changes nothing.
    if (m_cardRequest.m_pending || m_hwnd == nullptr)
        return;
    m_cardRequest = CardRequest{true, module, owner, sceneName, sceneTag};
    PostMessageA(m_hwnd, kOpenCardMessage, 0, 0);
}

void CApp::OpenRequestedCard()
{
    if (!m_cardRequest.m_pending)
        return;
    CardRequest request = m_cardRequest;
    m_cardRequest.m_pending = false;
    // The card opens where the show plays, at its scale.
    ShowGreetingCard(request.m_module, request.m_owner, request.m_sceneName, request.m_sceneTag, this,
                     m_engine != nullptr ? &m_engine->Place() : nullptr);
}

void CApp::PauseShow()
{
    if (m_hwnd != nullptr)
        KillTimer(m_hwnd, kFrameTimerId);
}

void CApp::StartMusic(const char* name)
{
    if (m_music != nullptr)
        m_music->Start(name);
}

void CApp::OnMusicNotify(WPARAM flags, LPARAM device)
{
    if (m_music != nullptr)
        m_music->OnNotify(flags, device);
}

void CApp::OnDisplayChange()
{
    if (m_engine != nullptr)
        m_engine->DisplayChanged();
}

void CApp::RunFrame()
{
    if (m_engine != nullptr) {
        if (m_foreground.NeedsRefresh(m_hwnd))
            m_engine->RefreshAll();
        m_engine->Frame();
    }
    // The title card needs no tune: the tune's file and device are made
    // once the first frame is on the screen, a few milliseconds into the
    // period before the next.
    if (m_tuneDue) {
        m_tuneDue = false;
        StartMusic(nullptr);
    }
    if (m_hwnd != nullptr)
        PostMessageA(m_hwnd, kPrepareAheadMessage, 0, 0);
}

void CApp::PrepareAhead()
{
    if (m_engine != nullptr)
        m_engine->PrepareAhead();
}

int CApp::CreateMainWindow()
{
    m_hwnd = CreateWindowExW(0, kMainClassName, kMainWindowTitle, WS_POPUP | WS_SYSMENU,
                             100, 100, 100, 100, nullptr, nullptr, m_module, nullptr);
    if (m_hwnd == nullptr)
        return 0;
    // The class's two extra bytes publish the low word of the main window's
    // handle, as the class always has; the program itself never reads them.
    SetClassWord(m_hwnd, 0, static_cast<WORD>(reinterpret_cast<UINT_PTR>(m_hwnd) & 0xFFFF));
    SetWindowLongPtrA(m_hwnd, 0, reinterpret_cast<LONG_PTR>(this));
    return 1;
}
