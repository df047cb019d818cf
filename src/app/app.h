// The application object of a normal run: the hidden main window, the frame
// timer, the engine and the background music.
#pragma once
#include <windows.h>
#include <stdint.h>

#include "engine/engine.h"

// Created and deleted by RunShow (win_main) alone, around the message loop.
class CApp final : public CEngineHost {
public:
    CApp(HINSTANCE module, char* commandLine);
    ~CApp();

    // Splits the start-mode switch (/c, /s or -c, -s) and the scene name off
    // the command line, writing NULs into it. The name buffer holds 32 bytes.
    static void ParseCommandLine(char* text, char* sceneName, int* startMode);

    // The add-scene message: a scene for the command line, unless
    // kMaxScenes already run.
    void AddScene(const char* commandLine);
    void RunFrame();
    // The main window is gone (WM_DESTROY): nothing may use its handle.
    void OnWindowDestroyed();

    void StartMusic(const char* name);
    // The greeting card, for the engine's scenes.
    int OpenCard(HINSTANCE module, HWND owner, const char* sceneName, const char* sceneTag) override;
    void StopMusic();
    uint32_t PlayMidiFile(HWND notifyWindow, const char* path);

    HINSTANCE Module() const { return m_module; }
    HWND Window() const { return m_hwnd; }

    HINSTANCE m_module;
    CEngine* m_engine;
    HWND m_hwnd;
    char m_musicPath[260];
    uint32_t m_musicDevice;
    int m_staleNotifies;

private:
    int CreateMainWindow();
};

enum { kSceneNameSize = 32, kNoDevice = 0xFFFF, kMaxScenes = 4 };

extern CApp* g_app;
