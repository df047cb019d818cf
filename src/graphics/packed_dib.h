// The byte side of the DIB loader: a BMP file image turned into a packed DIB
// (header, colour table, pixel bits in one block) in memory the caller
// provides. Plain bytes only, so that it builds and is tested without the
// platform; palette.cpp puts the result in a global memory block.
#pragma once
#include <stddef.h>
#include <stdint.h>

// The 40-byte bitmap info header, field for field as the platform lays it out.
struct DibHeader {
    uint32_t biSize;
    int32_t biWidth;
    int32_t biHeight;
    uint16_t biPlanes;
    uint16_t biBitCount;
    uint32_t biCompression;
    uint32_t biSizeImage;
    int32_t biXPelsPerMeter;
    int32_t biYPelsPerMeter;
    uint32_t biClrUsed;
    uint32_t biClrImportant;
};
static_assert(sizeof(DibHeader) == 40, "the info header is 40 bytes");

enum : uint32_t {
    kDibRgb = 0,
    kDibRle8 = 1,
    kDibRle4 = 2,
};

// Where the parts of a BMP file image lie and how large the packed DIB is.
struct PackedDibLayout {
    DibHeader header;     // as it will head the packed DIB
    uint32_t colours;     // colour-table entries kept
    size_t tableStart;    // file offset of the colour table
    size_t entryBytes;    // 4, or 3 for the old core header
    size_t bitsOffset;    // file offset of the pixel bits
    size_t total;         // bytes of the packed DIB
};

// The colour-table entries of a header: biClrUsed, or 2 to the power of
// the bit count up to 8 bits, else 0.
uint32_t DibColourCount(const DibHeader* header);

// Bytes of the pixel rows of a header (rows of whole 32-bit words); 0 when
// the size cannot be stated or exceeds kLargestImageBytes.
uint32_t ImageBytes(const DibHeader* header);

// Reads the file's headers and checks that every part lies inside its size
// bytes. False for anything the loader does not take.
bool MeasurePackedDib(const uint8_t* file, size_t size, PackedDibLayout* layout);
// Writes the packed DIB into out, which holds layout.total bytes.
void FillPackedDib(const uint8_t* file, const PackedDibLayout& layout, uint8_t* out);
