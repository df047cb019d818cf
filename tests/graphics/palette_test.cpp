/*
 * Tests the palette code: packing a BMP file into one global block of header, colour table and
 * bits, and loading such blocks from resources. Also tested are logical palettes built from a DIB
 * or a bare colour table, device bitmaps made from packed DIBs, and the program palette's setup,
 * selection and teardown. A global environment installs the test palette as the program palette
 * before any test and frees it after all of them. The ProgramPalette_ fixture puts it back after
 * tests that free or replace it. Files are made by MakeBmp from TestColours and a byte pattern, so
 * header fields, table bytes and bit bytes can be checked one by one.
 */
#include "graphics/palette.h"

#include <gtest/gtest.h>

#include "graphics/frame_bitmaps.h"
#include "graphics/gdi_helpers.h"
#include "graphics/guarded_bytes.h"
#include "graphics/test_palette.h"

namespace {

// Every graphics test draws with the test palette as the program palette.
class ProgramPaletteEnvironment : public testing::Environment {
public:
    void SetUp() override { UseTestPalette(); }
    void TearDown() override { FreePalette(); }
};

// Registering at namespace scope adds the environment before the tests run; gtest takes ownership
// of it.
testing::Environment* const g_paletteEnvironment = testing::AddGlobalTestEnvironment(new ProgramPaletteEnvironment);

std::vector<PALETTEENTRY> EntriesOf(HPALETTE palette)
{
    // With a null buffer GetPaletteEntries returns the palette's entry count, which sizes the
    // vector before the second call fills it.
    std::vector<PALETTEENTRY> entries(GetPaletteEntries(palette, 0, 0, nullptr));
    if (!entries.empty())
        GetPaletteEntries(palette, 0, static_cast<UINT>(entries.size()), entries.data());
    return entries;
}

// The table uses the BMP colour-table layout of four bytes per entry (blue, green, red, then one
// unused byte). The palette must have exactly count entries, all with zero flags.
void ExpectEntriesEqualTable(HPALETTE palette, const uint8_t* table, size_t count)
{
    std::vector<PALETTEENTRY> entries = EntriesOf(palette);
    ASSERT_EQ(entries.size(), count);
    for (size_t i = 0; i < count; ++i) {
        EXPECT_EQ(entries[i].peRed, table[i * 4 + 2]) << "entry " << i;
        EXPECT_EQ(entries[i].peGreen, table[i * 4 + 1]) << "entry " << i;
        EXPECT_EQ(entries[i].peBlue, table[i * 4]) << "entry " << i;
        EXPECT_EQ(entries[i].peFlags, 0) << "entry " << i;
    }
}

uint8_t BitsPattern(uint32_t i)
{
    // A byte that changes with position, wrapping at 256: byte 3 is 16, and byte 51 is 256, which
    // wraps to 0.
    return static_cast<uint8_t>(i * 5 + 1);
}

TEST(PackedDib, HeaderTableAndBitsAreLaidOutTogether)
{
    const std::vector<uint8_t> colours = fig_builder::TestColours();
    const struct {
        const char* what;
        BmpSpec spec;
        uint32_t clrUsed;
        uint32_t sizeImage;
    } cases[] = {
        {"8 bits, colours used 0", {16, 16, 8, 0, 256, 256, 256}, 256, 256},
        {"image size 0, width 57", {57, 3, 8, 256, 0, 256, 180}, 256, 180},
        {"4 bits, colours used 0", {5, 2, 4, 0, 0, 16, 8}, 16, 8},
        {"two colours used", {4, 4, 8, 2, 16, 2, 16}, 2, 16},
        {"24 bits, no table", {3, 2, 24, 0, 0, 0, 24}, 0, 24},
    };
    // The block must be a 40-byte info header, then clrUsed four-byte entries, then sizeImage
    // bytes of bits. When the file leaves the count or size 0 the packer fills them in: 256
    // entries for 8 bits, 16 for 4 bits. For 57 pixels of 8 bits each row is padded to 60 bytes,
    // so 3 rows are 180 bytes. For 3 pixels of 24 bits each row is 9 bytes padded to 12, so 2 rows
    // are 24.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> file = MakeBmp(c.spec, colours, BitsPattern);
        GuardedBytes bytes(file);
        HGLOBAL packed = PackedDibFromFile(bytes.Data(), bytes.Size());
        ASSERT_NE(packed, nullptr);
        const size_t tableBytes = c.clrUsed * 4;
        // A lower bound only, since the block may be larger than its contents.
        ASSERT_GE(GlobalSize(packed), 40 + tableBytes + c.sizeImage);
        const uint8_t* block = static_cast<const uint8_t*>(GlobalLock(packed));
        const BITMAPINFOHEADER* header = reinterpret_cast<const BITMAPINFOHEADER*>(block);
        EXPECT_EQ(header->biSize, 40u);
        EXPECT_EQ(header->biWidth, c.spec.width);
        EXPECT_EQ(header->biHeight, c.spec.height);
        EXPECT_EQ(header->biClrUsed, c.clrUsed);
        EXPECT_EQ(header->biSizeImage, c.sizeImage);
        // The table is copied byte for byte from the file, which MakeBmp took from colours.
        EXPECT_EQ(memcmp(block + 40, colours.data(), tableBytes), 0);
        for (uint32_t i = 0; i < c.sizeImage; ++i)
            ASSERT_EQ(block[40 + tableBytes + i], BitsPattern(i)) << "bit byte " << i;
        GlobalUnlock(packed);
        GlobalFree(packed);
    }
}

