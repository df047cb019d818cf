/*
 * Supplies the scenes' platform on Win32. Strip caches and text boxes are allocated with nothrow
 * new, so a failed allocation gives the caller null. The pointer's place comes from GetCursorPos.
 * The greeting message is read from the module's two message resources in the constructor and
 * again on each LoadMessage call.
 */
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
    // Fit runs only on a box that was made; a null box goes back to the caller as it is.
    CTextBox* box = new (std::nothrow) CTextBox();
    if (box != nullptr)
        box->Fit(text, width, height);
    return box;
}

bool CGdiStagePlatform::PointerOnScreen(StagePoint* screen) const
{
    POINT p;
    // When the call fails, screen is left untouched.
    if (!GetCursorPos(&p))
        return false;
    screen->x = p.x;
    screen->y = p.y;
    return true;
}

namespace {

// The bytes of one resource of the module, null when it is not there.
const uint8_t* ResourceBytes(HINSTANCE module, const char* type, size_t* size)
{
    *size = 0;
    // Both forms share one resource name and differ only by type. A failed find, load or lock
    // yields null bytes with size 0.
    HRSRC info = FindResourceA(module, MAKEINTRESOURCEA(kMessageResourceName), type);
    HGLOBAL resource = info != nullptr ? LoadResource(module, info) : nullptr;
    const uint8_t* bytes = resource != nullptr ? static_cast<const uint8_t*>(LockResource(resource)) : nullptr;
    if (bytes != nullptr)
        *size = SizeofResource(module, info);
    return bytes;
}

} // namespace

void CGdiStagePlatform::LoadMessage()
{
    // A copy made before messages in any script carries the Windows-1252
    // form only.
    size_t windows1252Size, utf8Size;
    const uint8_t* windows1252 = ResourceBytes(m_module, kMessageResourceType, &windows1252Size);
    const uint8_t* utf8 = ResourceBytes(m_module, kMessageUnicodeResourceType, &utf8Size);
    // Either form may arrive as null with size 0; both are passed together and the result fills
    // m_message.
    ReadStoredMessage(windows1252, windows1252Size, utf8, utf8Size, m_message);
}
