#include "core/fig_decoder.h"

#include <stdlib.h>
#include <string.h>

#include <zlib.h>

#include "core/le_bytes.h"
#include "core/image_limits.h"

namespace {

const uint64_t kMostInflatedPerByte = 1032;

// Every read is checked against the end of the data: a cut-short or
// damaged file fails instead of reading past its bytes.
bool Take(FigStream* stream, size_t count, const uint8_t** bytes)
{
    if (static_cast<size_t>(stream->end - stream->position) < count)
        return false;
    *bytes = stream->position;
    stream->position += count;
    return true;
}

int32_t Signed16(const uint8_t* bytes)
{
    return static_cast<int16_t>(Read16(bytes));
}

} // namespace

void FigStartStream(FigStream* stream, const void* bytes, size_t size)
{
    stream->start = stream->position = static_cast<const uint8_t*>(bytes);
    stream->end = stream->start + size;
}

bool FigDecodeHeader(FigStream* stream)
{
    stream->position = stream->start;
    const uint8_t* header = nullptr;
    if (stream->start == nullptr || !Take(stream, kFigHeaderSize, &header) || Read32(header) != kFigMagic)
        return false;
    stream->loopCount = static_cast<int16_t>(Read16(header + 4));
    stream->imageCount = Read16(header + 6);
    stream->width = Read16(header + 8);
    stream->height = Read16(header + 10);
    stream->spare = Read16(header + 12);
    stream->paletteSize = Read32(header + 14);

    const uint8_t* block = nullptr;
    if (!Take(stream, stream->paletteSize, &block))
        return false;
    unsigned long room = kFigPaletteBytes;
    return InflateBuffer(stream->palette, &room, block, stream->paletteSize) == Z_OK;
}

int FigDecodeImage(FigStream* stream, FigImageRecord* record, FigPixels* pixels)
{
    memset(record, 0, sizeof *record);
    memset(pixels, 0, sizeof *pixels);
    if (stream->imageCount == 0)
        return kFigNoImages;

    const uint8_t* bytes = nullptr;
    const uint8_t* block = nullptr;
    if (!Take(stream, kFigRecordSize, &bytes) || !Take(stream, Read32(bytes + 10), &block)) {
        stream->position = stream->end;
        return kFigImageDamaged;
    }
    record->width = Signed16(bytes);
    record->height = Signed16(bytes + 2);
    record->planes = Read16(bytes + 4);
    record->bitCount = Read16(bytes + 6);
    record->compression = Signed16(bytes + 8);
    record->dataSize = Read32(bytes + 10);
    record->x = Signed16(bytes + 14);
    record->y = Signed16(bytes + 16);
    record->keyIndex = Signed16(bytes + 18);
    record->delay = Signed16(bytes + 20);
    record->disposal = Signed16(bytes + 22);

    // A negative height is a top-down image; a width or height of 0 or less
    // describes no pixels at all.
    int32_t rows = record->height < 0 ? -record->height : record->height;
    if (record->width <= 0 || rows == 0)
        return kFigImageDamaged;
    uint64_t rowBytes = (static_cast<uint64_t>(record->width) + 3) & ~static_cast<uint64_t>(3);
    uint64_t room = rowBytes * static_cast<uint64_t>(rows);
    // Deflate makes at most 1032 bytes of each byte of a stream: a record
    // whose block could never fill its pixels is damaged, and a picture of a
    // gigabyte claimed by a few bytes is refused before anything is made.
    if (room > kLargestImageBytes || room > static_cast<uint64_t>(record->dataSize) * kMostInflatedPerByte)
        return kFigImageDamaged;
    // Zeroed, so that pixels a damaged block leaves unwritten are index 0,
    // not whatever the heap held.
    uint8_t* made = static_cast<uint8_t*>(calloc(static_cast<size_t>(room), 1));
    if (made == nullptr)
        return kFigImageDamaged;
    // A block that does not inflate is not reported: its image is still made.
    unsigned long produced = static_cast<unsigned long>(room);
    InflateBuffer(made, &produced, block, record->dataSize);
    pixels->bytes = made;
    pixels->rowBytes = static_cast<uint32_t>(rowBytes);
    pixels->rows = static_cast<uint32_t>(rows);
    pixels->produced = static_cast<uint32_t>(produced);
    return kFigImageRead;
}

int InflateBuffer(void* dest, unsigned long* destLen, const void* source, unsigned long sourceLen)
{
    z_stream stream;
    memset(&stream, 0, sizeof(stream));
    stream.next_in = static_cast<Bytef*>(const_cast<void*>(source));
    stream.avail_in = static_cast<uInt>(sourceLen);
    stream.next_out = static_cast<Bytef*>(dest);
    stream.avail_out = static_cast<uInt>(*destLen);
    int status = inflateInit(&stream);
    if (status != Z_OK)
        return status;
    status = inflate(&stream, Z_FINISH);
    if (status == Z_STREAM_END) {
        *destLen = stream.total_out;
        return inflateEnd(&stream);
    }
    inflateEnd(&stream);
    // A stream that ends early reports Z_BUF_ERROR with input left over or
    // none; either way it is a failure, never success.
    return status == Z_OK ? Z_BUF_ERROR : status;
}
