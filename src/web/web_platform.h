// The scenes' platform in the browser: the page's picture pack, the message
// the page holds, its text drawn by the page, the last place of the pointer.
#pragma once
#include <stddef.h>
#include <stdint.h>

#include "core/message_limit.h"
#include "web/art_pack.h"
#include "stage/stage_platform.h"

class CWebPlatform final : public CStagePlatform {
public:
    CWebPlatform();
    CWebPlatform(const CWebPlatform&) = delete;
    CWebPlatform& operator=(const CWebPlatform&) = delete;

    CArtPack& Art() { return m_art; }
    // Holds size bytes of UTF-8 to the program's limit; false (and the
    // message as it was) for bytes that are no UTF-8.
    bool SetMessage(const uint8_t* text, size_t size);
    void SetPointer(StagePoint screen);

    CStripCache* NewStripCache(int capacity) override;
    CMessageWriter* NewMessageWriter(const char* text, int width, int height) override;
    const char* Message() const override { return m_message; }
    bool PointerOnScreen(StagePoint* screen) const override;

private:
    CArtPack m_art;
    // Up to four bytes a character, and the NUL.
    char m_message[MESSAGE_LIMIT * 4 + 1];
    StagePoint m_pointer;
    bool m_pointerKnown;
};
