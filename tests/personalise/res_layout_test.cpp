/*
 * Tests the resource layout step. A copy of festling.exe rebuilt in the order a linker writes
 * resources must come out of LayOutResources byte for byte as the built program, and the built
 * program must come out unchanged. Files that cannot be laid out must be refused with no output
 * and with an error. LinkerStyle makes the linker-ordered copy in two passes: first it gives every
 * table, name string and data record an offset, then it writes each table at its offset and moves
 * each resource's bytes to fit the new directory size.
 */
#include "personalise/res_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "personalise_fixtures.h"

namespace {

uint32_t NameBytes(const CResEntry* entry)
{
    // A named entry points at a 16-bit count followed by that many UTF-16 units, so a 7-character
    // name takes 2 + 14 = 16 bytes; numbered entries take none.
    return entry->IsNamed() ? 2 + 2 * Read16(entry->sectionStart + entry->NameOffset()) : 0;
}

// festling.exe with its resource section as the linker writes it: tables
// depth first (each type's table followed by its name tables), the name
// strings before the data entries, and zeros in every padding.
Bytes LinkerStyle(const Bytes& exe)
{
    CPeImage image;
    image.Parse(exe.data(), static_cast<uint32_t>(exe.size()));
    const CResDirectory* root = image.Root();
    std::map<const void*, uint32_t> at;
    // Offsets count from the start of the resource section; the root table comes first, so the
    // next free place is just past it.
    uint32_t next = root->TableSize();
    // Depth first: each type's table is followed directly by the tables under its names, before
    // the next type's table.
    for (const CResEntry* t = root->entries; t != nullptr; t = t->next) {
        at[t->subdirectory] = next;
        next += t->subdirectory->TableSize();
        for (const CResEntry* n = t->subdirectory->entries; n != nullptr; n = n->next) {
            at[n->subdirectory] = next;
            next += n->subdirectory->TableSize();
        }
    }
    std::map<const CResEntry*, uint32_t> nameAt, recordAt;
    // Name strings follow all tables, in the same walk order, and only named entries take space.
    auto placeName = [&](const CResEntry* e) {
        if (e->IsNamed()) {
            nameAt[e] = next;
            next += NameBytes(e);
        }
    };
    for (const CResEntry* t = root->entries; t != nullptr; t = t->next) {
        placeName(t);
        for (const CResEntry* n = t->subdirectory->entries; n != nullptr; n = n->next)
            placeName(n);
    }
    // Data records come last, one 16-byte record per language entry.
    for (const CResEntry* t = root->entries; t != nullptr; t = t->next)
        for (const CResEntry* n = t->subdirectory->entries; n != nullptr; n = n->next)
            for (const CResEntry* l = n->subdirectory->entries; l != nullptr; l = l->next) {
                recordAt[l] = next;
                next += 16;
            }
    // RoundedSize pads the directory, and the resource data starts at that size.
    uint32_t directorySize = RoundedSize(next);

    PeSection section = image.Section(image.ResourceSection());
    Bytes out(exe.begin(), exe.begin() + section.PointerToRawData);
    // Everything before the section is kept; the section and all that follows start zeroed, so
    // padding holds no stale bytes and the file keeps its length.
    out.resize(exe.size(), 0);
    uint8_t* base = out.data() + section.PointerToRawData;
    const uint8_t* oldBase = exe.data() + section.PointerToRawData;
    // In the built program, data begins right after its directory. Each record's RVA is shifted by
    // the difference between that start and the new one, which keeps every resource's place
    // relative to the others. For example, with the section at RVA 0x5000, an old data start of
    // 0x5400 and a new directory size of 0x380, a resource at 0x5420 moves to 0x53A0.
    uint32_t dataStart = image.ResourceRva() + image.DirectorySize();
    auto putTable = [&](const CResDirectory* table, uint32_t offset) {
        PutTableHeader(table->header, base + offset);
        uint32_t entry = offset + 16;
        for (const CResEntry* e = table->entries; e != nullptr; e = e->next, entry += 8) {
            // Named keys carry the high bit and the string's offset; numbered keys carry the
            // number itself.
            Write32(base + entry, e->IsNamed() ? kResHighBit | nameAt[e] : e->name);
            if (e->subdirectory != nullptr) {
                // A subtable offset carries the high bit and a data record offset does not, which
                // is how a reader tells the two apart.
                Write32(base + entry + 4, kResHighBit | at[e->subdirectory]);
            } else {
                Write32(base + entry + 4, recordAt[e]);
                ResDataRecord record = e->data->onDisk;
                record.OffsetToData = record.OffsetToData - dataStart + image.ResourceRva() + directorySize;
                PutDataRecord(record, base + recordAt[e]);
                // Both copy offsets are section-relative, the RVA minus the section's RVA, and the
                // size is unchanged.
                memcpy(base + (record.OffsetToData - image.ResourceRva()),
                       oldBase + (e->data->onDisk.OffsetToData - image.ResourceRva()), record.Size);
            }
            if (e->IsNamed())
                memcpy(base + nameAt[e], e->sectionStart + e->NameOffset(), NameBytes(e));
        }
    };
    // Tables are written in the same order in which their offsets were given.
    putTable(root, 0);
    for (const CResEntry* t = root->entries; t != nullptr; t = t->next) {
        putTable(t->subdirectory, at[t->subdirectory]);
        for (const CResEntry* n = t->subdirectory->entries; n != nullptr; n = n->next)
            putTable(n->subdirectory, at[n->subdirectory]);
    }
    return out;
}

std::string Data(const CPeImage& image, const char* type, const char* name)
{
    uint32_t size = 0;
    const uint8_t* data = image.FindResourceData(type, name, &size);
    return data ? std::string(reinterpret_cast<const char*>(data), size) : "<none>";
}

} // namespace

