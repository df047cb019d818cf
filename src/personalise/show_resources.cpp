#include "personalise/show_resources.h"

#include <stdio.h>
#include <string.h>

#include <zlib.h>

#include "core/le_bytes.h"
#include "core/resource_ids.h"
#include "engine/message_text.h"
#include "core/fig_decoder.h"
#include "graphics/packed_dib.h"
#include "personalise/pe_image.h"
#include "personalise/res_tree.h"

namespace {

const uint16_t kDialogType = 5;

// Inflates one zlib stream into a small scratch buffer, keeping nothing:
// true when it ends properly after exactly expected bytes. (The reader
// takes a damaged block as pixels of index 0; a copy that needs that is
// damaged all the same.)
bool InflatesTo(const uint8_t* block, uint32_t size, uint64_t expected)
{
    z_stream stream;
    memset(&stream, 0, sizeof stream);
    stream.next_in = const_cast<Bytef*>(block);
    stream.avail_in = size;
    if (inflateInit(&stream) != Z_OK)
        return false;
    uint8_t scratch[16384];
    int status;
    do {
        stream.next_out = scratch;
        stream.avail_out = sizeof scratch;
        status = inflate(&stream, Z_NO_FLUSH);
    } while (status == Z_OK && stream.total_out <= expected);
    bool whole = status == Z_STREAM_END && stream.total_out == expected;
    inflateEnd(&stream);
    return whole;
}

bool FigDecodes(const uint8_t* bytes, uint32_t size)
{
    if (size < kFigHeaderSize || Read32(bytes) != kFigMagic)
        return false;
    uint32_t images = Read16(bytes + 6);
    uint32_t paletteSize = Read32(bytes + 14);
    uint32_t at = kFigHeaderSize;
    if (images == 0 || paletteSize > size - at || !InflatesTo(bytes + at, paletteSize, kFigPaletteBytes))
        return false;
    at += paletteSize;
    for (uint32_t i = 0; i < images; ++i) {
        if (size - at < kFigRecordSize)
            return false;
        const uint8_t* record = bytes + at;
        int32_t width = static_cast<int16_t>(Read16(record));
        int32_t height = static_cast<int16_t>(Read16(record + 2));
        uint32_t blockSize = Read32(record + 10);
        at += kFigRecordSize;
        if (width <= 0 || height == 0 || blockSize > size - at)
            return false;
        uint64_t rowBytes = (static_cast<uint64_t>(width) + 3) & ~3ull;
        uint64_t rows = height < 0 ? -static_cast<int64_t>(height) : height;
        if (!InflatesTo(bytes + at, blockSize, rowBytes * rows))
            return false;
        at += blockSize;
    }
    return true;
}

bool PaletteDecodes(const uint8_t* bytes, uint32_t size)
{
    PackedDibLayout layout;
    return MeasurePackedDib(bytes, size, &layout) && layout.colours >= 1 && layout.colours <= 256;
}

bool Decodes(const ShowResource& needed, const uint8_t* bytes, uint32_t size)
{
    switch (needed.decoding) {
    case kShowResourceFigure: return FigDecodes(bytes, size);
    case kShowResourcePalette: return PaletteDecodes(bytes, size);
    default: return true;
    }
}

// The loader maps the resource section only as far as its virtual size:
// the directory and the data read from the file must all be mapped.
bool ResourceSectionMappedWhole(const CPeImage& image)
{
    PeSection section = image.Section(image.ResourceSection());
    uint64_t alignment = image.OptionalField(kOptSectionAlignment);
    if (section.VirtualSize == 0)
        return true;
    if (alignment == 0)
        return false;
    uint64_t mapped = (section.VirtualSize + alignment - 1) / alignment * alignment;
    return section.SizeOfRawData <= mapped;
}

void KeyText(const char* key, bool isType, char* text, size_t size)
{
    if (!IsIntegerKey(key))
        snprintf(text, size, "%s", key);
    else if (isType && reinterpret_cast<uintptr_t>(key) == kDialogType)
        snprintf(text, size, "DIALOG");
    else
        snprintf(text, size, "%u", static_cast<unsigned>(reinterpret_cast<uintptr_t>(key)));
}

} // namespace

