/*
 * Opens FIG data from a module resource or from memory and turns its images into device-dependent
 * bitmaps. The byte decoding is left to FigDecodeHeader and FigDecodeImage. This side supplies the
 * source, keeps an HPALETTE built from the decoded colour table, and wraps each decoded image in a
 * BITMAPINFO for CreateDIBitmap. The calls go open, then FigReadImage any number of times
 * (FigRewind restarts), then FigClose, which frees the resource, the palette and the reader.
 */
#include "graphics/fig_reader.h"

#include <string.h>

#include <new>

#include "base/gdi_scope.h"
#include "core/heap_array.h"
#include "graphics/palette.h"

namespace {

// The header and palette block, then the palette the reader keeps for good
// (made even when the block did not inflate).
bool ReadHeader(FigReader* reader)
{
    bool read = FigDecodeHeader(reader);
    // The palette is made only once, so a rewind keeps the same handle. It is built even when
    // decoding fails, and FigClose frees it either way.
    if (reader->paletteHandle == nullptr)
        reader->paletteHandle = CreateTablePalette(reader->palette, 256);
    return read;
}

FigReader* NewReader(int kind)
{
    // The () value-initialises the reader, so resource and paletteHandle start null and every
    // failure path can pass it to FigClose.
    FigReader* reader = new (std::nothrow) FigReader();
    if (reader != nullptr)
        reader->sourceKind = kind;
    return reader;
}

HBITMAP MakeDeviceBitmap(const FigReader* reader, const BITMAPINFOHEADER* header, const uint8_t* pixels)
{
    // The header and the whole colour table, as CreateDIBitmap reads them.
    struct {
        BITMAPINFOHEADER bmiHeader;
        uint8_t bmiColors[kFigPaletteBytes];
    } table;
    // The local struct gives BITMAPINFO room for the full colour table after the header.
    BITMAPINFO* info = reinterpret_cast<BITMAPINFO*>(&table);
    memcpy(&info->bmiHeader, header, sizeof(BITMAPINFOHEADER));
    // The header only says how wide and high the bitmap is; the pixels are
    // always one byte each, whatever the record's bit count claims.
    info->bmiHeader.biBitCount = 8;
    info->bmiHeader.biPlanes = 1;
    info->bmiHeader.biCompression = BI_RGB;
    info->bmiHeader.biSizeImage = 0;
    memcpy(table.bmiColors, reader->palette, kFigPaletteBytes);
    HBITMAP bitmap;
    {
        ScopedGetDC screen;
        ScopedProgramPalette palette(screen);
        bitmap = CreateDIBitmap(screen, &info->bmiHeader, CBM_INIT, pixels, info, DIB_RGB_COLORS);
    }
    return bitmap;
}

} // namespace

FigReader* FigOpenResource(HINSTANCE module, const char* name)
{
    FigReader* reader = NewReader(kFigSourceResource);
    if (reader == nullptr)
        return nullptr;
    HRSRC found = FindResourceA(module, name, "FIG");
    // A failed lookup leaves resource null, so bytes stays null and the reader is closed below.
    if (found != nullptr)
        reader->resource = LoadResource(module, found);
    const uint8_t* bytes = reader->resource ? static_cast<const uint8_t*>(LockResource(reader->resource)) : nullptr;
    if (bytes == nullptr) {
        FigClose(reader);
        return nullptr;
    }
    FigStartStream(reader, bytes, SizeofResource(module, found));
    if (!ReadHeader(reader)) {
        FigClose(reader);
        return nullptr;
    }
    return reader;
}

FigReader* FigOpenMemory(const void* bytes, size_t size)
{
    if (bytes == nullptr)
        return nullptr;
    FigReader* reader = NewReader(kFigSourceMemory);
    if (reader == nullptr)
        return nullptr;
    FigStartStream(reader, bytes, size);
    if (!ReadHeader(reader)) {
        FigClose(reader);
        return nullptr;
    }
    return reader;
}

int FigReadImage(FigReader* reader, HBITMAP* bitmap, FigImageInfo* info)
{
    *bitmap = nullptr;
    FigImageInfo made = {};
    if (info != nullptr)
        *info = made;
    if (reader == nullptr)
        return kFigNoReader;
    FigImageRecord record;
    FigPixels pixels;
    int result = FigDecodeImage(reader, &record, &pixels);
    if (result != kFigImageRead)
        return result;
    CHeapArray<uint8_t> inflated;
    // Adopting the decoded bytes makes the array free them on return, after CreateDIBitmap has
    // copied them into the bitmap.
    inflated.Adopt(pixels.bytes, static_cast<size_t>(pixels.rowBytes) * pixels.rows);

    made.header.biSize = sizeof(BITMAPINFOHEADER);
    made.header.biWidth = record.width;
    made.header.biHeight = record.height;
    made.header.biPlanes = record.planes;
    made.header.biBitCount = record.bitCount;
    made.header.biCompression = static_cast<uint32_t>(record.compression);
    // These are the record's values for the caller. MakeDeviceBitmap overrides the bit count,
    // planes, compression and image size on its own copy.
    made.header.biSizeImage = pixels.produced;
    made.header.biClrUsed = 256;
    made.header.biClrImportant = 256;
    made.x = record.x;
    made.y = record.y;
    made.keyIndex = record.keyIndex;
    made.delay = record.delay;
    made.disposal = record.disposal;

    *bitmap = MakeDeviceBitmap(reader, &made.header, inflated.Data());
    // info is filled and kFigImageRead returned even when CreateDIBitmap gave a null bitmap.
    if (info != nullptr)
        *info = made;
    return kFigImageRead;
}

void FigRewind(FigReader* reader)
{
    if (reader == nullptr)
        return;
    // Decoding the header again returns to the first image. The palette is not remade, because its
    // handle is already set.
    ReadHeader(reader);
}

void FigClose(FigReader* reader)
{
    if (reader == nullptr)
        return;
    // Memory sources belong to the caller and are left alone.
    if (reader->sourceKind == kFigSourceResource && reader->resource != nullptr)
        FreeResource(reader->resource);
    if (reader->paletteHandle != nullptr)
        DeleteObject(reader->paletteHandle);
    delete reader;
}
