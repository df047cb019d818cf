/*
 * Reads a PE32 or PE32+ file held in memory and checks whether its resources can be rebuilt in
 * place. Parse resets all state, checks the headers, finds the resource directory through its data
 * directory entry and section, reads the resource tree, and refuses the file when any data item
 * falls outside that section. It then records the stored data total and the directory size that
 * the layout checks use. HasWriterLayout runs PlacementFault, TablesInLevelOrder, NamesAfter and
 * DataPacked in that order. The bytes are only borrowed, while the tree is owned and released on
 * reparse, Forget and destruction.
 */
#include "personalise/pe_image.h"

#include <stdlib.h>
#include <string.h>

#include <new>

#include "core/le_bytes.h"

// Each directory entry is 8 bytes, so 224 - 96 = 128 bytes hold 16 directories; PE32+ keeps the
// same 16 in 240 - 112 bytes.
const PeFormat kPe32 = {0x10B, 224, 92, 96};
const PeFormat kPe32Plus = {0x20B, 240, 108, 112};

namespace {

// By position; an empty item before the item that shares its position, so
// that the packing check sees them in the order they are laid out whatever
// the sort does with equal keys.
int CompareOnDiskPosition(const void* a, const void* b)
{
    // qsort passes pointers to the array's elements, and each element is itself a CResData
    // pointer.
    const ResDataRecord& x = (*static_cast<CResData* const*>(a))->onDisk;
    const ResDataRecord& y = (*static_cast<CResData* const*>(b))->onDisk;
    if (x.OffsetToData != y.OffsetToData)
        return x.OffsetToData < y.OffsetToData ? -1 : 1;
    // With equal offsets the smaller size comes first, so an empty item sorts before the item laid
    // out at its position.
    return x.Size < y.Size ? -1 : (x.Size > y.Size ? 1 : 0);
}

bool IsPowerOfTwo(uint32_t value)
{
    // Subtracting 1 clears the lowest set bit: 512 & 511 is 0, but 768 & 767 is 512.
    return value != 0 && (value & (value - 1)) == 0;
}

} // namespace

// The format starts as PE32 so that the header accessors always have a format to read, even before
// any headers are parsed.
CPeImage::CPeImage()
    : view(nullptr), viewSize(0), sectionGrowth(0), dataGrowth(0), storedDataTotal(0), directorySize(0),
      root(nullptr), format(&kPe32), ntOffset(0), numberOfSections(0), resourceOffset(0), resourceRva(0), resourceExtent(0),
      resourceSection(-1)
{
}

CPeImage::~CPeImage()
{
    ReleaseTree();
}

void CPeImage::ReleaseTree()
{
    delete root;
    root = nullptr;
}

void CPeImage::Forget()
{
    ReleaseTree();
    view = nullptr;
    viewSize = 0;
}

uint32_t CPeImage::OptionalField(uint32_t at) const
{
    // Unchecked read: it relies on ParseHeaders having confirmed that the whole optional header
    // lies inside the view.
    return Read32(view + OptionalHeaderOffset() + at);
}

bool CPeImage::ParseHeaders()
{
    // 64 bytes covers the DOS header, whose last field at offset 60 gives the position of the NT
    // headers.
    if (viewSize < 64 || view[0] != 'M' || view[1] != 'Z')
        return false;
    ntOffset = Read32(view + 60);
    // 24 is the 4-byte signature plus the 20-byte file header; the extra 2 bytes cover the magic
    // read at nt + 24.
    if (static_cast<uint64_t>(ntOffset) + 24 + 2 > viewSize)
        return false;
    const uint8_t* nt = view + ntOffset;
    if (memcmp(nt, "PE\0\0", 4) != 0)
        return false;
    // A magic that disagrees with the header's size is damage, not a format.
    uint16_t optionalSize = Read16(nt + 20);
    uint16_t magic = Read16(nt + 24);
    const PeFormat* const formats[] = {&kPe32, &kPe32Plus};
    const PeFormat* known = nullptr;
    // Both fields must match, so a magic of 0x10B with a 240-byte header is refused rather than
    // read as PE32.
    for (const PeFormat* candidate : formats)
        if (candidate->magic == magic && candidate->optionalHeaderSize == optionalSize)
            known = candidate;
    if (known == nullptr || static_cast<uint64_t>(ntOffset) + 24 + optionalSize > viewSize)
        return false;
    format = known;
    // The alignments every loader accepts: a file alignment from 512 to 64 KB
    // (larger ones would blow a copy up to gigabytes), a section alignment
    // no smaller.
    uint32_t fileAlignment = OptionalField(kOptFileAlignment);
    uint32_t sectionAlignment = OptionalField(kOptSectionAlignment);
    if (!IsPowerOfTwo(fileAlignment) || fileAlignment < kSmallestFileAlignment ||
        fileAlignment > kLargestFileAlignment || !IsPowerOfTwo(sectionAlignment) || sectionAlignment < fileAlignment)
        return false;
    numberOfSections = Read16(nt + 6);
    // Computed in 64 bits: up to 65535 sections of 40 bytes each, added to a 32-bit offset, could
    // wrap in 32 bits.
    uint64_t tableEnd = static_cast<uint64_t>(SectionTableOffset()) + kSectionHeaderSize * numberOfSections;
    if (numberOfSections == 0 || tableEnd > viewSize) {
        // Reset so that SectionForDirectory finds no section after a failed parse.
        numberOfSections = 0;
        return false;
    }
    return true;
}

