/*
 * Rewrites a linked PE image so that its resource section has the layout the executable writer
 * produces, then proves this by running the writer over the result. LayOutResources parses the
 * input, refuses any image for which PlacementFault gives a reason, and sorts every data entry by
 * its old position. It then copies the bytes before the section unchanged and packs the data after
 * the directory, each item padded to 8 bytes. CDirectoryLayout computes where each level of
 * tables, the data entries and the name strings go, and writes them once the data have their new
 * RVAs. The size fields and the checksum are updated last, and CCompareSink compares the writer's
 * output byte for byte.
 */
#include "personalise/res_layout.h"

#include <stdlib.h>
#include <string.h>

#include "core/le_bytes.h"
#include "personalise/exe_writer.h"
#include "personalise/pe_checksum.h"
#include "personalise/pe_image.h"

namespace {

// Compares what the writer produces with the expected bytes, as it goes.
class CCompareSink : public CByteSink {
public:
    CCompareSink(const uint8_t* expected, uint32_t size) : m_expected(expected), m_size(size), m_at(0), m_same(true) {}
    bool Put(const void* bytes, uint32_t count) override
    {
        // After the first mismatch every later Put fails. The bound is tested as count > m_size -
        // m_at, so it cannot overflow the way m_at + count could.
        if (!m_same || count > m_size - m_at || memcmp(m_expected + m_at, bytes, count) != 0)
            m_same = false;
        else
            m_at += count;
        return m_same;
    }
    // The writer must also have used every expected byte: output that stops short matches each Put
    // but leaves m_at below m_size.
    bool Complete() const { return m_same && m_at == m_size; }

private:
    const uint8_t* m_expected;
    uint32_t m_size;
    uint32_t m_at;
    bool m_same;
};

// Pairs a data entry with its index in tree order. Entries that share an old offset therefore keep
// tree order after qsort, which does not keep equal items in order by itself.
struct SortItem {
    CResData* data;
    uint32_t treeIndex;
};

int CompareSortItems(const void* a, const void* b)
{
    const SortItem* x = static_cast<const SortItem*>(a);
    const SortItem* y = static_cast<const SortItem*>(b);
    if (x->data->onDisk.OffsetToData != y->data->onDisk.OffsetToData)
        return x->data->onDisk.OffsetToData < y->data->onDisk.OffsetToData ? -1 : 1;
    // Ties on the old offset, such as two empty items at the same RVA, fall back to tree order.
    return x->treeIndex < y->treeIndex ? -1 : (x->treeIndex > y->treeIndex ? 1 : 0);
}

uint32_t NameBytes(const CResEntry* entry)
{
    if (!entry->IsNamed())
        return 0;
    // A name string is a 16-bit unit count followed by that many UTF-16 units, so a 5-unit name
    // takes 2 + 10 = 12 bytes.
    return 2 + 2 * static_cast<uint32_t>(Read16(entry->sectionStart + entry->NameOffset()));
}

// The directory in level order: the root table, the type tables, the name
// tables, then the data entries, then the name strings, padded to 8 bytes.
class CDirectoryLayout {
public:
    explicit CDirectoryLayout(const CResDirectory* root) : m_root(root), m_nextTable(0)
    {
        uint32_t nameBytes = NameBytesOf(root);
        m_level1 = root->TableSize();
        m_level2 = m_level1;
        for (const CResEntry* type = root->entries; type != nullptr; type = type->next) {
            m_level2 += type->subdirectory->TableSize();
            nameBytes += NameBytesOf(type->subdirectory);
            for (const CResEntry* name = type->subdirectory->entries; name != nullptr; name = name->next) {
                m_records += name->subdirectory->TableSize();
                nameBytes += NameBytesOf(name->subdirectory);
                // Each language entry has one 16-byte data entry, so the name strings start after
                // 16 bytes per language entry.
                m_nameStart += 16 * static_cast<uint32_t>(name->subdirectory->EntryCount());
            }
        }
        m_records += m_level2;
        m_nameStart += m_records;
        // For example, take one type with two names and one language each. The root takes 24
        // bytes, so the type tables start at 24. The type table takes 32 bytes, so the name tables
        // start at 56. The two name tables take 24 bytes each, so the data entries start at 104,
        // and the name strings start at 104 + 32 = 136.
        m_size = RoundedSize(m_nameStart + nameBytes);
    }

    uint32_t Size() const { return m_size; }

