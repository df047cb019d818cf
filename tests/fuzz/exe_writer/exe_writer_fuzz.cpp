// The executable writer over any file and any replacements. An input is a
// count byte (0 to 3 replacements), each replacement as an item byte (which
// data item, in tree order), a 16-bit length and that many bytes, then the
// file; an input that starts with "MZ" is a file alone (so the program's own
// executable serves as it is). A file the reader does not take for writing goes through the layout
// step first, as the build does with the linker's output.
//
// What the written file must show: it reads back in the writer's layout,
// its headers follow the new section, every item holds its new or old
// bytes, and writing it again changes nothing.
#include <string.h>

#include <vector>

#include "../fuzz_check.h"
#include "core/le_bytes.h"
#include "personalise/exe_writer.h"
#include "personalise/res_layout.h"

namespace {

class CVectorSink : public CByteSink {
public:
    bool Put(const void* bytes, uint32_t count) override
    {
        const uint8_t* at = static_cast<const uint8_t*>(bytes);
        written.insert(written.end(), at, at + count);
        return true;
    }
    std::vector<uint8_t> written;
};

struct Replacement {
    uint8_t item;
    const uint8_t* bytes;
    uint16_t length;
};

// The keys under which the tree lists a data item.
bool KeysOf(const CPeImage& image, const CResData* target, const char** type, const char** name)
{
    for (const CResEntry* t = image.Root()->entries; t != nullptr; t = t->next)
        for (const CResEntry* n = t->subdirectory->entries; n != nullptr; n = n->next)
            for (const CResEntry* l = n->subdirectory->entries; l != nullptr; l = l->next)
                if (l->data == target) {
                    *type = t->IsNamed() ? t->nameText : IntegerKey(t->name & 0xFFFF);
                    *name = n->IsNamed() ? n->nameText : IntegerKey(n->name & 0xFFFF);
                    return true;
                }
    return false;
}

struct Item {
    const uint8_t* bytes;
    uint32_t size;
};

// Every data item's bytes in tree order: the replacement, or what the file holds.
std::vector<Item> ItemsOf(const CPeImage& image)
{
    std::vector<Item> items;
    CHeapArray<CResData*> data;
    FUZZ_CHECK(image.Root()->CollectData(&data));
    for (size_t i = 0; i < data.Count(); ++i) {
        const CResData* d = data[i];
        const uint8_t* bytes = d->replacement.Data() != nullptr
                                   ? d->replacement.Data()
                                   : image.View() + image.ResourceOffset() + (d->onDisk.OffsetToData - image.ResourceRva());
        items.push_back(Item{bytes, d->current.Size});
    }
    return items;
}

void CheckHeaders(const CPeImage& image, size_t size)
{
    PeSection section = image.Section(image.ResourceSection());
    uint32_t fileAlignment = image.OptionalField(kOptFileAlignment);
    uint32_t sectionAlignment = image.OptionalField(kOptSectionAlignment);
    uint32_t content = image.DirectorySize() + image.StoredDataTotal();
    FUZZ_CHECK(section.PointerToRawData + static_cast<uint64_t>(section.SizeOfRawData) == size);
    FUZZ_CHECK(section.VirtualSize == content);
    FUZZ_CHECK(image.OptionalField(image.DirectoryEntryAt(kResourceDirectoryIndex) + 4) == content);
    FUZZ_CHECK(section.SizeOfRawData % fileAlignment == 0 && section.SizeOfRawData >= content &&
               section.SizeOfRawData - content < fileAlignment);
    uint64_t end = section.VirtualAddress + (static_cast<uint64_t>(content) + sectionAlignment - 1) /
                                                sectionAlignment * sectionAlignment;
    FUZZ_CHECK(image.OptionalField(kOptSizeOfImage) == end);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 0x7FFFFFFF)
        return 0;
    bool fileAlone = size >= 2 && data[0] == 'M' && data[1] == 'Z';
    size_t at = fileAlone ? 0 : 1;
    std::vector<Replacement> replacements;
    for (int i = 0; i < (fileAlone ? 0 : data[0] % 4); ++i) {
        if (size - at < 3)
            return 0;
        Replacement r{data[at], data + at + 3, static_cast<uint16_t>(Read16(data + at + 1))};
        at += 3;
        if (size - at < r.length)
            return 0;
        at += r.length;
        replacements.push_back(r);
    }
    const uint8_t* file = data + at;
    uint32_t fileSize = static_cast<uint32_t>(size - at);

    uint8_t* laidOut = nullptr;
    CPeImage image;
    if (!image.Parse(file, fileSize) || !image.HasWriterLayout()) {
        uint32_t laidOutSize = 0;
        const char* error = nullptr;
        if (!LayOutResources(file, fileSize, &laidOut, &laidOutSize, &error)) {
            FUZZ_CHECK(laidOut == nullptr && error != nullptr);
            return 0;
        }
        // The layout step promises a file the writer takes.
        FUZZ_CHECK(image.Parse(laidOut, laidOutSize) && image.HasWriterLayout());
    }

    CHeapArray<CResData*> items;
    FUZZ_CHECK(image.Root()->CollectData(&items));
    const uint32_t count = static_cast<uint32_t>(items.Count());
    for (const Replacement& r : replacements) {
        if (count == 0)
            break;
        const char* type;
        const char* name;
        FUZZ_CHECK(KeysOf(image, items[r.item % count], &type, &name));
        image.ReplaceResourceData(type, name, r.bytes, r.length);
    }
    std::vector<Item> expected = ItemsOf(image);

    CVectorSink sink;
    if (WriteExecutable(&image, &sink)) {
        CPeImage written;
        FUZZ_CHECK(written.Parse(sink.written.data(), static_cast<uint32_t>(sink.written.size())));
        FUZZ_CHECK(written.HasWriterLayout());
        CheckHeaders(written, sink.written.size());
        std::vector<Item> now = ItemsOf(written);
        FUZZ_CHECK(now.size() == expected.size());
        for (size_t i = 0; i < now.size(); ++i)
            FUZZ_CHECK(now[i].size == expected[i].size && memcmp(now[i].bytes, expected[i].bytes, now[i].size) == 0);
        CVectorSink again;
        FUZZ_CHECK(WriteExecutable(&written, &again));
        FUZZ_CHECK(again.written == sink.written);
    }
    free(laidOut);
    return 0;
}
