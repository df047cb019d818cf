/*
 * Loads bitmaps and palettes from module resources, either FIG or packed DIB, and sets the program
 * palette from a FIG. It also makes 32-bit DIB canvases and measures bitmaps. FIG readers are held
 * in COwnedFigReader, so each is closed on return.
 */
#include "graphics/frame_bitmaps.h"

#include <stdlib.h>

#include "graphics/fig_reader.h"
#include "graphics/palette.h"

HBITMAP FigLoadBitmap(HINSTANCE module, int id)
{
    // A missing resource gives a null reader, which FigReadImage answers by setting bitmap to
    // null, so null is returned.
    COwnedFigReader reader(FigOpenResource(module, MAKEINTRESOURCEA(id)));
    HBITMAP bitmap = nullptr;
    FigReadImage(reader.Get(), &bitmap, nullptr);
    return bitmap;
}

HBITMAP LoadDibBitmap(HINSTANCE module, const char* name)
{
    HGLOBAL packed = LoadPackedDib(module, name, "DIB");
    if (packed == nullptr)
        return nullptr;
    HPALETTE palette = nullptr;
    const BITMAPINFOHEADER* header = static_cast<const BITMAPINFOHEADER*>(GlobalLock(packed));
    if (header != nullptr) {
        palette = CreateDibPalette(header);
        GlobalUnlock(packed);
    }
    // The temporary palette and the packed DIB are freed here, and only the bitmap is returned.
    HBITMAP bitmap = CreateBitmapFromDib(packed, palette, DIB_RGB_COLORS);
    if (palette != nullptr)
        DeleteObject(palette);
    GlobalFree(packed);
    return bitmap;
}

HPALETTE FigLoadPalette(HINSTANCE module, const char* name)
{
    COwnedFigReader reader(FigOpenResource(module, name));
    if (reader.Get() == nullptr)
        return nullptr;
    // The palette outlives the reader: the reader gives it up before closing.
    HPALETTE palette = reader.Get()->paletteHandle;
    reader.Get()->paletteHandle = nullptr;
    return palette;
}

void UseFigPalette(const char* figName)
{
    // The old program palette is deleted before the new one loads, so a failed load leaves the
    // program palette null.
    HPALETTE old = ProgramPalette();
    if (old != nullptr)
        DeleteObject(old);
    HPALETTE palette = FigLoadPalette(PaletteModule(), figName);
    SetProgramPalette(palette);
    if (palette != nullptr && IsWindow(PaletteWindow()))
        RealizePaletteOn(PaletteWindow());
}

int GetBitmapWidth(HBITMAP bitmap)
{
    BITMAP info = {};
    GetObjectA(bitmap, sizeof(info), &info);
    return info.bmWidth;
}

HBITMAP CreateCanvas32(int width, int height, uint32_t** bits)
{
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // A negative height makes the DIB top-down, with row 0 first in memory, as CCanvas32::Row
    // expects.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* pixels = nullptr;
    HBITMAP canvas = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
    // A bitmap without pixel memory is deleted, so the caller gets a usable canvas or a null one.
    if (canvas != nullptr && pixels == nullptr) {
        DeleteObject(canvas);
        canvas = nullptr;
    }
    *bits = static_cast<uint32_t*>(pixels);
    return canvas;
}

int GetBitmapHeight(HBITMAP bitmap)
{
    BITMAP info = {};
    GetObjectA(bitmap, sizeof(info), &info);
    return info.bmHeight;
}
