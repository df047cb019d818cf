/*
 * Keeps a fixed number of frame-strip bitmaps, most recently used first, each with a keyed-drawing
 * form and a pixel copy made as it enters. Get looks an id up with Find and loads a FIG or DIB
 * resource on a miss; Promote then moves or inserts that entry at index 0, evicting the last entry
 * when the key is new. An entry's bitmap, keyed strip and pixels are deleted together on eviction,
 * replacement, Flush and Resize. The StripHandle methods view the same bitmap handle as an opaque
 * strip.
 */
#include "graphics/image_cache.h"

#include <stdlib.h>

#include <new>

#include "base/gdi_scope.h"
#include "graphics/blit.h"
#include "graphics/frame_bitmaps.h"
#include "graphics/keyed_strip.h"

namespace {

// The bitmap's pixels as the frame composer takes them, read once as the
// strip enters; null when they cannot be read.
CPixelSurface* ReadPixels(HBITMAP image)
{
    // Reads the bitmap through the screen DC as top-down 32-bit rows straight into the surface,
    // then rewrites each pixel in place; any failure frees the surface, so the caller gets a full
    // copy or null.
    const int width = GetBitmapWidth(image), height = GetBitmapHeight(image);
    CPixelSurface* pixels = new (std::nothrow) CPixelSurface();
    if (pixels == nullptr || !pixels->Resize(width, height)) {
        delete pixels;
        return nullptr;
    }
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; // top-down, as the surface's rows lie
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    ScopedGetDC screen;
    if (GetDIBits(screen, image, 0, static_cast<UINT>(height), pixels->Pixels(), &info, DIB_RGB_COLORS) != height) {
        delete pixels;
        return nullptr;
    }
    // Blue, green, red in memory: the surface's pixels are red, green, blue, opaque.
    uint32_t* p = pixels->Pixels();
    for (size_t i = 0, n = static_cast<size_t>(width) * height; i < n; ++i)
        p[i] = OpaquePixel(static_cast<uint8_t>(p[i] >> 16), static_cast<uint8_t>(p[i] >> 8), static_cast<uint8_t>(p[i]));
    return pixels;
}

} // namespace

// m_capacity starts at 0 so that Resize's Flush touches no entries before the array exists.
CImageCache::CImageCache(HINSTANCE module, int capacity)
    : m_entries(), m_capacity(0), m_module(module), m_entered(0)
{
    Resize(capacity);
}

CImageCache::~CImageCache()
{
    Flush();
}

// Hit or miss, every call goes through Promote, so the id ends at the front; a load that fails
// still puts a null image at the front under its key.
HBITMAP CImageCache::Get(int imageId, int reserved, int kind)
{
    // A cache without entries could hold nothing it handed out.
    if (m_capacity <= 0)
        return nullptr;
    int index = 0;
    HBITMAP image = Find(imageId, &index);
    if (image == nullptr) {
        // Only the low 16 bits choose the resource, while the whole id stays the key, so ids that
        // differ only in their high bits are cached apart.
        int resourceId = imageId & 0xFFFF;
        if (kind == kImageKindFig)
            image = FigLoadBitmap(m_module, resourceId);
        else
            image = LoadDibBitmap(m_module, MAKEINTRESOURCEA(resourceId));
    }
    Promote(imageId, image);
    return image;
}

// A linear scan; index is 0 on a miss, and Promote reads it only when an image was found.
HBITMAP CImageCache::Find(int key, int* index)
{
    *index = 0;
    for (int i = 0; i < m_capacity; ++i) {
        if (m_entries[i].key == key) {
            *index = i;
            return m_entries[i].image;
        }
    }
    return nullptr;
}

StripHandle CImageCache::Held(int imageId)
{
    int index = 0;
    return AsStrip(Find(imageId, &index));
}

StageSize CImageCache::StripSize(StripHandle strip) const
{
    StageSize size = {GetBitmapWidth(BitmapOf(strip)), GetBitmapHeight(BitmapOf(strip))};
    return size;
}

const ImageCacheEntry* CImageCache::EntryOf(HBITMAP image) const
{
    if (image == nullptr)
        return nullptr;
    for (int i = 0; i < m_capacity; ++i)
        if (m_entries[i].image == image)
            return &m_entries[i];
    return nullptr;
}

const CPixelSurface* CImageCache::PixelsOf(StripHandle strip) const
{
    const ImageCacheEntry* entry = EntryOf(BitmapOf(strip));
    return entry != nullptr ? entry->pixels : nullptr;
}

const CKeyedStrip* CImageCache::KeyedOf(HBITMAP image) const
{
    const ImageCacheEntry* entry = EntryOf(image);
    return entry != nullptr ? entry->keyed : nullptr;
}

// Example with capacity 3 holding [A, B, C]: promoting C finds index 2, copies B into slot 2 and A
// into slot 1, then writes C into slot 0, giving [C, A, B]; a new D instead frees C's parts and
// shifts to [_, A, B] first.
void CImageCache::Promote(int key, HBITMAP image)
{
    if (m_capacity <= 0)
        return;
    int index = 0;
    HBITMAP found = Find(key, &index);
    CKeyedStrip* keyed = nullptr;
    CPixelSurface* pixels = nullptr;
    if (found != nullptr) {
        // A different bitmap under the same key replaces the old one and its parts; the same
        // bitmap keeps its prepared parts, so nothing is rebuilt.
        if (found != image) {
            DeleteObject(found);
            delete m_entries[index].keyed;
            delete m_entries[index].pixels;
        } else {
            keyed = m_entries[index].keyed;
            pixels = m_entries[index].pixels;
        }
        for (int j = index - 1; j >= 0; --j)
            m_entries[j + 1] = m_entries[j];
    } else {
        ImageCacheEntry& last = m_entries[m_capacity - 1];
        if (last.image != nullptr)
            DeleteObject(last.image);
        delete last.keyed;
        delete last.pixels;
        for (int j = m_capacity - 2; j >= 0; --j)
            m_entries[j + 1] = m_entries[j];
    }
    // Prepared once, as the strip enters, so that no draw has to make a mask
    // or touch the strip. Without it the sprite still draws, more slowly.
    if (image != nullptr && keyed == nullptr) {
        keyed = CKeyedStrip::Create(image, StripKeyColour(image, 0));
        ++m_entered;
    }
    if (image != nullptr && pixels == nullptr)
        pixels = ReadPixels(image);
    m_entries[0].key = key;
    m_entries[0].image = image;
    m_entries[0].keyed = keyed;
    m_entries[0].pixels = pixels;
}

void CImageCache::Flush()
{
    for (int i = 0; i < m_capacity; ++i) {
        if (m_entries[i].image != nullptr) {
            DeleteObject(m_entries[i].image);
            m_entries[i].image = nullptr;
            m_entries[i].key = 0;
        }
        delete m_entries[i].keyed;
        m_entries[i].keyed = nullptr;
        delete m_entries[i].pixels;
        m_entries[i].pixels = nullptr;
    }
}

// Flush runs before the array is freed because the entries own GDI and heap objects; if allocation
// fails the capacity stays 0 and Get returns null for every id.
void CImageCache::Resize(int capacity)
{
    Flush();
    m_entries.Free();
    m_capacity = 0;
    if (capacity > 0 && m_entries.Allocate(static_cast<size_t>(capacity)))
        m_capacity = capacity;
}
