#include "personalise/program_check.h"

#include <string.h>

#include <zlib.h>

#include "base/le_bytes.h"
#include "graphics/fig_decoder.h"
#include "graphics/packed_dib.h"
#include "personalise/pe_image.h"
#include "personalise/res_tree.h"

const char kDamagedCopyText[] = "This copy of Festling is damaged and cannot play.";

namespace {

enum Decoding {
    kPresent,  // read as it is (any bytes will do)
    kFigure,   // a FIG file whose palette and every image inflate whole
    kPalette,  // a BMP file image with a colour table of 1 to 256 entries
    kOptional, // read when there; absent is fine
};

struct NeededResource {
    const char* type;
    const char* name;
    Decoding decoding;
};

const uint16_t kDialogType = 5;
const DWORD kBusyRetryMs = 100, kBusyOwnFileMs = 5000;

// Every resource the show reads, with what it must hold. The tune is
// optional: without it the show plays silently.
const NeededResource kNeeded[] = {
    {"FIG", IntegerKey(300), kFigure},
    {"FIG", IntegerKey(301), kFigure},
    {"FIG", IntegerKey(302), kFigure},
    {"FIG", IntegerKey(303), kFigure},
    {"FIG", IntegerKey(304), kFigure},
    {"FIG", IntegerKey(305), kFigure},
    {"FIG", IntegerKey(306), kFigure},
    {"FIG", IntegerKey(307), kFigure},
    {"FIG", IntegerKey(308), kFigure},
    {"FIG", IntegerKey(309), kFigure},
    {"FIG", IntegerKey(310), kFigure},
    {"FIG", IntegerKey(311), kFigure},
    {"FIG", IntegerKey(312), kFigure},
    {"FIG", IntegerKey(313), kFigure},
    {"FIG", IntegerKey(314), kFigure},
    {"FIG", IntegerKey(350), kFigure},
    {"FIG", IntegerKey(351), kFigure},
    {"FIG", IntegerKey(1200), kFigure},
    {"FIG", IntegerKey(1201), kFigure},
    {"DIB", "IDB_PAL", kPalette},
    {"MSGTEXT", IntegerKey(101), kPresent},
    {"CONFIG", IntegerKey(1200), kPresent},
    {IntegerKey(kDialogType), IntegerKey(107), kPresent},
    {IntegerKey(kDialogType), IntegerKey(109), kPresent},
    {"MIDI", "IDM_MUSIC", kOptional},
};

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

bool Decodes(const NeededResource& needed, const uint8_t* bytes, uint32_t size)
{
    switch (needed.decoding) {
    case kFigure: return FigDecodes(bytes, size);
    case kPalette: return PaletteDecodes(bytes, size);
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

bool ParseProgram(CPeImage* image, const uint8_t* bytes, uint32_t size)
{
    return image->Parse(bytes, size) && ResourceSectionMappedWhole(*image) && CarriesShowResources(*image);
}

// A file mapped read-only for the checks; closes what it opened.
class CFileView {
public:
    CFileView() : m_file(INVALID_HANDLE_VALUE), m_mapping(nullptr), bytes(nullptr), size(0) {}
    ~CFileView()
    {
        if (bytes != nullptr)
            UnmapViewOfFile(bytes);
        if (m_mapping != nullptr)
            CloseHandle(m_mapping);
        if (m_file != INVALID_HANDLE_VALUE)
            CloseHandle(m_file);
    }

    ProgramFileCheck Open(const char* path)
    {
        // Missing, a folder or a bad name: nothing to wait for.
        DWORD attributes = GetFileAttributesA(path);
        if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
            return kNotProgramFile;
        // A running program shares its file for reading; a writer does not.
        m_file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
        if (m_file == INVALID_HANDLE_VALUE) {
            DWORD error = GetLastError();
            return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ? kProgramFileBusy
                                                                                      : kNotProgramFile;
        }
        DWORD high = 0;
        DWORD low = GetFileSize(m_file, &high);
        if ((low == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) || high != 0 || low == 0 || low > 0x7FFFFFFFu)
            return kNotProgramFile;
        m_mapping = CreateFileMappingA(m_file, nullptr, PAGE_READONLY, 0, 0, nullptr);
        if (m_mapping == nullptr)
            return kNotProgramFile;
        bytes = static_cast<const uint8_t*>(MapViewOfFile(m_mapping, FILE_MAP_READ, 0, 0, 0));
        if (bytes == nullptr)
            return kNotProgramFile;
        size = low;
        return kProgramFile;
    }

private:
    HANDLE m_file;
    HANDLE m_mapping;

public:
    const uint8_t* bytes;
    uint32_t size;
};

// The size of the loaded image, from the headers the loader mapped.
uint64_t LoadedImageSize(HINSTANCE module)
{
    const uint8_t* base = reinterpret_cast<const uint8_t*>(module);
    const IMAGE_DOS_HEADER* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    // The loader maps only the format it runs: the edition's own headers.
    const IMAGE_NT_HEADERS* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    return nt->OptionalHeader.SizeOfImage;
}

// The platform's own lookup must find, inside the loaded image, the very
// bytes that were checked in the file.
bool ModuleHoldsSame(HINSTANCE module, const NeededResource& needed, const uint8_t* checked, uint32_t checkedSize)
{
    HRSRC info = FindResourceA(module, needed.name, needed.type);
    HGLOBAL loaded = info != nullptr ? LoadResource(module, info) : nullptr;
    const uint8_t* bytes = loaded != nullptr ? static_cast<const uint8_t*>(LockResource(loaded)) : nullptr;
    if (bytes == nullptr)
        return false;
    uintptr_t base = reinterpret_cast<uintptr_t>(module);
    uintptr_t at = reinterpret_cast<uintptr_t>(bytes);
    uint64_t size = SizeofResource(module, info);
    bool same = at >= base && at - base + size <= LoadedImageSize(module) && size == checkedSize &&
                memcmp(bytes, checked, checkedSize) == 0;
    FreeResource(loaded);
    return same;
}

} // namespace

bool CarriesShowResources(const CPeImage& image)
{
    for (const NeededResource& needed : kNeeded) {
        uint32_t size = 0;
        const uint8_t* bytes = image.FindResourceData(needed.type, needed.name, &size);
        if (bytes == nullptr) {
            if (needed.decoding == kOptional)
                continue;
            return false;
        }
        if (!Decodes(needed, bytes, size))
            return false;
    }
    return true;
}

bool IsProgramImage(const uint8_t* bytes, uint32_t size)
{
    CPeImage image;
    return ParseProgram(&image, bytes, size);
}

ProgramFileCheck CheckProgramFile(const char* path)
{
    CFileView view;
    ProgramFileCheck opened = view.Open(path);
    if (opened != kProgramFile)
        return opened;
    return IsProgramImage(view.bytes, view.size) ? kProgramFile : kNotProgramFile;
}

ProgramFileCheck WaitForProgramFile(const char* path, DWORD timeLimitMs)
{
    DWORD start = GetTickCount();
    for (;;) {
        ProgramFileCheck check = CheckProgramFile(path);
        if (check != kProgramFileBusy || GetTickCount() - start >= timeLimitMs)
            return check;
        Sleep(kBusyRetryMs);
    }
}

bool OwnResourcesArePlayable(HINSTANCE module)
{
    char ownPath[MAX_PATH];
    DWORD length = GetModuleFileNameA(module, ownPath, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return false;
    // A program that scans or copies the file may hold it for a moment.
    CFileView view;
    ProgramFileCheck opened;
    DWORD start = GetTickCount();
    while ((opened = view.Open(ownPath)) == kProgramFileBusy && GetTickCount() - start < kBusyOwnFileMs)
        Sleep(kBusyRetryMs);
    if (opened != kProgramFile)
        return false;
    CPeImage image;
    if (!ParseProgram(&image, view.bytes, view.size))
        return false;
    for (const NeededResource& needed : kNeeded) {
        uint32_t size = 0;
        const uint8_t* bytes = image.FindResourceData(needed.type, needed.name, &size);
        if (bytes == nullptr && needed.decoding == kOptional)
            continue;
        if (bytes == nullptr || !ModuleHoldsSame(module, needed, bytes, size))
            return false;
    }
    return true;
}
