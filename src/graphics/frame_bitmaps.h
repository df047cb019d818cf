// One-call loaders from resources to device bitmaps and palettes, the
// canvases composed in memory, and the bitmap size queries.
#pragma once
#include <windows.h>
#include <stdint.h>

// The first image of FIG resource id, or null.
HBITMAP FigLoadBitmap(HINSTANCE module, int id);
// A "DIB" resource (a BMP file image), or null.
HBITMAP LoadDibBitmap(HINSTANCE module, const char* name);
// The palette of FIG resource name, owned by the caller; or null.
HPALETTE FigLoadPalette(HINSTANCE module, const char* name);
// Makes the palette of FIG resource figName (of the palette module) the
// program palette.
void UseFigPalette(const char* figName);
// A top-down 32-bit DIB section of width x height whose pixels the caller
// reaches at *bits; null when it cannot be made. 32 bits like the strips'
// device bitmaps, so that keyed drawing stays on the fast same-format paths.
HBITMAP CreateCanvas32(int width, int height, uint32_t** bits);
int GetBitmapWidth(HBITMAP bitmap);
int GetBitmapHeight(HBITMAP bitmap);
