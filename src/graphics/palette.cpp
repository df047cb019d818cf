/*
 * Holds the process's one program palette, the module its resources come from, and the window
 * whose DC realizes it. InitPalette loads the palette from the "IDB_PAL" DIB resource and realizes
 * it on the main window; the realize functions select it into window DCs and answer palette
 * messages. DIB resources become packed DIBs in global memory through MeasurePackedDib and
 * FillPackedDib, from which CreateDibPalette and CreateBitmapFromDib make GDI objects.
 */
#include "graphics/palette.h"

#include <stdint.h>
#include <string.h>

#include "base/gdi_scope.h"
#include "graphics/packed_dib.h"

namespace {

// The process-wide palette state; see palette.h.
HPALETTE g_programPalette = nullptr;
HINSTANCE g_paletteModule = nullptr;
HWND g_paletteWindow = nullptr;

// The byte side reads and writes the platform's own header layout.
static_assert(sizeof(DibHeader) == sizeof(BITMAPINFOHEADER), "the info header is 40 bytes");

} // namespace

HPALETTE ProgramPalette()
{
    return g_programPalette;
}

// Replaces the handle without deleting the previous one; FreePalette deletes whichever handle is
// current.
void SetProgramPalette(HPALETTE palette)
{
    g_programPalette = palette;
}

HINSTANCE PaletteModule()
{
    return g_paletteModule;
}

HWND PaletteWindow()
{
    return g_paletteWindow;
}

// The module is stored even when loading fails, and the palette then stays as it was; the window
// is stored before realizing so RealizeMainPalette can repeat it later.
void InitPalette(HINSTANCE module, HWND mainWindow)
{
    g_paletteModule = module;
    HGLOBAL packed = LoadPackedDib(module, "IDB_PAL", "DIB");
    if (packed != nullptr) {
        const BITMAPINFOHEADER* header = static_cast<const BITMAPINFOHEADER*>(GlobalLock(packed));
        if (header != nullptr) {
            g_programPalette = CreateDibPalette(header);
            GlobalUnlock(packed);
        }
        GlobalFree(packed);
    }
    g_paletteWindow = mainWindow;
    RealizePaletteOn(mainWindow);
}

void RealizePaletteOn(HWND window)
{
    ScopedGetDC dc(window);
    ScopedSelectPalette selected(dc, g_programPalette);
}

void RealizeMainPalette()
{
    RealizePaletteOn(g_paletteWindow);
}

void FreePalette()
{
    if (g_programPalette != nullptr)
        DeleteObject(g_programPalette);
    g_programPalette = nullptr;
}

// The number RealizePalette reports while the palette is selected decides whether the window
// repaints; a count of 0 leaves it unpainted and is returned as is.
int RealizeForPaletteMessage(HWND window)
{
    int count;
    {
        ScopedGetDC dc(window);
        if (dc == nullptr)
            return 0;
        {
            ScopedSelectPalette selected(dc, g_programPalette, false);
            count = static_cast<int>(RealizePalette(dc));
        }
        RealizePalette(dc);
    }
    if (count > 0)
        InvalidateRect(window, nullptr, TRUE);
    return count;
}

// A window that made the change itself gets 0 and no realizing, so it does not answer its own
// palette change.
int RealizeForPaletteChange(HWND window, HWND changer)
{
    return changer == window ? 0 : RealizeForPaletteMessage(window);
}

// The copy lives in its own global block, so the resource can be freed once copied; the caller
// frees the returned block with GlobalFree, as InitPalette does.
HGLOBAL LoadPackedDib(HINSTANCE module, const char* name, const char* type)
{
    HRSRC found = FindResourceA(module, name, type);
    HGLOBAL resource = found ? LoadResource(module, found) : nullptr;
    const void* bytes = resource ? LockResource(resource) : nullptr;
    if (bytes == nullptr)
        return nullptr;
    // The resource's bytes stay readable while the module is loaded.
    HGLOBAL packed = PackedDibFromFile(bytes, SizeofResource(module, found));
    FreeResource(resource);
    return packed;
}

