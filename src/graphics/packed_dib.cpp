#include "graphics/packed_dib.h"

#include <string.h>

#include "core/le_bytes.h"
#include "core/image_limits.h"

namespace {

const size_t kFileHeader = 14;
const size_t kCoreHeader = 12;

void ReadInfoHeader(const uint8_t* bytes, DibHeader* header)
{
    header->biSize = Read32(bytes);
    header->biWidth = static_cast<int32_t>(Read32(bytes + 4));
    header->biHeight = static_cast<int32_t>(Read32(bytes + 8));
    header->biPlanes = Read16(bytes + 12);
    header->biBitCount = Read16(bytes + 14);
    header->biCompression = Read32(bytes + 16);
    header->biSizeImage = Read32(bytes + 20);
    header->biXPelsPerMeter = static_cast<int32_t>(Read32(bytes + 24));
    header->biYPelsPerMeter = static_cast<int32_t>(Read32(bytes + 28));
    header->biClrUsed = Read32(bytes + 32);
    header->biClrImportant = Read32(bytes + 36);
}

} // namespace

uint32_t DibColourCount(const DibHeader* header)
{
    if (header->biClrUsed != 0)
        return header->biClrUsed;
    if (header->biBitCount <= 8)
        return 1u << header->biBitCount;
    return 0;
}

uint32_t ImageBytes(const DibHeader* header)
{
    // At most 65535 x (2^31) bits in a row and 2^31 rows: the row fits in
    // 64 bits, the product is checked before it is formed.
    uint64_t rowBits = static_cast<uint64_t>(header->biBitCount) *
                       static_cast<uint64_t>(header->biWidth < 0 ? 0 : header->biWidth);
    uint64_t rows = header->biHeight < 0 ? 0 - static_cast<uint64_t>(static_cast<int64_t>(header->biHeight))
                                         : static_cast<uint64_t>(header->biHeight);
    if (rowBits == 0 || rows == 0)
        return 0;
    uint64_t rowBytes = (rowBits + 31) / 32 * 4;
    if (rowBytes > kLargestImageBytes / rows)
        return 0;
    return static_cast<uint32_t>(rowBytes * rows);
}

bool MeasurePackedDib(const uint8_t* bytes, size_t size, PackedDibLayout* layout)
{
    memset(layout, 0, sizeof *layout);
    if (bytes == nullptr || size < kFileHeader + kCoreHeader)
        return false;
    DibHeader& header = layout->header;
    uint32_t infoSize = Read32(bytes + kFileHeader);
    layout->entryBytes = 4;
    if (infoSize == kCoreHeader) {
        // The old core header: 16-bit sizes and 3-byte colour entries.
        header.biWidth = static_cast<int16_t>(Read16(bytes + kFileHeader + 4));
        header.biHeight = static_cast<int16_t>(Read16(bytes + kFileHeader + 6));
        header.biPlanes = Read16(bytes + kFileHeader + 8);
        header.biBitCount = Read16(bytes + kFileHeader + 10);
        layout->tableStart = kFileHeader + kCoreHeader;
        layout->entryBytes = 3;
    } else if (infoSize == sizeof(DibHeader) && size >= kFileHeader + sizeof(DibHeader)) {
        ReadInfoHeader(bytes + kFileHeader, &header);
        layout->tableStart = kFileHeader + sizeof(DibHeader);
    } else {
        return false; // longer headers are not handled
    }
    header.biSize = sizeof(DibHeader);
    if (header.biBitCount > 32 || header.biWidth <= 0 || header.biHeight == 0)
        return false;
    // Only the colours an 8-bit (or smaller) index can reach are kept; a
    // larger count cannot describe a real table.
    uint32_t colours = DibColourCount(&header);
    if (header.biBitCount <= 8 && colours > (1u << header.biBitCount))
        colours = 1u << header.biBitCount;
    if (colours > 256)
        return false;
    if (header.biCompression != kDibRgb && header.biCompression != kDibRle8 && header.biCompression != kDibRle4)
        return false;
    // An image larger than the platform can hold is refused whatever its
    // bits are packed as: the bitmap made from it would be that large.
    uint32_t rowsBytes = ImageBytes(&header);
    if (rowsBytes == 0)
        return false;
    // Uncompressed bits are read by the rows' size whatever the header says,
    // so a smaller stated size would let the platform read past the block.
    if (header.biSizeImage == 0 || (header.biCompression == kDibRgb && header.biSizeImage < rowsBytes))
        header.biSizeImage = rowsBytes;
    header.biClrUsed = colours;
    if (infoSize == kCoreHeader)
        header.biClrImportant = colours;
    size_t tableEnd = layout->tableStart + colours * layout->entryBytes;
    if (tableEnd > size)
        return false;

    // Without the "BM" signature the bits are taken to follow the colour table.
    size_t bitsOffset = tableEnd;
    if (Read16(bytes) == 0x4D42)
        bitsOffset = Read32(bytes + 10);
    if (bitsOffset > size || size - bitsOffset < header.biSizeImage)
        return false;
    layout->colours = colours;
    layout->bitsOffset = bitsOffset;
    layout->total = sizeof(DibHeader) + colours * 4 + static_cast<size_t>(header.biSizeImage);
    return true;
}

void FillPackedDib(const uint8_t* bytes, const PackedDibLayout& layout, uint8_t* out)
{
    memcpy(out, &layout.header, sizeof layout.header);
    uint8_t* table = out + sizeof layout.header;
    for (uint32_t i = 0; i < layout.colours; ++i) {
        const uint8_t* entry = bytes + layout.tableStart + i * layout.entryBytes;
        table[i * 4] = entry[0];
        table[i * 4 + 1] = entry[1];
        table[i * 4 + 2] = entry[2];
        table[i * 4 + 3] = 0;
    }
    memcpy(table + layout.colours * 4, bytes + layout.bitsOffset, layout.header.biSizeImage);
}
