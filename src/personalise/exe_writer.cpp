#include "personalise/exe_writer.h"

#include <stdlib.h>
#include <string.h>

#include "core/le_bytes.h"
#include "personalise/pe_checksum.h"

const char kFillPattern[] = "PADDINGPADDINGXX";

namespace {

// By position, an empty item before the item that shares its position.
int CompareCurrentPosition(const void* a, const void* b)
{
    const ResDataRecord& x = (*static_cast<CResData* const*>(a))->current;
    const ResDataRecord& y = (*static_cast<CResData* const*>(b))->current;
    if (x.OffsetToData != y.OffsetToData)
        return x.OffsetToData < y.OffsetToData ? -1 : 1;
    return x.Size < y.Size ? -1 : (x.Size > y.Size ? 1 : 0);
}

bool PutTable(CByteSink* sink, const CResDirectory* table, uint32_t* written)
{
    uint8_t bytes[16];
    PutTableHeader(table->header, bytes);
    bool ok = sink->Put(bytes, 16);
    for (const CResEntry* entry = table->entries; entry != nullptr && ok; entry = entry->next) {
        Write32(bytes, entry->name);
        Write32(bytes + 4, entry->offsetToData);
        ok = sink->Put(bytes, 8);
    }
    *written += table->TableSize();
    return ok;
}

// The tables level by level from the root, then the data entries: the order
// of the directory as read, so the offsets its entries hold stay true.
bool PutDirectory(CByteSink* sink, const CResDirectory* root, uint32_t* written)
{
    auto putTable = [&](const CResDirectory* table) { return PutTable(sink, table, written); };
    return ForEachTableInLevelOrder(root, putTable) && ForEachLanguageEntry(root, [&](const CResEntry* language) {
        if (language->data == nullptr)
            return true;
        uint8_t record[16];
        PutDataRecord(language->data->current, record);
        *written += 16;
        return sink->Put(record, 16);
    });
}

bool PutResourceData(CByteSink* sink, const CPeImage* image)
{
    CHeapArray<CResData*> items;
    if (!image->Root()->CollectData(&items))
        return false;
    qsort(items.Data(), items.Count(), sizeof(CResData*), CompareCurrentPosition);
    bool ok = true;
    for (size_t i = 0; i < items.Count() && ok; ++i) {
        const CResData* data = items[i];
        uint32_t size = data->current.Size;
        uint32_t padding = (0u - size) & 7u;
        if (data->replacement.Data() != nullptr) {
            ok = sink->Put(data->replacement.Data(), size) && PutFill(sink, padding);
        } else {
            // The item keeps the bytes that followed it in the file.
            const uint8_t* at = image->View() + image->ResourceOffset() +
                                (data->onDisk.OffsetToData - image->ResourceRva());
            ok = sink->Put(at, size + padding);
        }
    }
    return ok;
}

// Takes the writer's bytes only to sum them: the first of its two passes.
class CChecksumSink : public CByteSink {
public:
    explicit CChecksumSink(uint32_t checksumAt) : m_checksum(checksumAt) {}
    bool Put(const void* bytes, uint32_t count) override
    {
        m_checksum.Add(static_cast<const uint8_t*>(bytes), count);
        return true;
    }
    uint32_t Value() const { return m_checksum.Value(); }

private:
    CPeChecksum m_checksum;
};

bool PutExecutable(CPeImage* image, CByteSink* sink, uint32_t checksum);

} // namespace

uint32_t AlignUp(uint32_t value, uint32_t alignment)
{
    if ((value & (alignment - 1)) == 0)
        return value;
    return (value & ~(alignment - 1)) + alignment;
}

bool PutFill(CByteSink* sink, uint32_t count)
{
    while (count > 0) {
        uint32_t piece = count < kFillPatternSize ? count : kFillPatternSize;
        if (!sink->Put(kFillPattern, piece))
            return false;
        count -= piece;
    }
    return true;
}

