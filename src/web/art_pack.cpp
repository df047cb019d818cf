/*
 * Reads an FWA1 pack: a 16-bit picture count, then, for each picture, a 16-bit id, width and
 * height followed by width times height RGB triples. These become up to kMostPictures opaque pixel
 * surfaces, which Picture and IdOf find by a linear search.
 */
#include "web/art_pack.h"

#include "core/le_bytes.h"

CArtPack::CArtPack() : m_ids(), m_pictureCount(0) {}

bool CArtPack::Load(const uint8_t* bytes, size_t size)
{
    if (bytes == nullptr || size < 6 || bytes[0] != 'F' || bytes[1] != 'W' || bytes[2] != 'A' || bytes[3] != '1')
        return false;
    const unsigned count = Read16(bytes + 4);
    size_t at = 6;
    for (unsigned i = 0; i < count; ++i) {
        // Every length check guards the read that follows it, so at never passes size and size -
        // at cannot wrap around.
        if (m_pictureCount == kMostPictures || size - at < 6)
            return false;
        const int id = Read16(bytes + at), width = Read16(bytes + at + 2), height = Read16(bytes + at + 4);
        at += 6;
        const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
        // Dividing the bytes left by 3, rather than multiplying pixels by 3, keeps the bound from
        // overflowing; a picture with no pixels counts as damage.
        if (pixels == 0 || (size - at) / 3 < pixels)
            return false;
        CPixelSurface& picture = m_pictures[m_pictureCount];
        if (!picture.Resize(width, height))
            return false;
        for (size_t p = 0; p < pixels; ++p, at += 3)
            picture.Pixels()[p] = OpaquePixel(bytes[at], bytes[at + 1], bytes[at + 2]);
        m_ids[m_pictureCount++] = id;
    }
    return true;
}

int CArtPack::IdOf(const CPixelSurface* picture) const
{
    for (int i = 0; i < m_pictureCount; ++i)
        if (&m_pictures[i] == picture)
            return m_ids[i];
    return 0;
}

const CPixelSurface* CArtPack::Picture(int id) const
{
    // When two pictures share an id, the first one read wins.
    for (int i = 0; i < m_pictureCount; ++i)
        if (m_ids[i] == id)
            return &m_pictures[i];
    return nullptr;
}
