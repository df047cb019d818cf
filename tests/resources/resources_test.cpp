// Reads every resource that the built festling.exe carries back out of it
// through the program's own loaders, and checks it against what the scene
// and the card expect.
#include <gtest/gtest.h>

#include <string.h>

#include <algorithm>

#include <string>
#include <vector>

#include "graphics/fig_reader.h"
#include "graphics/frame_bitmaps.h"
#include "graphics/palette.h"

namespace {

// build/win/tests/resources_tests.exe -> build/win/festling.exe, loaded as a
// data file: its resources are found and loaded as the program finds them.
HMODULE Module()
{
    // The static lambda runs once per test process. It cuts the test program's path at its last
    // separator and then once more, so the program is looked for one folder above the tests' own
    // folder.
    static HMODULE module = [] {
        char path[MAX_PATH];
        DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
        std::string own(path, length);
        std::string folder = own.substr(0, own.find_last_of("\\/"));
        std::string exe = folder.substr(0, folder.find_last_of("\\/")) + "\\festling.exe";
        // Loaded as a data file, the program's resources can be found without any of its code
        // running. A null result is reported by the test below.
        return LoadLibraryExA(exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    }();
    return module;
}

TEST(CarriedResources, TheBuiltProgramOpensAsAModule)
{
    ASSERT_NE(Module(), nullptr);
}

// An empty string is returned both when the resource is missing and when it cannot be locked, so
// an empty result does not tell the two cases apart.
std::string ResourceBytes(const char* type, const char* name)
{
    HRSRC found = FindResourceA(Module(), name, type);
    if (!found)
        return std::string();
    HGLOBAL loaded = LoadResource(Module(), found);
    const char* bytes = static_cast<const char*>(LockResource(loaded));
    // Resource data has no terminator, so exactly SizeofResource bytes are copied.
    return bytes ? std::string(bytes, SizeofResource(Module(), found)) : std::string();
}

// The colour table of IDB_PAL, as the program builds its palette from it.
std::vector<COLORREF> ProgramColours()
{
    std::vector<COLORREF> colours;
    // LoadPackedDib returns a global block that the caller must unlock and free, as done below.
    HGLOBAL dib = LoadPackedDib(Module(), "IDB_PAL", "DIB");
    if (!dib)
        return colours;
    const BITMAPINFOHEADER* header = static_cast<const BITMAPINFOHEADER*>(GlobalLock(dib));
    // In a packed DIB the colour table follows the header at biSize bytes. biClrUsed entries are
    // read from it, which is 256 here.
    const RGBQUAD* table = reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const uint8_t*>(header) + header->biSize);
    for (DWORD i = 0; i < header->biClrUsed; ++i)
        colours.push_back(RGB(table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue));
    GlobalUnlock(dib);
    GlobalFree(dib);
    return colours;
}

std::vector<COLORREF> FigColours(const FigReader* reader)
{
    std::vector<COLORREF> colours;
    // The reader's palette holds four bytes per entry, blue first, then green, then red. All 256
    // entries are read whatever the picture uses.
    for (int i = 0; i < 256; ++i)
        colours.push_back(RGB(reader->palette[4 * i + 2], reader->palette[4 * i + 1], reader->palette[4 * i]));
    return colours;
}

struct Picture {
    int id;
    int width, height;           // the whole picture
    int frameWidth, frameHeight; // one frame
    int frames;
    bool ownColours;             // carries a colour table of its own
    bool keyed;                  // drawn with its top-left colour as the transparent colour
};

// Each row gives id, whole size, frame size, frame count, own colours and key. For 307, 282/141 =
// 2 across and 480/120 = 4 down makes its 8 frames.
const Picture kPictures[] = {
    {300, 312, 362, 156, 181, 4, false, true},   {301, 184, 198, 184, 198, 1, true, true},
    {302, 234, 184, 78, 92, 6, false, true},     {303, 320, 334, 160, 167, 4, false, true},
    {304, 156, 226, 156, 113, 2, false, true},   {305, 320, 270, 160, 135, 4, false, true},
    {306, 280, 348, 140, 174, 4, false, true},   {307, 282, 480, 141, 120, 8, false, true},
    {308, 88, 78, 88, 39, 2, false, true},       {309, 492, 603, 246, 201, 6, false, true},
    {310, 320, 426, 160, 142, 6, false, true},   {311, 151, 177, 151, 177, 1, false, true},
    {312, 104, 143, 104, 143, 1, false, true},   {313, 135, 139, 135, 139, 1, false, true},
    {314, 54, 72, 54, 72, 1, false, true},       {350, 293, 130, 293, 130, 1, false, true},
    {351, 282, 155, 282, 155, 1, false, false},  {1200, 493, 359, 493, 359, 1, false, false},
};

class MemoryDc {
public:
    // The bitmap is selected into a memory DC so GetPixel can read it. While the DC lives, the
    // bitmap stays selected and must not be deleted.
    explicit MemoryDc(HBITMAP bitmap) : m_dc(CreateCompatibleDC(nullptr)), m_old(SelectObject(m_dc, bitmap)) {}
    ~MemoryDc()
    {
        // Putting the old object back before DeleteDC frees the bitmap from the DC, so the caller
        // can delete it afterwards.
        SelectObject(m_dc, m_old);
        DeleteDC(m_dc);
    }
    // The mask drops GetPixel's top byte so that results compare equal to RGB values.
    COLORREF Pixel(int x, int y) const { return GetPixel(m_dc, x, y) & 0xFFFFFF; }

private:
    HDC m_dc;
    HGDIOBJ m_old;
};

TEST(CarriedResources, PaletteBitmapIsTheSmallRunLengthBmpWithTheReservedColours)
{
    std::string file = ResourceBytes("DIB", "IDB_PAL");
    // 1142 bytes = 14 of file header + 40 of info header + 1024 of colour table (256 × 4) + 64 of
    // pixels, and the first three sum to 1078, the bits offset.
    ASSERT_EQ(file.size(), 1142u);
    EXPECT_EQ(file.substr(0, 2), "BM");
    uint32_t fileSize, bitsOffset;
    memcpy(&fileSize, &file[2], 4);
    memcpy(&bitsOffset, &file[10], 4);
    EXPECT_EQ(fileSize, 1142u);
    EXPECT_EQ(bitsOffset, 1078u);

    HGLOBAL dib = LoadPackedDib(Module(), "IDB_PAL", "DIB");
    ASSERT_NE(dib, nullptr);
    const BITMAPINFOHEADER* header = static_cast<const BITMAPINFOHEADER*>(GlobalLock(dib));
    EXPECT_EQ(header->biSize, 40u);
    EXPECT_EQ(header->biWidth, 16);
    EXPECT_EQ(header->biHeight, 16);
    EXPECT_EQ(header->biBitCount, 8);
    EXPECT_EQ(header->biCompression, static_cast<DWORD>(BI_RLE8));
    EXPECT_EQ(header->biSizeImage, 64u);
    EXPECT_EQ(header->biClrUsed, 256u);
    EXPECT_EQ(header->biClrImportant, 256u);
    // Every pixel is index 0: each row one run of 16, the last closing the bitmap.
    const uint8_t* bits = reinterpret_cast<const uint8_t*>(header) + 40 + 1024;
    for (int row = 0; row < 16; ++row) {
        // Each row takes four bytes: a run of 16 of index 0, then the escape 0 followed by 0 for
        // end of line, or by 1 on the last row for end of bitmap. 16 rows × 4 bytes make the 64 of
        // biSizeImage.
        EXPECT_EQ(bits[4 * row], 16);
        EXPECT_EQ(bits[4 * row + 1], 0);
        EXPECT_EQ(bits[4 * row + 2], 0);
        EXPECT_EQ(bits[4 * row + 3], row == 15 ? 1 : 0);
    }
    HPALETTE palette = CreateDibPalette(header);
    ASSERT_NE(palette, nullptr);
    // Called with no buffer, GetPaletteEntries returns how many entries the palette holds.
    EXPECT_EQ(GetPaletteEntries(palette, 0, 0, nullptr), 256u);
    DeleteObject(palette);
    GlobalUnlock(dib);
    GlobalFree(dib);

    const COLORREF reserved[20] = {
        RGB(0, 0, 0),       RGB(128, 0, 0),     RGB(0, 128, 0),     RGB(128, 128, 0),   RGB(0, 0, 128),
        RGB(128, 0, 128),   RGB(0, 128, 128),   RGB(192, 192, 192), RGB(192, 220, 192), RGB(166, 202, 240),
        RGB(255, 251, 240), RGB(160, 160, 164), RGB(128, 128, 128), RGB(255, 0, 0),     RGB(0, 255, 0),
        RGB(255, 255, 0),   RGB(0, 0, 255),     RGB(255, 0, 255),   RGB(0, 255, 255),   RGB(255, 255, 255),
    };
    std::vector<COLORREF> colours = ProgramColours();
    ASSERT_EQ(colours.size(), 256u);
    // The first ten reserved colours must sit at entries 0–9 and the last ten at entries 246–255.
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(colours[i], reserved[i]) << "entry " << i;
        EXPECT_EQ(colours[246 + i], reserved[10 + i]) << "entry " << 246 + i;
    }
    EXPECT_EQ(colours[216], RGB(4, 4, 4));
    EXPECT_EQ(colours[239], RGB(248, 248, 248));
    // Entries 216 to 239 must form a grey ramp, each rising strictly above the one before, from 4
    // up to 248.
    for (int i = 217; i <= 239; ++i) {
        EXPECT_EQ(GetRValue(colours[i]), GetGValue(colours[i])) << "entry " << i;
        EXPECT_EQ(GetRValue(colours[i]), GetBValue(colours[i])) << "entry " << i;
        EXPECT_GT(GetRValue(colours[i]), GetRValue(colours[i - 1])) << "entry " << i;
    }
}