bool WriteExecutable(CPeImage* image, CByteSink* sink)
{
    if (sink == nullptr || image == nullptr || !image->HasWriterLayout())
        return false;
    // The checksum field comes before the bytes it sums: one pass to sum the
    // copy, then the copy itself with its true checksum.
    CChecksumSink checksum(image->OptionalHeaderOffset() + kOptCheckSum);
    return PutExecutable(image, &checksum, 0) && PutExecutable(image, sink, checksum.Value());
}

namespace {

bool PutExecutable(CPeImage* image, CByteSink* sink, uint32_t checksum)
{
    const uint8_t* view = image->View();
    uint64_t newDataTotal = image->Root()->SumRoundedSizes();
    uint64_t content = newDataTotal + image->DirectorySize();
    if (content > 0x7FFF0000u)
        return false;
    uint32_t fileAlignment = image->OptionalField(kOptFileAlignment);
    uint32_t sectionAlignment = image->OptionalField(kOptSectionAlignment);
    uint32_t pad = (fileAlignment - (static_cast<uint32_t>(content) & (fileAlignment - 1))) & (fileAlignment - 1);
    uint32_t rawSize = static_cast<uint32_t>(content) + pad;
    PeSection resources = image->Section(image->ResourceSection());
    // The section is the last of the image: the image ends with it.
    uint64_t virtualSpan = (content + sectionAlignment - 1) / sectionAlignment * sectionAlignment;
    uint64_t sizeOfImage = resources.VirtualAddress + virtualSpan;
    if (sizeOfImage > 0xFFFFFFFFu)
        return false;
    image->RecordGrowth(static_cast<int32_t>(static_cast<int64_t>(rawSize) - resources.SizeOfRawData),
                        static_cast<int32_t>(newDataTotal - image->StoredDataTotal()));

    // 1: DOS header and stub, PE signature, file header.
    bool ok = sink->Put(view, image->OptionalHeaderOffset());

    // 2: the optional header. The sizes always follow the section's new
    // length, whatever slack the old section had.
    uint8_t optional[kLargestOptionalHeaderSize];
    uint32_t optionalSize = image->OptionalHeaderSize();
    memcpy(optional, view + image->OptionalHeaderOffset(), optionalSize);
    Write32(optional + image->DirectoryEntryAt(kResourceDirectoryIndex) + 4, static_cast<uint32_t>(content));
    Write32(optional + kOptSizeOfImage, static_cast<uint32_t>(sizeOfImage));
    Write32(optional + kOptSizeOfInitializedData, Read32(optional + kOptSizeOfInitializedData) +
                                                      static_cast<uint32_t>(image->SectionGrowth()));
    Write32(optional + kOptCheckSum, checksum);
    ok = ok && sink->Put(optional, optionalSize);

    // 3: the section table.
    uint32_t sections = image->SectionCount();
    for (uint32_t i = 0; i < sections && ok; ++i) {
        PeSection section = image->Section(static_cast<int>(i));
        uint8_t header[kSectionHeaderSize];
        memcpy(header, view + section.headerOffset, sizeof header);
        if (static_cast<int>(i) == image->ResourceSection()) {
            Write32(header + kSecSizeOfRawData, rawSize);
            Write32(header + kSecVirtualSize, static_cast<uint32_t>(content));
        } else if (section.PointerToRawData > resources.PointerToRawData) {
            Write32(header + kSecPointerToRawData,
                    section.PointerToRawData + static_cast<uint32_t>(image->SectionGrowth()));
        }
        ok = sink->Put(header, sizeof header);
    }

    // 4: everything up to the resource directory.
    uint32_t tableEnd = image->SectionTableOffset() + kSectionHeaderSize * sections;
    ok = ok && sink->Put(view + tableEnd, image->ResourceOffset() - tableEnd);

    // 5 and 6: the directory from the tree, then its name strings as they were.
    uint32_t written = 0;
    ok = ok && PutDirectory(sink, image->Root(), &written);
    ok = ok && sink->Put(view + image->ResourceOffset() + written, image->DirectorySize() - written);

    // 7 and 8: the data, then the fill to the file alignment.
    ok = ok && PutResourceData(sink, image);
    return ok && PutFill(sink, pad);
}

} // namespace