bool CPeImage::Parse(const uint8_t* bytes, uint32_t size)
{
    // Every field is reset before any check, so a failed parse never leaves state from a previous
    // file behind.
    ReleaseTree();
    view = bytes;
    viewSize = size;
    sectionGrowth = 0;
    dataGrowth = 0;
    storedDataTotal = 0;
    directorySize = 0;
    numberOfSections = 0;
    resourceSection = -1;
    format = &kPe32;
    if (bytes == nullptr || !ParseHeaders())
        return false;

    const uint8_t* directory = DirectoryPointer(kResourceDirectoryIndex);
    if (directory == nullptr)
        return false;
    resourceSection = SectionForDirectory(kResourceDirectoryIndex);
    PeSection section = Section(resourceSection);
    resourceRva = OptionalField(DirectoryEntryAt(kResourceDirectoryIndex));
    resourceOffset = static_cast<uint32_t>(directory - view);
    // Clamped to the view: with raw data at 0x4000 of 0x2000 bytes in a 0x5000-byte file and the
    // directory at 0x4100, the extent is 0xF00.
    uint64_t sectionEnd = static_cast<uint64_t>(section.PointerToRawData) + section.SizeOfRawData;
    if (sectionEnd > viewSize)
        sectionEnd = viewSize;
    resourceExtent = static_cast<uint32_t>(sectionEnd - resourceOffset);

    ResBounds bounds = {directory, resourceExtent, resourceExtent / 8};
    root = new (std::nothrow) CResDirectory(nullptr, directory, 0);
    if (root == nullptr || !root->Read(&bounds, 0) || !DataLiesInSection()) {
        ReleaseTree();
        return false;
    }
    storedDataTotal = root->SumRoundedSizes();
    // This is the number of bytes from the directory to the lowest data item, which holds the
    // tables, entries and names; it is zero when there is no data.
    directorySize = root->CountData() > 0 ? root->LowestDataRva() - resourceRva : 0;
    return true;
}

bool CPeImage::DataLiesInSection() const
{
    CHeapArray<CResData*> items;
    if (!root->CollectData(&items))
        return false;
    bool inside = true;
    for (size_t i = 0; i < items.Count() && inside; ++i) {
        const ResDataRecord& record = items[i]->onDisk;
        // The subtraction cannot wrap after the first test, and the 64-bit sum keeps a large Size
        // from wrapping.
        inside = record.OffsetToData >= resourceRva &&
                 static_cast<uint64_t>(record.OffsetToData - resourceRva) + record.Size <= resourceExtent;
    }
    return inside;
}

PeSection CPeImage::Section(int index) const
{
    PeSection section;
    section.headerOffset = SectionTableOffset() + kSectionHeaderSize * static_cast<uint32_t>(index);
    const uint8_t* header = view + section.headerOffset;
    section.VirtualSize = Read32(header + kSecVirtualSize);
    section.VirtualAddress = Read32(header + kSecVirtualAddress);
    section.SizeOfRawData = Read32(header + kSecSizeOfRawData);
    section.PointerToRawData = Read32(header + kSecPointerToRawData);
    return section;
}

int CPeImage::SectionForDirectory(uint32_t index) const
{
    // The optional header has room for only 16 directories, so a larger NumberOfRvaAndSizes cannot
    // index past it.
    if (numberOfSections == 0 || index >= DirectoryCount() || index >= 16)
        return -1;
    uint32_t rva = OptionalField(DirectoryEntryAt(index));
    for (uint32_t i = 0; i < numberOfSections; ++i) {
        PeSection section = Section(static_cast<int>(i));
        // The match uses SizeOfRawData, so a directory must lie in bytes that the file actually
        // holds.
        if (section.VirtualAddress <= rva &&
            rva < static_cast<uint64_t>(section.VirtualAddress) + section.SizeOfRawData)
            return static_cast<int>(i);
    }
    return -1;
}

const uint8_t* CPeImage::DirectoryPointer(uint32_t index) const
{
    int found = SectionForDirectory(index);
    if (found < 0)
        return nullptr;
    PeSection section = Section(found);
    uint32_t rva = OptionalField(DirectoryEntryAt(index));
    // The offset is never negative, because SectionForDirectory has checked that the RVA is at or
    // past the section's start.
    uint64_t position = static_cast<uint64_t>(section.PointerToRawData) + (rva - section.VirtualAddress);
    if (position >= viewSize)
        return nullptr;
    return view + position;
}