TEST(CarriedResources, EveryPictureHasItsSizeFramesColoursAndKey)
{
    const std::vector<COLORREF> program = ProgramColours();
    ASSERT_EQ(program.size(), 256u);
    for (const Picture& p : kPictures) {
        SCOPED_TRACE("FIG " + std::to_string(p.id));
        FigReader* reader = FigOpenResource(Module(), MAKEINTRESOURCEA(p.id));
        ASSERT_NE(reader, nullptr);
        EXPECT_EQ(reader->imageCount, 1);
        EXPECT_EQ(reader->loopCount, -1);
        EXPECT_EQ(reader->width, p.width);
        EXPECT_EQ(reader->height, p.height);
        std::vector<COLORREF> colours = FigColours(reader);
        // A picture with its own table must differ from the program palette; every other picture
        // must match it exactly.
        if (p.ownColours)
            EXPECT_NE(colours, program);
        else
            EXPECT_EQ(colours, program);

        HBITMAP bitmap = nullptr;
        FigImageInfo read = {};
        ASSERT_EQ(FigReadImage(reader, &bitmap, &read), kFigImageRead);
        const FigImageInfo* info = &read;
        ASSERT_NE(bitmap, nullptr);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->header.biWidth, p.width);
        EXPECT_EQ(info->header.biHeight, p.height);
        EXPECT_EQ(info->x, 0);
        EXPECT_EQ(info->y, 0);
        EXPECT_EQ(info->delay, 0);
        EXPECT_EQ(GetBitmapWidth(bitmap), p.width);
        EXPECT_EQ(GetBitmapHeight(bitmap), p.height);
        // The frame counts in the table are checked for consistency: the frames must tile the
        // picture exactly.
        EXPECT_EQ((p.width / p.frameWidth) * (p.height / p.frameHeight), p.frames);
        EXPECT_EQ(p.width % p.frameWidth, 0);
        EXPECT_EQ(p.height % p.frameHeight, 0);

        if (p.keyed) {
            // The strip's top-left pixel is the key, every frame starts with it,
            // and no other palette entry shares its colour (such pixels would
            // vanish inside a figure).
            MemoryDc dc(bitmap);
            COLORREF key = dc.Pixel(0, 0);
            // Counts the palette entries whose colour equals the key; exactly one may.
            int entries = 0;
            for (COLORREF c : colours)
                entries += c == key;
            EXPECT_EQ(entries, 1) << std::hex << key;
            // Frame origins step by the frame size, so each frame's top-left pixel is visited
            // once.
            for (int y = 0; y < p.height; y += p.frameHeight)
                for (int x = 0; x < p.width; x += p.frameWidth)
                    EXPECT_EQ(dc.Pixel(x, y), key) << "frame at " << x << "," << y;
        }
        DeleteObject(bitmap);
        FigClose(reader);

        // FigLoadBitmap is a second loading path and must give the same size as reading through
        // the reader.
        HBITMAP loaded = FigLoadBitmap(Module(), p.id);
        EXPECT_EQ(GetBitmapWidth(loaded), p.width);
        EXPECT_EQ(GetBitmapHeight(loaded), p.height);
        DeleteObject(loaded);
    }
}