// Example: an 8-bit BMP 4 pixels wide and 2 high with a full table measures 40 header bytes, 256 x
// 4 table bytes and two 4-byte rows, so 1072 bytes are allocated and filled.
HGLOBAL PackedDibFromFile(const void* file, size_t size)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(file);
    PackedDibLayout layout;
    if (!MeasurePackedDib(bytes, size, &layout))
        return nullptr;
    HGLOBAL packed = GlobalAlloc(GMEM_MOVEABLE, layout.total);
    if (packed == nullptr)
        return nullptr;
    uint8_t* out = static_cast<uint8_t*>(GlobalLock(packed));
    if (out == nullptr) {
        GlobalFree(packed);
        return nullptr;
    }
    FillPackedDib(bytes, layout, out);
    GlobalUnlock(packed);
    return packed;
}

// The table starts biSize bytes past the header; above 8 bits per pixel with biClrUsed 0 the count
// is 0, which yields null.
HPALETTE CreateDibPalette(const BITMAPINFOHEADER* header)
{
    if (header == nullptr)
        return nullptr;
    return CreateTablePalette(reinterpret_cast<const uint8_t*>(header) + header->biSize,
                              DibColourCount(reinterpret_cast<const DibHeader*>(header)));
}

HPALETTE CreateTablePalette(const uint8_t* table, uint32_t count)
{
    if (table == nullptr || count == 0 || count > 256)
        return nullptr;
    struct {
        WORD version;
        WORD count;
        PALETTEENTRY entries[256];
    } logical;
    logical.version = 0x300;
    logical.count = static_cast<WORD>(count);
    // DIB table entries lie blue, green, red, reserved; they are reordered into the palette's red,
    // green, blue.
    for (uint32_t i = 0; i < count; ++i) {
        logical.entries[i].peRed = table[i * 4 + 2];
        logical.entries[i].peGreen = table[i * 4 + 1];
        logical.entries[i].peBlue = table[i * 4];
        logical.entries[i].peFlags = 0;
    }
    return CreatePalette(reinterpret_cast<LOGPALETTE*>(&logical));
}

HBITMAP CreateBitmapFromDib(HGLOBAL packedDib, HPALETTE palette, UINT usage)
{
    if (packedDib == nullptr)
        return nullptr;
    const BITMAPINFOHEADER* header = static_cast<const BITMAPINFOHEADER*>(GlobalLock(packedDib));
    if (header == nullptr)
        return nullptr;
    ScopedGetDC screen;
    HPALETTE displaced = nullptr;
    bool selected = false;
    // Only on an 8-bit screen is the palette selected and realized, so CreateDIBitmap maps the
    // colours to it; the displaced palette goes back afterwards.
    if (GetDeviceCaps(screen, BITSPIXEL) == 8 && palette != nullptr) {
        displaced = SelectPalette(screen, palette, FALSE);
        RealizePalette(screen);
        selected = true;
    }
    // The bits follow biClrUsed 4-byte entries, matching FillPackedDib, which sets biClrUsed to
    // the entries it writes.
    const uint8_t* bits = reinterpret_cast<const uint8_t*>(header) + header->biSize + 4 * header->biClrUsed;
    HBITMAP bitmap = CreateDIBitmap(screen, header, CBM_INIT, bits, reinterpret_cast<const BITMAPINFO*>(header), usage);
    if (selected && displaced != nullptr)
        SelectPalette(screen, displaced, FALSE);
    GlobalUnlock(packedDib);
    return bitmap;
}

// With no program palette the count is 0 and the first candidate is returned; when every candidate
// is in the palette the first is returned as well.
COLORREF KeyColourOutsidePalette()
{
    // Candidates none of the art uses; the first the palette does not hold either is taken.
    static const COLORREF kCandidates[] = {RGB(255, 0, 254), RGB(1, 254, 3), RGB(254, 3, 1), RGB(3, 1, 252)};
    PALETTEENTRY entries[256];
    HPALETTE palette = ProgramPalette();
    UINT count = palette != nullptr ? GetPaletteEntries(palette, 0, 256, entries) : 0;
    for (COLORREF candidate : kCandidates) {
        bool used = false;
        for (UINT i = 0; i < count && !used; ++i)
            used = RGB(entries[i].peRed, entries[i].peGreen, entries[i].peBlue) == candidate;
        if (!used)
            return candidate;
    }
    return kCandidates[0];
}