TEST(PackedDib, CutOrInconsistentFilesGiveNothing)
{
    const std::vector<uint8_t> colours = fig_builder::TestColours();
    const std::vector<uint8_t> whole = MakeBmp({16, 4, 8, 0, 0, 256, 64}, colours, BitsPattern);
    std::vector<uint8_t> offsetPastEnd = whole;
    // Bytes 10 and 11 are the low half of the file header's offset to the bits; 0xFFFF there
    // points far past this small file's end.
    offsetPastEnd[10] = 0xFF;
    offsetPastEnd[11] = 0xFF;
    std::vector<uint8_t> hugeColourCount = MakeBmp({16, 4, 24, 0x40000000, 0, 0, 192}, colours, BitsPattern);
    std::vector<uint8_t> longHeader = whole;
    // Byte 14 is the first byte of the info header's size field.
    longHeader[14] = 108; // a V4 header is not handled
    // Row bytes times rows beyond 64 bits: the product once came out as 4.
    std::vector<uint8_t> overflowingSize = MakeBmp({0x7FFFFFFF, 0x7FFFFFFF, 32, 0, 0, 0, 4}, colours, BitsPattern);
    // Run-length bits of a picture of 4 GB, larger than the platform holds.
    std::vector<uint8_t> hugeRunLength = MakeBmp({0x10000, 0x10000, 8, 16, 64, 16, 64}, colours, BitsPattern);
    // Offset 16 inside the info header is biCompression.
    hugeRunLength[14 + 16] = BI_RLE8;
    // The cuts end at 40 bytes, before the 54 bytes of file and info header are complete; at 600,
    // inside the colour table; and one byte short of the end, inside the bits.
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"inside the info header", std::vector<uint8_t>(whole.begin(), whole.begin() + 40)},
        {"inside the colour table", std::vector<uint8_t>(whole.begin(), whole.begin() + 600)},
        {"inside the bits", std::vector<uint8_t>(whole.begin(), whole.end() - 1)},
        {"bits offset past the end", offsetPastEnd},
        {"colour count beyond any table", hugeColourCount},
        {"longer info header", longHeader},
        {"image size beyond 64 bits", overflowingSize},
        {"run-length image beyond what the platform holds", hugeRunLength},
    };
    // Every case must return null; a non-null result is freed so that a failing case does not leak
    // its block.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GuardedBytes bytes(c.bytes);
        HGLOBAL packed = PackedDibFromFile(bytes.Data(), bytes.Size());
        EXPECT_EQ(packed, nullptr);
        if (packed != nullptr)
            GlobalFree(packed);
    }
}

TEST(PackedDib, LoadsFromAResourceAndMissingOnesGiveNothing)
{
    FixtureModule fixtures;
    fixtures.Add("DIB", "PICTURE", MakeBmp({57, 3, 8, 0, 0, 256, 180}, fig_builder::TestColours(), BitsPattern));
    HMODULE module = fixtures.Load();
    ASSERT_NE(module, nullptr);
    HGLOBAL packed = LoadPackedDib(module, "PICTURE", "DIB");
    ASSERT_NE(packed, nullptr);
    const BITMAPINFOHEADER* header = static_cast<const BITMAPINFOHEADER*>(GlobalLock(packed));
    // 57 pixels of 8 bits are padded to 60 bytes per row, so 3 rows are 180.
    EXPECT_EQ(header->biSizeImage, 60u * 3);
    EXPECT_EQ(header->biClrUsed, 256u);
    GlobalUnlock(packed);
    GlobalFree(packed);
    // A right name under the wrong type gives null, and so does a name the module lacks.
    EXPECT_EQ(LoadPackedDib(module, "PICTURE", "BMP"), nullptr);
    EXPECT_EQ(LoadPackedDib(module, "ELSEWHERE", "DIB"), nullptr);
}

