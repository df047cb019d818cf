#include "engine/gdi_stage_platform.h"

#include <new>

#include "graphics/image_cache.h"
#include "graphics/text_box.h"

CGdiStagePlatform::CGdiStagePlatform(HINSTANCE module) : m_module(module), m_message()
{
    LoadMessage();
}

CStripCache* CGdiStagePlatform::NewStripCache(int capacity)
{
    return new (std::nothrow) CImageCache(m_module, capacity);
}

CMessageWriter* CGdiStagePlatform::NewMessageWriter(const char* text, int width, int height)
{
    CTextBox* box = new (std::nothrow) CTextBox();
    if (box != nullptr)
        box->FitFont(text, width, height);
    return box;
}

bool CGdiStagePlatform::PointerOnScreen(StagePoint* screen) const
{
    POINT p;
    if (!GetCursorPos(&p))
        return false;
    screen->x = p.x;
    screen->y = p.y;
    return true;
}

void CGdiStagePlatform::LoadMessage()
{
    m_message[0] = '\0';
    HRSRC info = FindResourceA(m_module, MAKEINTRESOURCEA(kMessageResourceName), kMessageResourceType);
    if (info == nullptr)
        return;
    HGLOBAL resource = LoadResource(m_module, info);
    if (resource == nullptr)
        return;
    const char* data = static_cast<const char*>(LockResource(resource));
    CopyMessageText(m_message, data, SizeofResource(m_module, info));
    FreeResource(resource);
}
