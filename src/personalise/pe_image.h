// A PE32 or PE32+ executable over a byte view: its headers, its section table and its
// resource tree, with lookups and replacement of resource data. Every field
// it reads is checked against the view first, so a damaged file is refused
// rather than read out of bounds. The program's CExeImage adds the file
// mapping; the build tool that lays out festling.exe uses this directly.
#pragma once
#include <stdint.h>

#include "personalise/res_tree.h"

struct PeSection {
    uint32_t headerOffset;      // file position of the 40-byte header
    uint32_t VirtualSize;
    uint32_t VirtualAddress;
    uint32_t SizeOfRawData;
    uint32_t PointerToRawData;
};

// The two optional headers: the 32-bit program's PE32 and the 64-bit one's
// PE32+. Each is known by its magic and its size together, with all 16 data
// directories; PE32+ has no BaseOfData and 8-byte image base, stack and heap
// fields, which moves the directories back by 16 bytes.
struct PeFormat {
    uint16_t magic;
    uint16_t optionalHeaderSize;
    uint32_t numberOfRvaAndSizesAt;
    uint32_t dataDirectoriesAt;
};
extern const PeFormat kPe32;
extern const PeFormat kPe32Plus;

enum : uint32_t {
    kLargestOptionalHeaderSize = 240,
    kSectionHeaderSize = 40,
    kResourceDirectoryIndex = 2,
    // Field offsets in the optional header, the same in both formats.
    kOptMagic = 0,
    kOptSizeOfInitializedData = 8,
    kOptSectionAlignment = 32,
    kOptFileAlignment = 36,
    kOptSizeOfImage = 56,
    kOptCheckSum = 64,
    kSmallestFileAlignment = 512,
    kLargestFileAlignment = 65536,
    // Field offsets in a section header.
    kSecVirtualSize = 8,
    kSecVirtualAddress = 12,
    kSecSizeOfRawData = 16,
    kSecPointerToRawData = 20,
};

class CPeImage {
public:
    CPeImage();
    ~CPeImage();

    // Reads the headers and the resource tree of the bytes, which must stay
    // valid while the image uses them. False for anything but a PE32 or PE32+ file
    // with a file alignment of 512 to 65536 bytes, a section alignment no
    // smaller, and a sound resource directory.
    bool Parse(const uint8_t* bytes, uint32_t size);
    void ReleaseTree();
    // Releases the tree and lets go of the bytes, which may then go.
    void Forget();

    // Index of the section holding data directory index, or -1.
    int SectionForDirectory(uint32_t index) const;
    const uint8_t* DirectoryPointer(uint32_t index) const;
    PeSection Section(int index) const;

    const uint8_t* FindResourceData(const char* type, const char* name, uint32_t* size) const;
    // Gives the resource new data. False, and nothing changed, when there is
    // no such resource or its new data cannot be kept.
    bool ReplaceResourceData(const char* type, const char* name, const uint8_t* bytes, uint32_t length);

    // True when the file is laid out as the writer rebuilds it: the resource
    // section last in file and image and starting with the directory, the
    // tables level by level, then the data entries, then the name strings,
    // then the data packed in order, each item padded to 8 bytes.
    bool HasWriterLayout() const;
    // Why the resource section is not placed as the writer rebuilds it (last
    // in file and image, starting with the directory, nothing after it), or
    // null when it is.
    const char* PlacementFault() const;

    uint32_t OptionalHeaderOffset() const { return ntOffset + 24; }
    uint32_t OptionalHeaderSize() const { return format->optionalHeaderSize; }
    uint32_t SectionTableOffset() const { return OptionalHeaderOffset() + OptionalHeaderSize(); }
    uint32_t OptionalField(uint32_t at) const;
    // Position in the optional header of data directory index's address; its
    // size follows 4 bytes on.
    uint32_t DirectoryEntryAt(uint32_t index) const { return format->dataDirectoriesAt + 8 * index; }
    uint32_t DirectoryCount() const { return OptionalField(format->numberOfRvaAndSizesAt); }
    bool IsPe32Plus() const { return format == &kPe32Plus; }
    uint32_t SectionCount() const { return numberOfSections; }
    // File position of the resource directory, and its relative address.
    uint32_t ResourceOffset() const { return resourceOffset; }
    uint32_t ResourceRva() const { return resourceRva; }
    int ResourceSection() const { return resourceSection; }

    // The bytes parsed, and their size.
    const uint8_t* View() const { return view; }
    uint32_t ViewSize() const { return viewSize; }
    // The resource tree, null until parsed and once released.
    const CResDirectory* Root() const { return root; }
    CResDirectory* Root() { return root; }
    // The data's rounded sizes summed as read, and the bytes of the
    // directory (tables, entries and names) before the first data.
    uint32_t StoredDataTotal() const { return storedDataTotal; }
    uint32_t DirectorySize() const { return directorySize; }
    // How much the resource section and its data grew in the last copy
    // written (0 until one is).
    int32_t SectionGrowth() const { return sectionGrowth; }
    int32_t DataGrowth() const { return dataGrowth; }
    void RecordGrowth(int32_t section, int32_t data)
    {
        sectionGrowth = section;
        dataGrowth = data;
    }

private:
    // It owns its tree: a copy would free it twice.
    CPeImage(const CPeImage&) = delete;
    CPeImage& operator=(const CPeImage&) = delete;

    bool ParseHeaders();
    bool DataLiesInSection() const;
    bool TablesInLevelOrder(uint32_t* tableBytes) const;
    bool NamesAfter(uint32_t tableBytes) const;
    bool DataPacked() const;

    const uint8_t* view;
    uint32_t viewSize;
    int32_t sectionGrowth;
    int32_t dataGrowth;
    uint32_t storedDataTotal;
    uint32_t directorySize;
    CResDirectory* root;        // owned
    const PeFormat* format;     // never null; PE32 until the headers are read
    uint32_t ntOffset;
    uint32_t numberOfSections;
    uint32_t resourceOffset;
    uint32_t resourceRva;
    uint32_t resourceExtent;    // bytes from the directory to the end of its section's data
    int resourceSection;
};
