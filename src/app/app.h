// The application object of a normal run: the hidden main window, the frame
// timer, the engine and the background music.
#pragma once
#include <windows.h>

#include "app/foreground_watch.h"
#include "card/greeting_card.h"
#include "engine/engine.h"

class CMusic;

// Why a show could not start; each is told to the user (show_start).
enum StartFailure {
    kStartDone,
    kStartNoWindowClass,  // the main window's class could not be registered
    kStartNoApplication,  // no memory for the application object
    kStartNoMainWindow,
    kStartNoEngine,
    kStartNoScene,
};

// Created and deleted by RunShow (win_main) alone, around the message loop.
// The engine's host, and the host of the card the engine opens.
class CApp final : public CEngineHost, public CCardHost {
public:
    CApp(HINSTANCE module, char* commandLine);
    ~CApp();
    CApp(const CApp&) = delete;
    CApp& operator=(const CApp&) = delete;

    // Splits the start-mode switch (/c, /s or -c, -s) and the scene name off
    // the command line, writing NULs into it. The name buffer holds 32 bytes.
    static void ParseCommandLine(char* text, char* sceneName, int* startMode);

    // The add-scene message: a scene for the command line, unless
    // kMaxScenes already run.
    void AddScene(const char* commandLine);
    // The frame timer: a fresh capture when the foreground changed, then
    // one frame of every scene; after the first, the tune starts.
    void RunFrame();
    // Between frames: one piece of work ahead of the frames that need it.
    void PrepareAhead();
    // The main window is gone (WM_DESTROY): nothing may use its handle.
    void OnWindowDestroyed();
    // The monitors, their DPI or a work area changed.
    void OnDisplayChange();
    // MM_MCINOTIFY of the main window.
    void OnMusicNotify(WPARAM flags, LPARAM device);

    void StartMusic(const char* name);
    // The greeting card a scene asked for: kept, and opened from the main
    // window's message once the frame has ended.
    void RequestCard(HINSTANCE module, HWND owner, const char* sceneName, const char* sceneTag) override;
    void OpenRequestedCard();
    // The card is up: the frames stop for good.
    void PauseShow() override;

    // kStartDone, or what the constructor could not make; a show that did
    // not start runs no frame.
    StartFailure Failure() const { return m_failure; }
    HINSTANCE Module() const { return m_module; }
    HWND Window() const { return m_hwnd; }
    // For tests: what the application holds.
    CEngine* Engine() const { return m_engine; }
    const CMusic* Music() const { return m_music; }

private:
    int CreateMainWindow();

    HINSTANCE m_module;
    StartFailure m_failure;
    CEngine* m_engine;             // owned
    HWND m_hwnd;                   // the main window; destroyed last, or gone first (OnWindowDestroyed)
    CMusic* m_music;               // owned; null without a main window to hear its end
    bool m_tuneDue;                // the tune starts once the first frame is on the screen
    CForegroundWatch m_foreground;
    struct CardRequest {
        bool m_pending;
        HINSTANCE m_module;
        HWND m_owner;
        const char* m_sceneName;
        const char* m_sceneTag;
    } m_cardRequest;
};

enum { kSceneNameSize = 32, kMaxScenes = 4 };
