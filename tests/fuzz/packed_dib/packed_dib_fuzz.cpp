// The DIB loader and the palette made from it over any BMP file image: the
// packed DIB holds all that the palette and bitmap makers read from it.
#include <string.h>

#include "../fuzz_check.h"
#include "graphics/packed_dib.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    PackedDibLayout layout;
    if (!MeasurePackedDib(data, size, &layout))
        return 0;
    const DibHeader& measured = layout.header;
    FUZZ_CHECK(layout.colours <= 256 && measured.biClrUsed == layout.colours);
    FUZZ_CHECK(layout.total == sizeof(DibHeader) + 4 * layout.colours + measured.biSizeImage);
    // Exactly the block's size, so that a read past it is seen.
    uint8_t* packed = static_cast<uint8_t*>(malloc(layout.total));
    FillPackedDib(data, layout, packed);
    DibHeader header;
    memcpy(&header, packed, sizeof header);
    FUZZ_CHECK(header.biSize == sizeof(DibHeader));

    // The palette maker: DibColourCount entries right after the header.
    uint32_t entries = DibColourCount(&header);
    FUZZ_CHECK(entries == layout.colours || entries == 0);
    FUZZ_CHECK(header.biSize + 4ull * entries <= layout.total);
    TouchBytes(packed + header.biSize, 4 * entries);

    // The bitmap maker: the bits after biClrUsed entries; uncompressed rows
    // are read by their size.
    size_t bits = header.biSize + 4 * static_cast<size_t>(header.biClrUsed);
    uint32_t rows = ImageBytes(&header);
    FUZZ_CHECK(rows > 0);
    if (header.biCompression == kDibRgb)
        FUZZ_CHECK(bits + rows <= layout.total);
    TouchBytes(packed + bits, header.biSizeImage);
    free(packed);
    return 0;
}