    // Writes into section, which is cleared and at least Size() long. The
    // data entries take current.OffsetToData, which the caller has set to
    // the new positions.
    void Write(uint8_t* section)
    {
        // The cursors are reset so that each Write lays the section out from its first byte.
        m_section = section;
        m_nextTable = 0;
        m_nextName = m_nameStart;
        // The entries of each level point at the tables of the next, which
        // follow all tables of their own level in the same order.
        uint32_t next = m_level1;
        // Each call hands out the next table offset of the level being written, with the high bit
        // marking the target as a table. The first type table, for instance, gets kResHighBit |
        // m_level1.
        auto nextTable = [&](const CResEntry* entry) {
            uint32_t at = next;
            next += entry->subdirectory->TableSize();
            return kResHighBit | at;
        };
        PutTable(m_root, nextTable);
        next = m_level2;
        for (const CResEntry* type = m_root->entries; type != nullptr; type = type->next)
            PutTable(type->subdirectory, nextTable);
        next = m_records;
        for (const CResEntry* type = m_root->entries; type != nullptr; type = type->next)
            for (const CResEntry* name = type->subdirectory->entries; name != nullptr; name = name->next)
                PutTable(name->subdirectory, [&](const CResEntry* entry) {
                    // Language entries point at their data entry, with no high bit. That record is
                    // written at once with the new RVA that LayOutResources put in current.
                    PutDataRecord(entry->data->current, m_section + next);
                    uint32_t at = next;
                    next += 16;
                    return at;
                });
    }

private:
    static uint32_t NameBytesOf(const CResDirectory* table)
    {
        uint32_t bytes = 0;
        for (const CResEntry* entry = table->entries; entry != nullptr; entry = entry->next)
            bytes += NameBytes(entry);
        return bytes;
    }

    template <typename Target>
    void PutTable(const CResDirectory* table, Target target)
    {
        uint8_t* at = m_section + m_nextTable;
        PutTableHeader(table->header, at);
        at += 16;
        for (const CResEntry* entry = table->entries; entry != nullptr; entry = entry->next, at += 8) {
            uint32_t name = entry->name;
            if (entry->IsNamed()) {
                uint32_t bytes = NameBytes(entry);
                // A named entry's length-prefixed string is copied from the old section into the
                // string area, and the entry points at its new offset with the high bit set. ID
                // entries keep their value.
                memcpy(m_section + m_nextName, entry->sectionStart + entry->NameOffset(), bytes);
                name = kResHighBit | m_nextName;
                m_nextName += bytes;
            }
            Write32(at, name);
            Write32(at + 4, target(entry));
        }
        // Tables are written back to back in call order, which must match the order in which the
        // offsets were handed out.
        m_nextTable += table->TableSize();
    }

    const CResDirectory* m_root;
    uint32_t m_level1 = 0;      // where the type tables begin
    uint32_t m_level2 = 0;      // where the name tables begin
    uint32_t m_records = 0;     // where the data entries begin
    uint32_t m_nameStart = 0;   // where the name strings begin
    uint32_t m_size = 0;
    uint8_t* m_section = nullptr;
    uint32_t m_nextTable;
    uint32_t m_nextName = 0;
};

} // namespace