// Every resource the show reads, with what it must hold. The tune is
// optional: without it the show plays silently.
const ShowResource kShowResources[] = {
    {"FIG", IntegerKey(IDF_SLED_BEAR), kShowResourceFigure},
    {"FIG", IntegerKey(IDF_MENU_SIGN), kShowResourceFigure},
    {"FIG", IntegerKey(IDF_SNOWBALL_BOY), kShowResourceFigure},
    {"FIG", IntegerKey(IDF_SLED_WAVE), kShowResourceFigure},
    {"FIG", IntegerKey(IDF_SLED_PLOUGH), kShowResourceFigure},
    {"FIG", IntegerKey(IDF_SLED_RIDE), kShowResourceFigure},
    {"FIG", IntegerKey(IDF_SNOWBALL_GIRL), kShowResourceFigure},
    {"FIG", IntegerKey(IDF_CRASH_HEAD), kShowResourceFigure},
    {"FIG", IntegerKey(IDF_CRASH_LEGS), kShowResourceFigure},
    {"FIG", IntegerKey(IDF_SNOWMAN), kShowResourceFigure},
    {"FIG", IntegerKey(IDF_SLED_HIT), kShowResourceFigure},
    {"FIG", IntegerKey(IDF_BIG_TREE), kShowResourceFigure},
    {"FIG", IntegerKey(IDF_TREE_1), kShowResourceFigure},
    {"FIG", IntegerKey(IDF_TREE_2), kShowResourceFigure},
    {"FIG", IntegerKey(IDF_TREE_3), kShowResourceFigure},
    {"FIG", IntegerKey(IDF_SNOWDRIFT), kShowResourceFigure},
    {"FIG", IntegerKey(IDF_TITLE_CARD), kShowResourceFigure},
    {"FIG", IntegerKey(IDF_CARD_PICTURE), kShowResourceFigure},
    {"FIG", IntegerKey(IDF_CARD_ANIMATION), kShowResourceFigure},
    {"DIB", "IDB_PAL", kShowResourcePalette},
    {kMessageResourceType, IntegerKey(kMessageResourceName), kShowResourcePresent},
    {"CONFIG", IntegerKey(IDR_AREA_CODE), kShowResourcePresent},
    {IntegerKey(kDialogType), IntegerKey(IDD_CARD), kShowResourcePresent},
    {IntegerKey(kDialogType), IntegerKey(IDD_MESSAGE), kShowResourcePresent},
    {"MIDI", "IDM_MUSIC", kShowResourceOptional},
};

const size_t kShowResourceCount = sizeof kShowResources / sizeof kShowResources[0];

ProgramImageCheck CheckShowResources(const CPeImage& image)
{
    for (const ShowResource& needed : kShowResources) {
        uint32_t size = 0;
        const uint8_t* bytes = image.FindResourceData(needed.type, needed.name, &size);
        if (bytes == nullptr) {
            if (needed.decoding == kShowResourceOptional)
                continue;
            return {kProgramImageMissing, &needed};
        }
        if (!Decodes(needed, bytes, size))
            return {kProgramImageUndecodable, &needed};
    }
    return {kProgramImageSound, nullptr};
}

ProgramImageCheck CheckParsedProgram(const CPeImage& image)
{
    if (!ResourceSectionMappedWhole(image))
        return {kProgramImageUnmapped, nullptr};
    return CheckShowResources(image);
}

bool CarriesShowResources(const CPeImage& image)
{
    return CheckShowResources(image).fault == kProgramImageSound;
}

bool IsProgramImage(const uint8_t* bytes, uint32_t size)
{
    CPeImage image;
    return image.Parse(bytes, size) && CheckParsedProgram(image).fault == kProgramImageSound;
}

void ShowResourceName(const ShowResource& resource, char* text, size_t size)
{
    char type[32], name[32];
    KeyText(resource.type, true, type, sizeof type);
    KeyText(resource.name, false, name, sizeof name);
    snprintf(text, size, "%s %s", type, name);
}

void DescribeProgramImageCheck(const ProgramImageCheck& check, char* text, size_t size)
{
    char name[80] = "";
    if (check.resource != nullptr)
        ShowResourceName(*check.resource, name, sizeof name);
    const char* kind = "resource";
    if (check.resource != nullptr && check.resource->decoding == kShowResourceFigure)
        kind = "picture";
    else if (check.resource != nullptr && check.resource->decoding == kShowResourcePalette)
        kind = "palette";
    switch (check.fault) {
    case kProgramImageSound: snprintf(text, size, "it can play"); break;
    case kProgramImageUnmapped:
        snprintf(text, size, "its resource section is not mapped whole when it runs");
        break;
    case kProgramImageMissing: snprintf(text, size, "it lacks the %s %s that the show needs", kind, name); break;
    case kProgramImageUndecodable: snprintf(text, size, "its %s %s does not decode", kind, name); break;
    }
}