TEST(DibPalette, EntriesComeFromTheColourTable)
{
    const std::vector<uint8_t> colours = fig_builder::TestColours();
    const struct {
        const char* what;
        BmpSpec spec;
        size_t entries;
    } cases[] = {
        {"256 colours, count 0", {2, 2, 8, 0, 0, 256, 8}, 256},
        {"two colours", {2, 2, 8, 2, 0, 2, 8}, 2},
        {"4 bits", {2, 2, 4, 0, 0, 16, 8}, 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> file = MakeBmp(c.spec, colours, BitsPattern);
        HGLOBAL packed = PackedDibFromFile(file.data(), file.size());
        ASSERT_NE(packed, nullptr);
        const BITMAPINFOHEADER* header = static_cast<const BITMAPINFOHEADER*>(GlobalLock(packed));
        // The entry count follows the header: 256 for 8 bits when the count is 0, the count itself
        // when one is given, and 16 for 4 bits.
        HPALETTE palette = CreateDibPalette(header);
        ASSERT_NE(palette, nullptr);
        ExpectEntriesEqualTable(palette, colours.data(), c.entries);
        DeleteObject(palette);
        GlobalUnlock(packed);
        GlobalFree(packed);
    }
    BITMAPINFOHEADER trueColour = {};
    trueColour.biSize = 40;
    trueColour.biBitCount = 24;
    // A 24-bit header has no table, so no palette is made; a null header gives null too.
    EXPECT_EQ(CreateDibPalette(&trueColour), nullptr);
    EXPECT_EQ(CreateDibPalette(nullptr), nullptr);
}

TEST(DibPalette, TablePaletteHoldsOneToTwoHundredFiftySixEntries)
{
    const std::vector<uint8_t> colours = fig_builder::TestColours();
    for (uint32_t count : {1u, 256u}) {
        SCOPED_TRACE(count);
        // Both ends of the accepted range, 1 and 256 entries, must come out matching the table.
        HPALETTE palette = CreateTablePalette(colours.data(), count);
        ASSERT_NE(palette, nullptr);
        ExpectEntriesEqualTable(palette, colours.data(), count);
        DeleteObject(palette);
    }
    // More than a logical palette of the program can hold is refused before
    // anything is read.
    EXPECT_EQ(CreateTablePalette(colours.data(), 257), nullptr);
    EXPECT_EQ(CreateTablePalette(colours.data(), 0), nullptr);
    EXPECT_EQ(CreateTablePalette(nullptr, 4), nullptr);
}

TEST(DibBitmap, DeviceBitmapShowsTheDibsColours)
{
    const std::vector<uint8_t> colours = fig_builder::TestColours();
    // 57 pixels wide: rows padded to 60 bytes.
    std::vector<uint8_t> file =
        MakeBmp({57, 3, 8, 0, 0, 256, 180}, colours, [](uint32_t i) { return 10 + (i % 60) + (i / 60) * 70; });
    HGLOBAL packed = PackedDibFromFile(file.data(), file.size());
    ASSERT_NE(packed, nullptr);
    // DIB_RGB_COLORS reads the table as colours, not as indexes into the selected palette.
    HBITMAP bitmap = CreateBitmapFromDib(packed, ProgramPalette(), DIB_RGB_COLORS);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(GetBitmapWidth(bitmap), 57);
    EXPECT_EQ(GetBitmapHeight(bitmap), 3);
    // Bottom-up: the file's first row is the bitmap's last.
    EXPECT_EQ(PixelOf(bitmap, 0, 2), ShownColourOfIndex(colours, 10));
    EXPECT_EQ(PixelOf(bitmap, 56, 2), ShownColourOfIndex(colours, 66));
    EXPECT_EQ(PixelOf(bitmap, 5, 0), ShownColourOfIndex(colours, 155));
    DeleteObject(bitmap);
    GlobalFree(packed);
    // A null block gives null, not a bitmap.
    EXPECT_EQ(CreateBitmapFromDib(nullptr, ProgramPalette(), DIB_RGB_COLORS), nullptr);
}

TEST(DibBitmap, LoadDibBitmapReadsADibResource)
{
    const std::vector<uint8_t> colours = fig_builder::TestColours();
    FixtureModule fixtures;
    fixtures.Add("DIB", MAKEINTRESOURCEA(42), MakeBmp({9, 2, 8, 0, 0, 256, 24}, colours, [](uint32_t i) {
                     // Each 9-pixel row is padded to 12 bytes, so the first 12 bytes are the
                     // file's first row, which becomes the bitmap's bottom row (y = 1) in index
                     // 30. The other row shows index 31.
                     return i < 12 ? 30 : 31;
                 }));
    HMODULE module = fixtures.Load();
    HBITMAP bitmap = LoadDibBitmap(module, MAKEINTRESOURCEA(42));
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(PixelOf(bitmap, 8, 1), ShownColourOfIndex(colours, 30));
    EXPECT_EQ(PixelOf(bitmap, 0, 0), ShownColourOfIndex(colours, 31));
    DeleteObject(bitmap);
    EXPECT_EQ(LoadDibBitmap(module, MAKEINTRESOURCEA(43)), nullptr);
}

class ProgramPalette_ : public testing::Test {
protected:
    // These tests free or replace the program palette, so TearDown installs the test palette again
    // for the tests that follow.
    void TearDown() override { UseTestPalette(); }
};

TEST_F(ProgramPalette_, InitPaletteBuildsItFromIdbPal)
{
    ASSERT_NE(ProgramPalette(), nullptr);
    ExpectEntriesEqualTable(ProgramPalette(), fig_builder::TestColours().data(), 256);
    // PaletteModule and PaletteWindow report the module and window the environment's InitPalette
    // was given.
    EXPECT_EQ(PaletteModule(), TestPaletteModule());
    EXPECT_EQ(PaletteWindow(), TestPaletteWindow());
    FreePalette();
    EXPECT_EQ(ProgramPalette(), nullptr);
}

TEST_F(ProgramPalette_, EachSelectionGivesItsOwnDcBackItsPaletteWhateverHappensBetween)
{
    HDC memory = CreateCompatibleDC(nullptr);
    HDC window = GetDC(TestPaletteWindow());
    HPALETTE other = CreateHalftonePalette(memory);
    ASSERT_NE(other, nullptr);
    // The window DC holds a halftone palette, so the inner selection has something other than the
    // program palette to restore.
    SelectPalette(window, other, FALSE);
    HGDIOBJ memoryBefore = GetCurrentObject(memory, OBJ_PAL);
    {
        ScopedProgramPalette first(memory);
        EXPECT_EQ(GetCurrentObject(memory, OBJ_PAL), ProgramPalette());
        {
            // A selection on another DC in between, as a realisation for a
            // palette message would make, does not change what the first restores.
            ScopedProgramPalette second(window);
            EXPECT_EQ(GetCurrentObject(window, OBJ_PAL), ProgramPalette());
        }
        // Leaving the inner scope restored the window DC's own palette, not the memory DC's.
        EXPECT_EQ(GetCurrentObject(window, OBJ_PAL), other);
        // A realisation between the selections must not change what the outer scope restores.
        RealizePaletteOn(TestPaletteWindow());
    }
    // Leaving the outer scope gave the memory DC back the palette it had before.
    EXPECT_EQ(GetCurrentObject(memory, OBJ_PAL), memoryBefore);
    // The stock palette is reselected so the halftone palette is not selected into any DC when it
    // is deleted.
    SelectPalette(window, static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE);
    DeleteObject(other);
    ReleaseDC(TestPaletteWindow(), window);
    DeleteDC(memory);
}

TEST_F(ProgramPalette_, WithoutIdbPalThereIsNoPaletteAndDrawingGoesOn)
{
    FixtureModule empty;
    // The module holds a DIB, but not the resource InitPalette builds its palette from.
    empty.Add("DIB", "OTHER", TestPaletteBmp());
    FreePalette();
    InitPalette(empty.Load(), TestPaletteWindow());
    EXPECT_EQ(ProgramPalette(), nullptr);
    // With no program palette, each call below does nothing. Realising changes nothing, the scoped
    // selection leaves the DC's palette as it was, and a palette message realises 0 entries.
    RealizeMainPalette();
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ before = GetCurrentObject(dc, OBJ_PAL);
    {
        ScopedProgramPalette palette(dc);
    }
    EXPECT_EQ(GetCurrentObject(dc, OBJ_PAL), before);
    DeleteDC(dc);
    EXPECT_EQ(RealizeForPaletteMessage(TestPaletteWindow()), 0);
}

} // namespace
