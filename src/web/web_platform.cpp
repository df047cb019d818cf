/*
 * Keeps what the scenes ask of the browser: the greeting message copied out of the page's bytes,
 * the pointer's last place, strip caches over the picture pack and message writers drawn by the
 * page.
 */
#include "web/web_platform.h"

#include <string.h>

#include <new>

#include "core/message_fit.h"
#include "stage/surface_strips.h"
#include "web/web_message_writer.h"

CWebPlatform::CWebPlatform() : m_message(), m_pointer(), m_pointerKnown(false) {}

bool CWebPlatform::SetMessage(const uint8_t* text, size_t size)
{
    MessageFit fit;
    // Nothing is copied until both checks pass, so a refused message leaves the held one as it
    // was; the kept bytes must leave room for the NUL.
    if (!FitMessage(text, size, &fit) || fit.bytes >= sizeof m_message)
        return false;
    memcpy(m_message, text, fit.bytes);
    m_message[fit.bytes] = '\0';
    return true;
}

void CWebPlatform::SetPointer(StagePoint screen)
{
    m_pointer = screen;
    m_pointerKnown = true;
}

CStripCache* CWebPlatform::NewStripCache(int)
{
    return new (std::nothrow) CSurfaceStrips(&m_art);
}

CMessageWriter* CWebPlatform::NewMessageWriter(const char* text, int width, int height)
{
    return new (std::nothrow) CWebMessageWriter(text, width, height);
}

bool CWebPlatform::PointerOnScreen(StagePoint* screen) const
{
    if (!m_pointerKnown)
        return false;
    *screen = m_pointer;
    return true;
}