TEST(ResLayout, LinkerOrderBecomesTheProgramsLayoutByteForByte)
{
    Bytes exe = FestlingExe();
    ASSERT_FALSE(exe.empty());
    Bytes linked = LinkerStyle(exe);
    ASSERT_EQ(linked.size(), exe.size());
    // Confirms that the rebuild really reordered the bytes; otherwise the final comparison would
    // pass trivially.
    ASSERT_FALSE(linked == exe);

    // The reader takes any order; the writer refuses what it cannot rebuild.
    CPeImage before;
    ASSERT_TRUE(before.Parse(linked.data(), static_cast<uint32_t>(linked.size())));
    EXPECT_FALSE(before.HasWriterLayout());
    CPeImage program;
    ASSERT_TRUE(program.Parse(exe.data(), static_cast<uint32_t>(exe.size())));
    // The reader still finds the same message bytes after the data has moved.
    EXPECT_EQ(Data(before, "MSGTEXT", IntegerKey(101)), Data(program, "MSGTEXT", IntegerKey(101)));

    uint8_t* output = nullptr;
    uint32_t size = 0;
    const char* error = "";
    ASSERT_TRUE(LayOutResources(linked.data(), static_cast<uint32_t>(linked.size()), &output, &size, &error)) << error;
    Bytes laidOut(output, output + size);
    // The output buffer comes from LayOutResources, and the caller releases it with free.
    free(output);
    EXPECT_TRUE(laidOut == exe);
}

TEST(ResLayout, LayingOutTheProgramAgainChangesNothing)
{
    Bytes exe = FestlingExe();
    uint8_t* output = nullptr;
    uint32_t size = 0;
    const char* error = "";
    ASSERT_TRUE(LayOutResources(exe.data(), static_cast<uint32_t>(exe.size()), &output, &size, &error)) << error;
    Bytes again(output, output + size);
    free(output);
    // A file already in the writer's layout must be a fixed point of the layout step.
    EXPECT_TRUE(again == exe);
}

TEST(ResLayout, RefusesFilesWhoseResourcesCannotBeLaidOut)
{
    Bytes exe = FestlingExe();
    CPeImage image;
    ASSERT_TRUE(image.Parse(exe.data(), static_cast<uint32_t>(exe.size())));
    Bytes trailing = exe;
    // One byte past the end of the resource section's raw data.
    trailing.push_back(0);
    Bytes notLast = exe;
    // Another section placed after the resources in the image.
    PeSection first = image.Section(0);
    // Moving the first section's RVA far up places it after the resources in the image, while its
    // file bytes stay where they were.
    Write32(notLast.data() + first.headerOffset + kSecVirtualAddress, 0x7FF00000);
    // Keeps the 16-byte root header and one 8-byte entry, so the file ends inside the directory.
    Bytes truncated(exe.begin(), exe.begin() + image.ResourceOffset() + 24);
    struct Case {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"bytes after the resource section", trailing},
        {"resource section not last in the image", notLast},
        {"cut in the directory", truncated},
        {"not an executable", Bytes(100, 'x')},
    };
    for (const Case& c : cases) {
        // A layout step that reads past a damaged file's end faults here rather than reading
        // neighbouring memory.
        CGuardedBytes guarded(c.bytes);
        // Starting values that are non-null and non-zero, never dereferenced, show whether a
        // refusal resets both outputs; error starts null for the same reason.
        uint8_t* output = reinterpret_cast<uint8_t*>(1);
        uint32_t size = 1;
        const char* error = nullptr;
        EXPECT_FALSE(LayOutResources(guarded.data(), guarded.size(), &output, &size, &error)) << c.what;
        EXPECT_EQ(output, nullptr) << c.what;
        EXPECT_NE(error, nullptr) << c.what;
    }
}
