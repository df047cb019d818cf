// The byte side of the FIG reader: the header, the palette block and the
// image records with their pixel blocks, decoded into plain buffers. No
// platform calls, so that it builds and is tested anywhere; fig_reader.cpp
// makes the palettes and device bitmaps from what it decodes.
#pragma once
#include <stddef.h>
#include <stdint.h>

// "FIG1" read as one little-endian 32-bit value.
constexpr uint32_t kFigMagic = 0x31474946;

enum {
    kFigHeaderSize = 18,
    kFigRecordSize = 24,
    kFigPaletteBytes = 1024,
};

// Results of FigDecodeImage and FigReadImage.
enum {
    kFigImageRead = 0,    // an image record was read (the bitmap may still be null)
    kFigNoImages = 1,     // the file has no images
    kFigNoReader = 2,     // the reader is null
    kFigImageDamaged = 3, // the record or its pixel block runs past the end of the data
};

// The bytes of one FIG file and what its header says.
struct FigStream {
    const uint8_t* start;   // first byte of the file
    const uint8_t* position; // next byte to read
    const uint8_t* end;     // one past the last byte; no read goes beyond it
    int16_t loopCount;
    uint16_t imageCount;
    uint16_t width;
    uint16_t height;
    uint16_t spare;
    uint32_t paletteSize;   // bytes of the compressed palette block
    uint8_t palette[kFigPaletteBytes]; // blue, green, red, 0 per entry
};

// One image record, its fields sign-extended.
struct FigImageRecord {
    int32_t width;
    int32_t height;         // negative for a top-down image
    uint16_t planes;
    uint16_t bitCount;
    int32_t compression;
    uint32_t dataSize;      // bytes of the compressed pixel block
    int32_t x;
    int32_t y;
    int32_t keyIndex;
    int32_t delay;
    int32_t disposal;
};

// One image's pixels: rows of rowBytes bytes (the width rounded up to a
// multiple of 4), first row the bottom one for a positive height.
struct FigPixels {
    uint8_t* bytes;         // from the C heap, freed by the caller with free()
    uint32_t rowBytes;
    uint32_t rows;
    uint32_t produced;      // bytes the pixel block inflated to
};

// Points the stream at size bytes of a FIG file (kept by the caller).
void FigStartStream(FigStream* stream, const void* bytes, size_t size);
// Reads the header and palette block from the start. True when the magic
// is right and the palette block inflates.
bool FigDecodeHeader(FigStream* stream);
// Reads the next image record and inflates its pixels. kFigImageRead with
// pixels->bytes set, or kFigNoImages or kFigImageDamaged with nothing set.
// A record is damaged when it runs past the data, describes no pixels, or
// describes more than its pixel block could ever inflate to.
// After a damaged record nothing further is read (FigDecodeHeader starts
// afresh).
int FigDecodeImage(FigStream* stream, FigImageRecord* record, FigPixels* pixels);

// Inflates one complete zlib stream. 0 on success with *destLen the bytes
// made; otherwise the zlib status, *destLen unchanged.
int InflateBuffer(void* dest, unsigned long* destLen, const void* source, unsigned long sourceLen);
