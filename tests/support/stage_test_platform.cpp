/*
 * Supplies a scene test with pictures, strip caches and message writers. Pictures are decoded on
 * first request from the FIG files under the source tree and cached by id. Strip caches draw from
 * those pictures. Writers only record each write request into the platform's m_writes. Each
 * NewMessageWriter call also appends the requested width and height to m_fits, so a test can check
 * both the sizes writers were made for and the boxes they were asked to fill. The pointer stays
 * unknown until SetPointer is called.
 */
#include "support/stage_test_platform.h"

#include <stdio.h>
#include <stdlib.h>

#include "core/fig_pixels.h"
#include "stage/surface_strips.h"

namespace {

// Returns the whole file, or an empty vector when it cannot be opened; a read error ends the loop
// and keeps what was read so far.
std::vector<uint8_t> ReadFile(const std::string& path)
{
    std::vector<uint8_t> bytes;
    FILE* f = fopen(path.c_str(), "rb");
    if (f == nullptr)
        return bytes;
    uint8_t block[65536];
    for (size_t n; (n = fread(block, 1, sizeof block, f)) > 0;)
        bytes.insert(bytes.end(), block, block + n);
    fclose(f);
    return bytes;
}

class CNotingWriter final : public CMessageWriter {
public:
    explicit CNotingWriter(std::vector<WriteRequest>* writes) : m_writes(writes) {}
    void Write(CStageCanvas*, const char* text, const StageRect& box, int scale, StagePoint origin) override
    {
        m_writes->push_back({text, box.left, box.top, box.right, box.bottom, scale, origin.x, origin.y});
    }

private:
    std::vector<WriteRequest>* m_writes;
};

} // namespace

const CPixelSurface* CFigFilePictures::Picture(int id) const
{
    auto found = m_pictures.find(id);
    if (found != m_pictures.end())
        return found->second.get();
    // The entry is created before decoding, so a missing or undecodable file leaves a null entry
    // that the find above returns on later calls without reading the file again.
    std::unique_ptr<CPixelSurface>& picture = m_pictures[id];
    const std::vector<uint8_t> bytes =
        ReadFile(std::string(FESTLING_SOURCE_DIR) + "/resources/generated/fig" + std::to_string(id) + ".fig");
    FigStream stream;
    FigStartStream(&stream, bytes.data(), bytes.size());
    FigImageRecord record;
    FigPixels pixels = {};
    if (bytes.empty() || !FigDecodeHeader(&stream) || FigDecodeImage(&stream, &record, &pixels) != kFigImageRead)
        return nullptr;
    picture.reset(new CPixelSurface());
    // A failed conversion also leaves the entry null, so the id counts as missing from then on.
    if (!FigImageToSurface(stream, record, pixels, picture.get()))
        picture.reset();
    free(pixels.bytes);
    return picture.get();
}

// The capacity is ignored; every cache reads this platform's one picture set.
CStripCache* CStageTestPlatform::NewStripCache(int)
{
    return new CSurfaceStrips(&m_pictures);
}

CMessageWriter* CStageTestPlatform::NewMessageWriter(const char*, int width, int height)
{
    m_fits.push_back({width, height});
    return new CNotingWriter(&m_writes);
}

bool CStageTestPlatform::PointerOnScreen(StagePoint* screen) const
{
    if (!m_pointerKnown)
        return false;
    *screen = m_pointer;
    return true;
}

void CStageTestPlatform::SetPointer(int x, int y)
{
    m_pointer = StagePoint{x, y};
    m_pointerKnown = true;
}