TEST(CarriedResources, SnowdriftLeavesItsMessageBoxPlainAndLight)
{
    // The greeting is written in black into (64, 43)-(219, 110) of the drift.
    HBITMAP drift = FigLoadBitmap(Module(), 350);
    ASSERT_NE(drift, nullptr);
    {
        MemoryDc dc(drift);
        COLORREF snow = dc.Pixel(64, 43);
        // A channel sum above 600 means the snow averages more than 200 per channel, so the black
        // writing on it stays readable.
        EXPECT_GT(GetRValue(snow) + GetGValue(snow) + GetBValue(snow), 3 * 200);
        int other = 0;
        // Every pixel of the box must equal the corner pixel, so nothing in the drift shows
        // through behind the greeting.
        for (int y = 43; y < 110; ++y)
            for (int x = 64; x < 219; ++x)
                other += dc.Pixel(x, y) != snow;
        EXPECT_EQ(other, 0);
    }
    DeleteObject(drift);
}

TEST(CarriedResources, CardAnimationIsOneFullPictureAndThirteenKeyedParts)
{
    const std::vector<COLORREF> program = ProgramColours();
    FigReader* reader = FigOpenResource(Module(), MAKEINTRESOURCEA(1201));
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->loopCount, -1);
    EXPECT_EQ(reader->imageCount, 14);
    EXPECT_EQ(reader->width, 468);
    EXPECT_EQ(reader->height, 60);
    EXPECT_EQ(FigColours(reader), program);
    // The first image must cover the whole 468 by 60 card. Each later part must lie within it, be
    // strictly smaller, and carry a delay of 10 to 300 and a key index of 0 to 255.
    for (int n = 0; n < 14; ++n) {
        SCOPED_TRACE("image " + std::to_string(n + 1));
        HBITMAP bitmap = nullptr;
        FigImageInfo read = {};
        ASSERT_EQ(FigReadImage(reader, &bitmap, &read), kFigImageRead);
        const FigImageInfo* info = &read;
        ASSERT_NE(bitmap, nullptr);
        // Every image, the full one included, must have disposal 1.
        EXPECT_EQ(info->disposal, 1);
        if (n == 0) {
            EXPECT_EQ(info->header.biWidth, 468);
            EXPECT_EQ(info->header.biHeight, 60);
            EXPECT_EQ(info->x, 0);
            EXPECT_EQ(info->y, 0);
            EXPECT_EQ(info->delay, 100);
        } else {
            EXPECT_GE(info->delay, 10);
            EXPECT_LE(info->delay, 300);
            EXPECT_GE(info->keyIndex, 0);
            EXPECT_LE(info->keyIndex, 255);
            EXPECT_GE(info->x, 0);
            EXPECT_GE(info->y, 0);
            EXPECT_LE(info->x + info->header.biWidth, 468);
            EXPECT_LE(info->y + info->header.biHeight, 60);
            EXPECT_LT(info->header.biWidth * info->header.biHeight, 468 * 60);
        }
        DeleteObject(bitmap);
    }
    FigClose(reader);
}

