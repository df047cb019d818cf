// The FIG reader's byte side over any file: the header and palette, then
// every image record in file order, then all of it again after a rewind.
#include <string.h>

#include "../fuzz_check.h"
#include "core/fig_decoder.h"

namespace {

// The images a caller may read before it rewinds; a bound keeps one input
// from taking minutes.
const int kMostImages = 64;

int ReadImages(FigStream* stream, uint32_t* checksum)
{
    int read = 0;
    for (int i = 0; i < stream->imageCount && i < kMostImages; ++i) {
        FigImageRecord record;
        FigPixels pixels;
        int result = FigDecodeImage(stream, &record, &pixels);
        FUZZ_CHECK(result == kFigImageRead || result == kFigImageDamaged);
        FUZZ_CHECK(stream->position >= stream->start && stream->position <= stream->end);
        if (result != kFigImageRead) {
            FUZZ_CHECK(pixels.bytes == nullptr);
            break;
        }
        FUZZ_CHECK(record.width > 0 && pixels.rowBytes % 4 == 0 && pixels.rowBytes >= static_cast<uint32_t>(record.width));
        FUZZ_CHECK(pixels.produced <= static_cast<uint64_t>(pixels.rowBytes) * pixels.rows);
        // The block is read whole by the bitmap maker: its two ends, and
        // what the inflate made.
        size_t room = static_cast<size_t>(pixels.rowBytes) * pixels.rows;
        FUZZ_CHECK(room <= 1032ull * record.dataSize);
        *checksum += pixels.bytes[0] + pixels.bytes[room - 1] + TouchBytes(pixels.bytes, pixels.produced);
        free(pixels.bytes);
        ++read;
    }
    return read;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FigStream stream;
    memset(&stream, 0, sizeof stream);
    FigStartStream(&stream, data, size);
    if (!FigDecodeHeader(&stream))
        return 0;
    uint16_t imageCount = stream.imageCount;
    uint8_t palette[kFigPaletteBytes];
    memcpy(palette, stream.palette, sizeof palette);

    uint32_t first = 0;
    int read = ReadImages(&stream, &first);
    // A rewind reads the same header and gives the same images again.
    FUZZ_CHECK(FigDecodeHeader(&stream));
    FUZZ_CHECK(stream.imageCount == imageCount && memcmp(palette, stream.palette, sizeof palette) == 0);
    uint32_t again = 0;
    FUZZ_CHECK(ReadImages(&stream, &again) == read);
    FUZZ_CHECK(again == first);
    return 0;
}
