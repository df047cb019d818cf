// A sprite's small cache of frame-strip bitmaps, most recently used first.
#pragma once
#include <windows.h>
#include <stdint.h>

#include "core/heap_array.h"
#include "core/pixel_surface.h"
#include "stage/strip_cache.h"

class CKeyedStrip;

// The cache owns each entry's image and keyed drawing: it deletes them as
// they leave (Promote, Flush, Resize) and when it goes.
struct ImageCacheEntry {
    int32_t key;   // image id; 0 in an empty entry
    HBITMAP image; // owned by the cache; null in an empty entry
    CKeyedStrip* keyed; // image prepared for keyed drawing (top-left key), owned; made once on entry
    CPixelSurface* pixels; // the image's plain pixels for the frame composer, owned; made once on entry
};

// A strip handle of this cache is its bitmap.
class CImageCache final : public CStripCache {
public:
    CImageCache(HINSTANCE module, int capacity);
    ~CImageCache() override;
    CImageCache(const CImageCache&) = delete;
    CImageCache& operator=(const CImageCache&) = delete;

    // The bitmap for imageId (its low 16 bits name the resource), loaded on a
    // miss; null if it cannot be loaded. The cache keeps owning it.
    HBITMAP Get(int imageId, int reserved, int kind);
    HBITMAP Find(int key, int* index);
    // The keyed drawing prepared for image when it entered the cache; null
    // for an image the cache does not hold.
    const CKeyedStrip* KeyedOf(HBITMAP image) const;
    void Promote(int key, HBITMAP image);

    StripHandle Strip(int imageId, int kind) override { return AsStrip(Get(imageId, 0, kind)); }
    StripHandle Held(int imageId) override;
    StageSize StripSize(StripHandle strip) const override;
    int32_t Entered() const override { return m_entered; }
    const CPixelSurface* PixelsOf(StripHandle strip) const override;
    static StripHandle AsStrip(HBITMAP bitmap) { return reinterpret_cast<StripHandle>(bitmap); }
    static HBITMAP BitmapOf(StripHandle strip) { return reinterpret_cast<HBITMAP>(const_cast<StripTag*>(strip)); }

    void Flush();
    void Resize(int capacity);

    // How many entries it holds (0 when it could not be made), and the
    // entry at index, most recently used first.
    int Capacity() const { return m_capacity; }
    const ImageCacheEntry& EntryAt(int index) const { return m_entries[static_cast<size_t>(index)]; }

private:
    // The entry that holds image; null for an image the cache does not hold.
    const ImageCacheEntry* EntryOf(HBITMAP image) const;

    CHeapArray<ImageCacheEntry> m_entries;
    int32_t m_capacity;
    HINSTANCE m_module;
    // Counts the bitmaps that entered: a bitmap made after another was
    // deleted may get the same handle, and whoever compares handles to know
    // a picture unchanged compares this count too.
    int32_t m_entered;
};