const uint8_t* CPeImage::FindResourceData(const char* type, const char* name, uint32_t* size) const
{
    if (root == nullptr)
        return nullptr;
    CResData* data = root->FindData(type, name);
    if (data == nullptr)
        return nullptr;
    if (size != nullptr)
        *size = data->onDisk.Size;
    // The data's RVA is turned into a file position through the directory's own offset and RVA;
    // DataLiesInSection kept this inside the extent.
    return view + resourceOffset + (data->onDisk.OffsetToData - resourceRva);
}

bool CPeImage::ReplaceResourceData(const char* type, const char* name, const uint8_t* bytes, uint32_t length)
{
    if (root == nullptr)
        return false;
    uint32_t rva;
    int32_t growth;
    if (!root->Replace(type, name, bytes, length, &rva, &growth))
        return false;
    // Growth accumulates, so several replacements before a write add up.
    dataGrowth += growth;
    return true;
}

const char* CPeImage::PlacementFault() const
{
    PeSection resources = Section(resourceSection);
    if (resourceRva != resources.VirtualAddress || resourceOffset != resources.PointerToRawData)
        return "the resource section does not start with the resource directory";
    if (static_cast<uint64_t>(SectionTableOffset()) + kSectionHeaderSize * numberOfSections > resourceOffset)
        return "the resource section overlaps the headers";
    for (uint32_t i = 0; i < numberOfSections; ++i) {
        if (static_cast<int>(i) == resourceSection)
            continue;
        PeSection other = Section(static_cast<int>(i));
        // Sections with no raw data take no file space, so only their virtual address is compared.
        if (other.VirtualAddress >= resources.VirtualAddress ||
            (other.SizeOfRawData > 0 &&
             static_cast<uint64_t>(other.PointerToRawData) + other.SizeOfRawData > resourceOffset))
            return "the resource section is not the last section of the file and the image";
    }
    // The writer writes nothing after the resource data; nothing may be there.
    if (static_cast<uint64_t>(resources.PointerToRawData) + resources.SizeOfRawData != viewSize)
        return "the file does not end with the resource section";
    return nullptr;
}

bool CPeImage::HasWriterLayout() const
{
    if (root == nullptr || PlacementFault() != nullptr)
        return false;
    uint32_t tableBytes;
    // The tables and entries come before the data, so their total must fit within the directory
    // size.
    if (!TablesInLevelOrder(&tableBytes) || tableBytes > directorySize || !NamesAfter(tableBytes))
        return false;
    return DataPacked();
}

bool CPeImage::TablesInLevelOrder(uint32_t* tableBytes) const
{
    // The writer puts the tables back level by level at these offsets while
    // the entries keep the offsets they were read with; they must agree.
    uint32_t at = 0;
    // Offsets are relative to the section start: if the tables end at 0x58, the first data entry
    // must be at 0x58 and the next at 0x68.
    bool inOrder = ForEachTableInLevelOrder(root, [&](const CResDirectory* table) {
                       if (table->offset != at)
                           return false;
                       at += table->TableSize();
                       return true;
                   }) &&
                   ForEachLanguageEntry(root, [&](const CResEntry* language) {
                       if (language->TargetOffset() != at)
                           return false;
                       at += 16;
                       return true;
                   });
    *tableBytes = at;
    return inOrder;
}

bool CPeImage::NamesAfter(uint32_t tableBytes) const
{
    // The writer copies the name strings with the bytes between the data
    // entries and the first data item.
    const uint8_t* start = root->sectionStart;
    auto fits = [&](const CResEntry* entry) {
        if (!entry->IsNamed())
            return true;
        uint32_t at = entry->NameOffset();
        // A name is a 2-byte count followed by 2 bytes per character: "ICON" at 0x80 ends at 0x8A,
        // which must not pass the directory size.
        return at >= tableBytes && at + 2 + 2 * static_cast<uint32_t>(Read16(start + at)) <= directorySize;
    };
    auto namesFit = [&](const CResDirectory* table) {
        for (const CResEntry* entry = table->entries; entry != nullptr; entry = entry->next)
            if (!fits(entry))
                return false;
        return true;
    };
    return ForEachTableInLevelOrder(root, namesFit);
}

bool CPeImage::DataPacked() const
{
    CHeapArray<CResData*> items;
    if (!root->CollectData(&items))
        return false;
    qsort(items.Data(), items.Count(), sizeof(CResData*), CompareOnDiskPosition);
    // The first item must start right after the directory, and each item after that must start
    // where the previous padded one ended.
    uint64_t expected = static_cast<uint64_t>(resourceRva) + directorySize;
    bool packed = true;
    for (size_t i = 0; i < items.Count() && packed; ++i) {
        packed = items[i]->onDisk.OffsetToData == expected;
        // With 8-byte padding, an item of 13 bytes moves the next expected position on by 16.
        expected += RoundedSize(items[i]->onDisk.Size);
    }
    // Each item is copied with its padding, which must lie in the section.
    return packed && expected - resourceRva <= Section(resourceSection).SizeOfRawData;
}
