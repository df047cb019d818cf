// The FIG image file: one 256-colour palette and one or more 8-bit indexed
// images, each zlib-compressed. The reader turns a FIG held as a module
// resource or as bytes in memory into device-dependent bitmaps.
#pragma once
#include <windows.h>
#include <stddef.h>
#include <stdint.h>

#include "base/unique_handle.h"
#include "core/fig_decoder.h"

enum {
    kFigSourceResource = 1,
    kFigSourceMemory = 2,
};

// One open FIG file: its bytes and header (decoded by the byte side), where
// they came from, and the palette made from its colour table. Made zeroed
// by the open operations, freed by FigClose.
struct FigReader : FigStream {
    int32_t sourceKind;     // kFigSourceResource or kFigSourceMemory
    HGLOBAL resource;       // the loaded resource (resource kind only)
    HPALETTE paletteHandle; // built from the colour table at open; owned by the reader
};

// One decoded image's description, filled by FigReadImage into the caller's.
struct FigImageInfo {
    BITMAPINFOHEADER header;
    int32_t x;
    int32_t y;
    int32_t keyIndex;
    int32_t delay;
    int32_t disposal;
};

// The resource type is "FIG"; name is a string or MAKEINTRESOURCE id.
FigReader* FigOpenResource(HINSTANCE module, const char* name);
// The bytes stay owned by the caller and must outlive the reader.
FigReader* FigOpenMemory(const void* bytes, size_t size);
// Sets *bitmap to null and *info to zeros first, and fills them for an image
// read (info may be null); see the kFig... results above.
int FigReadImage(FigReader* reader, HBITMAP* bitmap, FigImageInfo* info);
// Back to the first image; the palette handle stays the same.
void FigRewind(FigReader* reader);
void FigClose(FigReader* reader);

struct CloseFigReader {
    void operator()(FigReader* reader) const { FigClose(reader); }
};
// A reader its holder opened and closes.
typedef CUniqueHandle<FigReader*, CloseFigReader> COwnedFigReader;
