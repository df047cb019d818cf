// One owner for a handle that lives longer than a function (a member):
// it frees the handle when it is destroyed or given another, moves to a new
// owner, and is never copied. Inside a function, gdi_scope.h's helpers do
// the same for what the function borrows or selects.
#pragma once
#include <windows.h>

template <typename Handle, typename Free>
class CUniqueHandle {
public:
    CUniqueHandle() : m_handle(nullptr) {}
    explicit CUniqueHandle(Handle handle) : m_handle(handle) {}
    ~CUniqueHandle() { Reset(); }
    CUniqueHandle(CUniqueHandle&& other) : m_handle(other.Release()) {}
    CUniqueHandle& operator=(CUniqueHandle&& other)
    {
        if (this != &other)
            Reset(other.Release());
        return *this;
    }
    CUniqueHandle(const CUniqueHandle&) = delete;
    CUniqueHandle& operator=(const CUniqueHandle&) = delete;

    Handle Get() const { return m_handle; }
    // Frees the handle held, if any, and holds handle instead.
    void Reset(Handle handle = nullptr)
    {
        if (m_handle != nullptr)
            Free()(m_handle);
        m_handle = handle;
    }
    // Gives the handle up without freeing it.
    Handle Release()
    {
        Handle handle = m_handle;
        m_handle = nullptr;
        return handle;
    }

private:
    Handle m_handle;
};

struct DeleteGdiObject {
    void operator()(HGDIOBJ object) const { DeleteObject(object); }
};
struct FreeLoadedResource {
    void operator()(HGLOBAL resource) const { FreeResource(resource); }
};
struct DeleteMemoryDc {
    void operator()(HDC dc) const { DeleteDC(dc); }
};
struct CloseKernelHandle {
    void operator()(HANDLE handle) const { CloseHandle(handle); }
};
struct UnmapFileView {
    void operator()(const void* view) const { UnmapViewOfFile(view); }
};

// A bitmap that its holder made and deletes.
typedef CUniqueHandle<HBITMAP, DeleteGdiObject> COwnedBitmap;
// A loaded resource, freed when its holder no longer reads it.
typedef CUniqueHandle<HGLOBAL, FreeLoadedResource> COwnedResource;
typedef CUniqueHandle<HFONT, DeleteGdiObject> COwnedFont;
typedef CUniqueHandle<HPALETTE, DeleteGdiObject> COwnedPalette;
// A memory DC its holder made (CreateCompatibleDC); bitmap_dc.h keeps one
// with a bitmap selected.
typedef CUniqueHandle<HDC, DeleteMemoryDc> COwnedMemoryDc;
// A kernel object (file, mapping, event); empty is null, so a file whose
// opening failed is held as null, never as INVALID_HANDLE_VALUE.
typedef CUniqueHandle<HANDLE, CloseKernelHandle> COwnedKernelHandle;
// A view of a file mapping.
typedef CUniqueHandle<const void*, UnmapFileView> COwnedFileView;