TEST(CarriedResources, CursorsAreMonochromeWithTheirHotSpots)
{
    struct Case {
        int id;
        DWORD x, y;
    } const cases[] = {{100, 13, 9}, {102, 15, 18}, {103, 17, 15}};
    for (const Case& c : cases) {
        SCOPED_TRACE("cursor " + std::to_string(c.id));
        HCURSOR cursor = LoadCursorA(Module(), MAKEINTRESOURCEA(c.id));
        ASSERT_NE(cursor, nullptr);
        ICONINFO info = {};
        ASSERT_TRUE(GetIconInfo(cursor, &info));
        EXPECT_FALSE(info.fIcon);
        EXPECT_EQ(info.xHotspot, c.x);
        EXPECT_EQ(info.yHotspot, c.y);
        EXPECT_EQ(info.hbmColor, nullptr);
        BITMAP mask = {};
        ASSERT_TRUE(GetObjectA(info.hbmMask, sizeof mask, &mask));
        EXPECT_EQ(mask.bmWidth, 32);
        // A monochrome cursor has no colour bitmap, and its mask stacks the AND and XOR halves, so
        // a 32 by 32 cursor gives a 32 by 64 mask.
        EXPECT_EQ(mask.bmHeight, 64);
        EXPECT_EQ(mask.bmBitsPixel, 1);
        DeleteObject(info.hbmMask);
        // If a colour bitmap appears despite the failed check above, it is deleted anyway so the
        // failure does not leak it.
        if (info.hbmColor)
            DeleteObject(info.hbmColor);
        DestroyCursor(cursor);
    }
}

