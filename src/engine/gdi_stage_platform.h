// The scenes' platform on Windows: strips and the message (in UTF-8, from
// either stored form) from the program's resources, the message written through GDI, the cursor's place.
#pragma once
#include <windows.h>

#include "engine/message_text.h"
#include "stage/stage_platform.h"

class CGdiStagePlatform final : public CStagePlatform {
public:
    // Reads the message resource of module at once.
    explicit CGdiStagePlatform(HINSTANCE module);
    CGdiStagePlatform(const CGdiStagePlatform&) = delete;
    CGdiStagePlatform& operator=(const CGdiStagePlatform&) = delete;

    CStripCache* NewStripCache(int capacity) override;
    CMessageWriter* NewMessageWriter(const char* text, int width, int height) override;
    const char* Message() const override { return m_message; }
    bool PointerOnScreen(StagePoint* screen) const override;

    // Reads the message resource anew (tests change what it holds).
    void LoadMessage();
    HINSTANCE Module() const { return m_module; }

private:
    HINSTANCE m_module;
    char m_message[kMessageUtf8Size]; // UTF-8, line breaks as stored
};