bool LayOutResources(const uint8_t* input, uint32_t size, uint8_t** output, uint32_t* outputSize,
                     const char** error)
{
    *output = nullptr;
    *outputSize = 0;
    CPeImage image;
    if (!image.Parse(input, size)) {
        *error = "not a PE32 or PE32+ file with a sound resource directory";
        return false;
    }
    // A non-null reason means the section is not placed where this layout can be rebuilt, and the
    // reason is passed out as the error.
    const char* misplaced = image.PlacementFault();
    if (misplaced != nullptr) {
        *error = misplaced;
        return false;
    }

    CHeapArray<SortItem> order;
    uint32_t count = 0;
    {
        CHeapArray<CResData*> items;
        // The reservation is at least 1, so an image without data entries still gets an array.
        if (!image.Root()->CollectData(&items) || !order.Reserve(items.Count() > 0 ? items.Count() : 1)) {
            *error = "out of memory";
            return false;
        }
        count = static_cast<uint32_t>(items.Count());
        for (uint32_t i = 0; i < count; ++i)
            order.Append(SortItem{items[i], i});
    }
    qsort(order.Data(), count, sizeof(SortItem), CompareSortItems);

    CDirectoryLayout directory(image.Root());
    uint32_t directorySize = directory.Size();
    uint64_t dataTotal = 0;
    for (uint32_t i = 0; i < count; ++i)
        dataTotal += RoundedSize(order[i].data->onDisk.Size);
    // The directory plus every item rounded to 8 bytes, summed in 64 bits so that many large items
    // cannot wrap.
    uint64_t content = directorySize + dataTotal;
    uint32_t fileAlignment = image.OptionalField(kOptFileAlignment);
    uint32_t sectionAlignment = image.OptionalField(kOptSectionAlignment);
    PeSection resources = image.Section(image.ResourceSection());
    // Adding a whole file alignment covers the rounding up below. The limit is tested in 64 bits
    // before the casts to 32 bits.
    uint64_t total = static_cast<uint64_t>(resources.PointerToRawData) + content + fileAlignment;
    if (total > 0x7FFF0000u) {
        *error = "the file would be too large";
        return false;
    }
    uint32_t rawSize = AlignUp(static_cast<uint32_t>(content), fileAlignment);
    uint32_t newSize = resources.PointerToRawData + rawSize;
    CHeapArray<uint8_t> made;
    if (!made.Allocate(newSize)) {
        *error = "out of memory";
        return false;
    }
    uint8_t* bytes = made.Data();
    // The new file ends with this section, so only the bytes before it are copied.
    memcpy(bytes, input, resources.PointerToRawData);
    uint8_t* section = bytes + resources.PointerToRawData;

    // The data, packed in the order of their positions after the directory.
    uint32_t at = directorySize;
    for (uint32_t i = 0; i < count; ++i) {
        CResData* data = order[i].data;
        uint32_t dataSize = data->onDisk.Size;
        // The old RVA becomes a file offset: its distance from the section's RVA, added to the
        // section's file offset.
        memcpy(section + at, input + image.ResourceOffset() + (data->onDisk.OffsetToData - image.ResourceRva()),
               dataSize);
        // (0 - size) & 7 is the padding to the next multiple of 8: a 13-byte item gets 3 fill
        // bytes, and a 16-byte item none.
        memcpy(section + at + dataSize, kFillPattern, (0u - dataSize) & 7u);
        // The directory's data entries take this new RVA when the directory is written below.
        data->current.OffsetToData = image.ResourceRva() + at;
        at += RoundedSize(dataSize);
    }
    // The space from the last item up to the file-aligned raw size is filled with whole copies of
    // the pattern, the last copy cut short.
    for (uint32_t fill = at; fill < rawSize; fill += kFillPatternSize) {
        uint32_t piece = rawSize - fill < kFillPatternSize ? rawSize - fill : kFillPatternSize;
        memcpy(section + fill, kFillPattern, piece);
    }
    // Must follow the data loop, which sets each current.OffsetToData that this reads.
    directory.Write(section);

    // Headers that follow from the new section.
    uint8_t* optional = bytes + image.OptionalHeaderOffset();
    uint8_t* sectionHeader = bytes + resources.headerOffset;
    // The virtual size is the exact content, while the raw size is rounded to the file alignment.
    Write32(sectionHeader + kSecVirtualSize, static_cast<uint32_t>(content));
    Write32(sectionHeader + kSecSizeOfRawData, rawSize);
    Write32(optional + image.DirectoryEntryAt(kResourceDirectoryIndex) + 4, static_cast<uint32_t>(content));
    // SizeOfImage ends with this section, rounded to the section alignment.
    Write32(optional + kOptSizeOfImage,
            resources.VirtualAddress + AlignUp(static_cast<uint32_t>(content), sectionAlignment));
    // Initialized data changes by the difference between the new and old raw sizes.
    Write32(optional + kOptSizeOfInitializedData,
            Read32(optional + kOptSizeOfInitializedData) + rawSize - resources.SizeOfRawData);
    // The program carries a true checksum, as every copy the writer makes.
    Write32(optional + kOptCheckSum, ImageChecksum(bytes, newSize, image.OptionalHeaderOffset() + kOptCheckSum));

    // The writer must reproduce the result byte for byte.
    CPeImage check;
    CCompareSink compare(bytes, newSize);
    // The result is parsed afresh and rebuilt into the comparing sink. A layout the writer does
    // not recognise, any differing byte, or a short output fails.
    if (!check.Parse(bytes, newSize) || !check.HasWriterLayout() || !WriteExecutable(&check, &compare) ||
        !compare.Complete()) {
        *error = "the new layout does not come back unchanged through the writer";
        return false;
    }
    *output = made.Release();
    *outputSize = newSize;
    return true;
}