TEST(CarriedResources, IconComesInSixteenAndThirtyTwoPixels)
{
    std::string group = ResourceBytes(MAKEINTRESOURCEA(14) /* RT_GROUP_ICON */, MAKEINTRESOURCEA(100));
    // The icon group starts with a six-byte header whose count sits at offset 4. Each 14-byte
    // entry that follows begins with its width, so a count of 2 needs exactly 34 bytes.
    ASSERT_GE(group.size(), 6u);
    uint16_t count;
    memcpy(&count, &group[4], 2);
    ASSERT_EQ(group.size(), 6u + 14u * count);
    std::vector<int> sizes;
    for (int i = 0; i < count; ++i)
        sizes.push_back(static_cast<uint8_t>(group[6 + 14 * i]));
    EXPECT_NE(std::find(sizes.begin(), sizes.end(), 16), sizes.end());
    EXPECT_NE(std::find(sizes.begin(), sizes.end(), 32), sizes.end());
    for (int size : {16, 32}) {
        // LoadImageA is asked for each size, and the bitmap it returns must have exactly that
        // size.
        HICON icon = static_cast<HICON>(LoadImageA(Module(), MAKEINTRESOURCEA(100), IMAGE_ICON, size, size, 0));
        ASSERT_NE(icon, nullptr) << size;
        ICONINFO info = {};
        ASSERT_TRUE(GetIconInfo(icon, &info));
        BITMAP colour = {};
        ASSERT_TRUE(GetObjectA(info.hbmColor, sizeof colour, &colour));
        EXPECT_EQ(colour.bmWidth, size);
        EXPECT_EQ(colour.bmHeight, size);
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
        DestroyIcon(icon);
    }
}

TEST(CarriedResources, TextsAndDialogsAreThere)
{
    const char message[] = "Joyeux No\xEBl\r\n...........................\r\n";
    // The explicit length 42 leaves out the array's terminating zero, so the resource must carry
    // no terminator of its own.
    EXPECT_EQ(ResourceBytes("MSGTEXT", MAKEINTRESOURCEA(101)), std::string(message, 42));
    // Comparing as std::string requires exactly these three bytes, with nothing after them.
    EXPECT_EQ(ResourceBytes("CONFIG", MAKEINTRESOURCEA(1200)), "ym1");
    // Type 5 is the dialog type; dialogs 107 and 109 only have to be present.
    EXPECT_NE(FindResourceA(Module(), MAKEINTRESOURCEA(107), MAKEINTRESOURCEA(5)), nullptr);
    EXPECT_NE(FindResourceA(Module(), MAKEINTRESOURCEA(109), MAKEINTRESOURCEA(5)), nullptr);
}

