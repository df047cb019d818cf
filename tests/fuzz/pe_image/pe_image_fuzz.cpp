// The executable reader and its resource tree over any bytes: a file is
// either refused or everything it offers lies inside it.
#include <stddef.h>
#include <stdlib.h>

#include "../fuzz_check.h"
#include "personalise/pe_image.h"

namespace {

// One lookup the reader is asked to answer; the type and the name are each either a string or an
// IntegerKey value, as the entries of kKeys below are.
struct Key {
    const char* type;
    const char* name;
};

// What the program looks up in its own file.
const Key kKeys[] = {
    {"MSGTEXT", IntegerKey(101)}, {"CONFIG", IntegerKey(1200)}, {"DIB", "IDB_PAL"}, {"MIDI", "IDM_MUSIC"},
    {"FIG", IntegerKey(300)},     {"FIG", IntegerKey(1201)},    {IntegerKey(5), IntegerKey(109)},
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Larger inputs are skipped, so the cast for Parse keeps the whole size and the ptrdiff_t
    // comparison below cannot overflow.
    if (size > 0x7FFFFFFF)
        return 0;
    CPeImage image;
    if (!image.Parse(data, static_cast<uint32_t>(size)))
        return 0;
    for (uint32_t d = 0; d < 17; ++d) {
        const uint8_t* directory = image.DirectoryPointer(d);
        FUZZ_CHECK(directory == nullptr || (directory >= data && directory < data + size));
    }
    for (const Key& key : kKeys) {
        uint32_t found = 0;
        const uint8_t* bytes = image.FindResourceData(key.type, key.name, &found);
        if (bytes == nullptr)
            continue;
        // The span [bytes, bytes + found) must lie in the input; found <= size is tested first, so
        // size - found cannot wrap, and no pointer past the input is ever formed.
        FUZZ_CHECK(bytes >= data && found <= size && bytes - data <= static_cast<ptrdiff_t>(size - found));
        TouchBytes(bytes, found);
    }
    CHeapArray<CResData*> items;
    FUZZ_CHECK(image.Root()->CollectData(&items));
    const uint32_t count = static_cast<uint32_t>(items.Count());
    FUZZ_CHECK(count == image.Root()->CountData());
    for (uint32_t i = 0; i < count; ++i) {
        const ResDataRecord& record = items[i]->onDisk;
        // A leaf's file offset is its RVA less the section's RVA plus the section's file offset,
        // summed in 64 bits so that adding Size cannot wrap the bound below.
        uint64_t at = static_cast<uint64_t>(image.ResourceOffset()) + (record.OffsetToData - image.ResourceRva());
        FUZZ_CHECK(record.OffsetToData >= image.ResourceRva() && at + record.Size <= size);
    }
    if (image.HasWriterLayout())
        FUZZ_CHECK(image.PlacementFault() == nullptr);
    return 0;
}
