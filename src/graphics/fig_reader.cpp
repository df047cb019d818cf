#include "graphics/fig_reader.h"

#include <stdlib.h>
#include <string.h>

#include "base/gdi_scope.h"
#include "graphics/palette.h"

namespace {

// The header and palette block, then the palette the reader keeps for good
// (made even when the block did not inflate).
bool ReadHeader(FigReader* reader)
{
    bool read = FigDecodeHeader(reader);
    if (reader->paletteHandle == nullptr)
        reader->paletteHandle = CreateTablePalette(reader->palette, 256);
    return read;
}

FigReader* NewReader(int kind)
{
    FigReader* reader = static_cast<FigReader*>(calloc(1, sizeof(FigReader)));
    if (reader != nullptr)
        reader->sourceKind = kind;
    return reader;
}

HBITMAP MakeDeviceBitmap(const FigReader* reader, const BITMAPINFOHEADER* header, const uint8_t* pixels)
{
    BITMAPINFO* info = static_cast<BITMAPINFO*>(malloc(sizeof(BITMAPINFOHEADER) + kFigPaletteBytes));
    if (info == nullptr)
        return nullptr;
    memcpy(&info->bmiHeader, header, sizeof(BITMAPINFOHEADER));
    // The header only says how wide and high the bitmap is; the pixels are
    // always one byte each, whatever the record's bit count claims.
    info->bmiHeader.biBitCount = 8;
    info->bmiHeader.biPlanes = 1;
    info->bmiHeader.biCompression = BI_RGB;
    info->bmiHeader.biSizeImage = 0;
    memcpy(info->bmiColors, reader->palette, kFigPaletteBytes);
    HBITMAP bitmap;
    {
        ScopedGetDC screen;
        ScopedProgramPalette palette(screen);
        bitmap = CreateDIBitmap(screen, &info->bmiHeader, CBM_INIT, pixels, info, DIB_RGB_COLORS);
    }
    free(info);
    return bitmap;
}

} // namespace

FigReader* FigOpenResource(HINSTANCE module, const char* name)
{
    FigReader* reader = NewReader(kFigSourceResource);
    if (reader == nullptr)
        return nullptr;
    HRSRC found = FindResourceA(module, name, "FIG");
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

int FigReadImage(FigReader* reader, HBITMAP* bitmap, FigImageInfo** info)
{
    *bitmap = nullptr;
    *info = nullptr;
    if (reader == nullptr)
        return kFigNoReader;
    FigImageRecord record;
    FigPixels pixels;
    int result = FigDecodeImage(reader, &record, &pixels);
    if (result != kFigImageRead)
        return result;

    FigImageInfo* made = static_cast<FigImageInfo*>(calloc(1, sizeof(FigImageInfo)));
    if (made == nullptr) {
        free(pixels.bytes);
        return kFigImageDamaged;
    }
    made->header.biSize = sizeof(BITMAPINFOHEADER);
    made->header.biWidth = record.width;
    made->header.biHeight = record.height;
    made->header.biPlanes = record.planes;
    made->header.biBitCount = record.bitCount;
    made->header.biCompression = static_cast<uint32_t>(record.compression);
    made->header.biSizeImage = pixels.produced;
    made->header.biClrUsed = 256;
    made->header.biClrImportant = 256;
    made->x = record.x;
    made->y = record.y;
    made->keyIndex = record.keyIndex;
    made->delay = record.delay;
    made->disposal = record.disposal;

    *bitmap = MakeDeviceBitmap(reader, &made->header, pixels.bytes);
    free(pixels.bytes);
    *info = made;
    return kFigImageRead;
}

void FigRewind(FigReader* reader)
{
    if (reader == nullptr)
        return;
    ReadHeader(reader);
}

void FigClose(FigReader* reader)
{
    if (reader == nullptr)
        return;
    if (reader->sourceKind == kFigSourceResource && reader->resource != nullptr)
        FreeResource(reader->resource);
    if (reader->paletteHandle != nullptr)
        DeleteObject(reader->paletteHandle);
    free(reader);
}