uint32_t BigEndian(const std::string& s, size_t at, int bytes)
{
    uint32_t v = 0;
    // MIDI numbers are stored most significant byte first: the bytes 01 E0 give 480.
    for (int i = 0; i < bytes; ++i)
        v = (v << 8) | static_cast<uint8_t>(s[at + i]);
    return v;
}

// Walks one track's events; false on anything a sequencer could not read.
bool TrackIsWellFormed(const std::string& s, size_t at, size_t end, int* notesOn)
{
    // Holds the last channel status so that running status can reuse it. A meta event clears it.
    int status = 0;
    bool ended = false;
    while (at < end && !ended) {
        // A delta time takes up to four bytes, each with the high bit set except the last. A fifth
        // byte or the end of the track fails the walk.
        for (int n = 0;; ++n) { // delta time
            if (at >= end || n == 4)
                return false;
            if (!(static_cast<uint8_t>(s[at++]) & 0x80))
                break;
        }
        if (at >= end)
            return false;
        int byte = static_cast<uint8_t>(s[at]);
        if (byte == 0xFF) {
            // The meta kind and its one-byte length must both lie before the end.
            if (at + 2 >= end)
                return false;
            int kind = static_cast<uint8_t>(s[at + 1]);
            size_t length = static_cast<uint8_t>(s[at + 2]);
            if (length & 0x80)
                return false; // no meta event here needs a long length
            // The meta data is skipped without a bounds check. An overrun leaves at past end, so
            // the final at == end test fails it.
            at += 3 + length;
            // End of track is FF 2F 00. It stops the loop, and any bytes after it make at differ
            // from end.
            ended = kind == 0x2F && length == 0;
            status = 0;
            continue;
        }
        if (byte & 0x80) {
            // System and exclusive messages are rejected.
            if (byte >= 0xF0)
                return false;
            status = byte;
            ++at;
        } else if (!status) {
            return false; // running status with none set
        }
        // Program change and channel pressure carry one data byte, while the other channel
        // messages carry two.
        int data = (status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0 ? 1 : 2;
        if (at + data > end)
            return false;
        for (int i = 0; i < data; ++i)
            if (static_cast<uint8_t>(s[at + i]) & 0x80)
                return false;
        // A note-on with velocity zero acts as a note-off, so only nonzero velocities are counted.
        if ((status & 0xF0) == 0x90 && s[at + 1] != 0)
            ++*notesOn;
        at += data;
    }
    return ended && at == end;
}

TEST(CarriedResources, TuneIsAFormatOneFileOfEightTracks)
{
    std::string tune = ResourceBytes("MIDI", "IDM_MUSIC");
    ASSERT_GT(tune.size(), 14u);
    EXPECT_GT(tune.size(), 5000u);
    EXPECT_LT(tune.size(), 10000u);
    ASSERT_EQ(tune.substr(0, 4), "MThd");
    // The header's length is 6, format 1, 8 tracks and 480 ticks per quarter note.
    EXPECT_EQ(BigEndian(tune, 4, 4), 6u);
    EXPECT_EQ(BigEndian(tune, 8, 2), 1u);
    EXPECT_EQ(BigEndian(tune, 10, 2), 8u);
    EXPECT_EQ(BigEndian(tune, 12, 2), 480u);
    size_t at = 14;
    int tracks = 0, notes = 0;
    // Each chunk is "MTrk", a four-byte length and that many event bytes. The walk must end
    // exactly at the resource's end.
    while (at < tune.size()) {
        ASSERT_LE(at + 8, tune.size());
        ASSERT_EQ(tune.substr(at, 4), "MTrk") << "track " << tracks;
        size_t length = BigEndian(tune, at + 4, 4);
        ASSERT_LE(at + 8 + length, tune.size());
        EXPECT_TRUE(TrackIsWellFormed(tune, at + 8, at + 8 + length, &notes)) << "track " << tracks;
        at += 8 + length;
        ++tracks;
    }
    EXPECT_EQ(tracks, 8);
    EXPECT_GT(notes, 200);
}

} // namespace
