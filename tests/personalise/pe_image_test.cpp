/*
 * Tests the resource reader CPeImage and the file-backed CExeImage against the fixture program:
 * lookups by text and integer keys, agreement with the platform's own resource loader, refusal of
 * damaged files and of unusual alignments, and equal reading of the PE32 and PE32+ forms. Each
 * test parses a copy of the fixture's bytes, then either calls FindResourceData or walks Root()'s
 * type, name and language tables through their entries lists. Damage tests derive field offsets
 * from the parsed undamaged image, change one field or truncate a copy, and parse that copy from
 * guarded memory, so any read past its end faults the test. Parse must succeed before Root,
 * lookups or offsets are used.
 */
#include "personalise/pe_image.h"

#include <gtest/gtest.h>

#include <functional>

#include "personalise/exe_image.h"
#include "personalise_fixtures.h"

namespace {

// Reads a file under FESTLING_SOURCE_DIR and returns its bytes as a string, so resource contents
// can be compared with the files they were built from byte for byte.
std::string SourceFile(const char* relative)
{
    Bytes bytes = ReadBytes(std::string(FESTLING_SOURCE_DIR) + "/" + relative);
    return std::string(bytes.begin(), bytes.end());
}

std::string Found(const CPeImage& image, const char* type, const char* name)
{
    uint32_t size = 0;
    const uint8_t* data = image.FindResourceData(type, name, &size);
    // The string is built from exactly size bytes rather than up to a zero byte, so resource data
    // holding zeros compares whole.
    return data ? std::string(reinterpret_cast<const char*>(data), size) : "<none>";
}

} // namespace

TEST(PeImage, LooksUpResourcesByTextAndIntegerKeys)
{
    Bytes exe = FestlingExe();
    CPeImage image;
    ASSERT_TRUE(image.Parse(exe.data(), static_cast<uint32_t>(exe.size())));
    std::string message = SourceFile("resources/generated/msgtext.bin");
    // The message resource's size is pinned to 42 bytes; the CExeImage test below checks the same
    // size through a file opened by path.
    ASSERT_EQ(message.size(), 42u);

    struct Case {
        const char* type;
        const char* name;
        std::string expected;
    } cases[] = {
        {"MSGTEXT", IntegerKey(101), message},
        {"CONFIG", IntegerKey(1200), SourceFile("resources/generated/config.bin")},
        // Text compares byte for byte, case included.
        {"msgtext", IntegerKey(101), "<none>"},
        {"MSGTEX", IntegerKey(101), "<none>"},
        // A text key never matches an ID entry, whatever its digits.
        {"MSGTEXT", "101", "<none>"},
        {"5", IntegerKey(109), "<none>"},
        {"#5", IntegerKey(109), "<none>"},
        {IntegerKey(101), IntegerKey(101), "<none>"},
        {"MSGTEXT", IntegerKey(102), "<none>"},
    };
    // An integer key is not readable text, so the failure note prints "#" in place of such a type,
    // followed by the name pointer's numeric value.
    for (const Case& c : cases)
        EXPECT_EQ(Found(image, c.type, c.name), c.expected)
            << (IsIntegerKey(c.type) ? "#" : c.type) << " " << reinterpret_cast<uintptr_t>(c.name);
}

// For each type named by a string, its name field's low 16 bits are turned into an integer key; a
// lookup under that lookalike must never reach the data found under the real name text.
TEST(PeImage, IntegerKeyNeverMatchesANamedEntry)
{
    Bytes exe = FestlingExe();
    CPeImage image;
    ASSERT_TRUE(image.Parse(exe.data(), static_cast<uint32_t>(exe.size())));
    // Confirms the message resource is reached by type text and ID 101 before the lookalike
    // comparisons run.
    const CResData* message = image.Root()->FindData("MSGTEXT", IntegerKey(101));
    ASSERT_NE(message, nullptr);
    int named = 0;
    for (const CResEntry* type = image.Root()->entries; type != nullptr; type = type->next) {
        if (!type->IsNamed())
            continue;
        ++named;
        // The low 16 bits of a named entry hold its string's offset, not an ID.
        const char* lookalike = IntegerKey(type->name & 0xFFFF);
        // A named entry is looked up by its text and an ID entry by its low 16 bits, so every
        // entry in the table is tried under both the real type and the lookalike.
        for (const CResEntry* name = type->subdirectory->entries; name != nullptr; name = name->next) {
            const char* nameKey = name->IsNamed() ? name->nameText : IntegerKey(name->name & 0xFFFF);
            EXPECT_NE(image.Root()->FindData(lookalike, nameKey), image.Root()->FindData(type->nameText, nameKey))
                << type->nameText;
        }
    }
    // At least two named types must exist, so the comparison above cannot pass by visiting none.
    EXPECT_GE(named, 2);
}

TEST(PeImage, EveryResourceReadsAsThePlatformLoadsIt)
{
    // The platform's own loader reads the same file as a data module.
    Bytes exe = FestlingExe();
    CPeImage image;
    ASSERT_TRUE(image.Parse(exe.data(), static_cast<uint32_t>(exe.size())));
    // The file is mapped as data only, so the platform can read its resources without running it.
    HMODULE module = LoadLibraryExA(FestlingExePath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(module, nullptr);
    int compared = 0;
    for (const CResEntry* t = image.Root()->entries; t != nullptr; t = t->next)
        for (const CResEntry* n = t->subdirectory->entries; n != nullptr; n = n->next) {
            // Integer entries are keyed by their low 16 bits, matching how the fixture's IDs are
            // written.
            const char* type = t->IsNamed() ? t->nameText : IntegerKey(t->name & 0xFFFF);
            const char* name = n->IsNamed() ? n->nameText : IntegerKey(n->name & 0xFFFF);
            // FindResourceA takes the name before the type, the reverse of FindResourceData's
            // argument order.
            HRSRC info = FindResourceA(module, name, type);
            // compared counts the pairs already checked, so a failure message identifies which
            // pair the platform could not find.
            ASSERT_NE(info, nullptr) << compared;
            std::string loaded(static_cast<const char*>(LockResource(LoadResource(module, info))),
                               SizeofResource(module, info));
            EXPECT_EQ(Found(image, type, name), loaded) << compared;
            ++compared;
        }
    FreeLibrary(module);
    // More than five pairs must be compared, so the tree walk is shown to have visited several
    // resources.
    EXPECT_GT(compared, 5);
}

TEST(PeImage, NameStringsBecomeAnsiTextOfTheirLength)
{
    // Four UTF-16LE units, the last one outside ASCII; only the three ASCII letters are checked
    // for their converted form.
    const uint8_t units[] = {'F', 0, 'I', 0, 'G', 0, 0xE9, 0};
    char text[5];
    memset(text, 'x', sizeof text);
    int length = ResNameToAnsi(units, 4, text);
    EXPECT_LE(length, 4);
    EXPECT_EQ(std::string(text, 3), "FIG");
    // text[4] must keep its filler: the conversion may write at most as many bytes as there are
    // units, with no terminator after them.
    EXPECT_EQ(text[4], 'x') << "wrote past the units' count";
}

TEST(ExeImage, OpensTheProgramAndRefusesOtherFiles)
{
    CExeImage image;
    // Open reads the file by wide path; the found message size matches the one pinned by the
    // lookup test.
    ASSERT_TRUE(image.Open(W(FestlingExePath()).c_str()));
    EXPECT_EQ(Found(image, "MSGTEXT", IntegerKey(101)).size(), 42u);

    std::string folder = MakeScratchFolder("exeimage");
    Bytes exe = FestlingExe();
    struct Case {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"empty", Bytes()},
        {"text", Bytes{'h', 'e', 'l', 'l', 'o'}},
        {"cut in the resource directory", Bytes(exe.begin(), exe.begin() + image.ResourceOffset() + 40)},
        {"one byte short", Bytes(exe.begin(), exe.end() - 1)},
        {"with bytes after the resources", [&] { Bytes b = exe; b.push_back(0); return b; }()},
    };
    // Every case rewrites the same scratch path, so one file serves all of them.
    for (const Case& c : cases) {
        std::string path = folder + "damaged.exe";
        ASSERT_TRUE(WriteBytes(path, c.bytes));
        CExeImage damaged;
        EXPECT_FALSE(damaged.Open(W(path).c_str())) << c.what;
        // After a refused Open, lookups must still return null; the null size pointer is accepted
        // here.
        EXPECT_EQ(damaged.FindResourceData("MSGTEXT", IntegerKey(101), nullptr), nullptr) << c.what;
    }
    CExeImage missing;
    // A path that does not exist is refused like a damaged file.
    EXPECT_FALSE(missing.Open(W(folder + "missing.exe").c_str()));
    RemoveFolder(folder);
}

// Damaged copies of festling.exe, each read from memory that ends where an
// inaccessible page begins: none may be accepted for writing, and none may
// make the reader touch a byte past its end.
namespace {

// A damaged copy may still parse, but never with HasWriterLayout; whatever it then finds must lie
// inside the guarded buffer, and WriteExecutable must refuse it.
void ExpectDamageRefused(const Bytes& exe)
{
    CPeImage original;
    ASSERT_TRUE(original.Parse(exe.data(), static_cast<uint32_t>(exe.size())));
    // format is the file's own optional-header layout; other supplies the magic and header size
    // planted to make the header disagree with itself.
    const PeFormat& format = original.IsPe32Plus() ? kPe32Plus : kPe32;
    const PeFormat& other = original.IsPe32Plus() ? kPe32 : kPe32Plus;
    // Offset 60 holds the NT headers' file offset, the same field the e_lfanew cases overwrite.
    uint32_t nt = Read32(exe.data() + 60);
    uint32_t directory = original.ResourceOffset();
    const CResEntry* firstType = original.Root()->entries;
    const CResDirectory* names = firstType->subdirectory;
    // The language entry of the data placed first, which other data follows.
    const CResEntry* firstLanguage = nullptr;
    const CResDirectory* firstLanguageTable = nullptr;
    // Picks the language entry whose data has the lowest OffsetToData, keeping the first seen on a
    // tie, and records the name table holding it, which is needed to locate the entry in the file.
    for (const CResEntry* t = original.Root()->entries; t != nullptr; t = t->next)
        for (const CResEntry* n = t->subdirectory->entries; n != nullptr; n = n->next)
            for (const CResEntry* l = n->subdirectory->entries; l != nullptr; l = l->next)
                if (firstLanguage == nullptr ||
                    l->data->onDisk.OffsetToData < firstLanguage->data->onDisk.OffsetToData) {
                    firstLanguage = l;
                    firstLanguageTable = n->subdirectory;
                }
    const CResEntry* namedType = nullptr;
    for (const CResEntry* t = original.Root()->entries; t != nullptr; t = t->next)
        if (t->IsNamed() && namedType == nullptr)
            namedType = t;
    ASSERT_NE(namedType, nullptr);
    // Table entries follow a 16-byte header and take 8 bytes each, so the named type's entry sits
    // at 16 + 8 × its index; the third entry, for example, is at directory + 32.
    uint32_t firstTypeEntry = directory + 16;
    uint32_t namedTypeEntry = directory + 16 + 8 * [&] {
        uint32_t i = 0;
        for (const CResEntry* t = original.Root()->entries; t != namedType; t = t->next)
            ++i;
        return i;
    }();
    // The language entry is found the same way within its own table, whose offset is relative to
    // the resource directory.
    uint32_t languageEntry = directory + firstLanguageTable->offset + 16;
    for (const CResEntry* l = firstLanguageTable->entries; l != firstLanguage; l = l->next)
        languageEntry += 8;
    // The data record's first four bytes hold the data's address and the next four its size, the
    // two fields the data cases change.
    uint32_t dataRecord = directory + firstLanguage->TargetOffset();
    uint32_t section = original.Section(original.ResourceSection()).headerOffset;
    uint32_t optional = original.OptionalHeaderOffset();

    // set32, set16 and cut build damage actions that capture an offset and a value, so each case
    // states one field change or one truncation.
    auto set32 = [](uint32_t at, uint32_t value) {
        return [=](Bytes& b) { Write32(b.data() + at, value); };
    };
    auto set16 = [](uint32_t at, uint16_t value) {
        return [=](Bytes& b) { Write16(b.data() + at, value); };
    };
    auto cut = [](uint32_t size) {
        return [=](Bytes& b) { b.resize(size); };
    };
    struct Case {
        const char* what;
        std::function<void(Bytes&)> damage;
    } cases[] = {
        {"empty", cut(0)},
        {"cut in the DOS header", cut(50)},
        {"cut in the PE headers", cut(nt + 30)},
        {"cut in the section table", cut(optional + format.optionalHeaderSize + 20)},
        {"cut at the resource directory", cut(directory)},
        {"cut in the root table", cut(directory + 20)},
        {"cut in the data entries", cut(dataRecord + 6)},
        {"cut in the message", cut(directory + original.DirectorySize() + 10)},
        {"cut in the final fill", cut(static_cast<uint32_t>(exe.size()) - 3)},
        {"no MZ", set16(0, 0x5A4E)},
        {"no PE signature", set32(nt, 0x00004550 + 0x100)},
        // A magic that disagrees with the header's size.
        {"the other format's magic", set16(optional, other.magic)},
        {"the other format's header size", set16(nt + 20, other.optionalHeaderSize)},
        {"an unknown magic", set16(optional, 0x107)},
        {"e_lfanew far outside", set32(60, 0xFFFFFFF0)},
        {"e_lfanew at the end", set32(60, static_cast<uint32_t>(exe.size()) - 4)},
        {"no sections", set16(nt + 6, 0)},
        {"too many sections", set16(nt + 6, 0xFFFF)},
        {"too few data directories", set32(optional + format.numberOfRvaAndSizesAt, 2)},
        {"resource directory outside every section",
         set32(optional + original.DirectoryEntryAt(kResourceDirectoryIndex), 0x7FFF0000)},
        {"resource section beyond the file", set32(section + kSecPointerToRawData, 0x7FFF0000)},
        {"resource section raw size beyond the file", set32(section + kSecSizeOfRawData, 0x7FFF0000)},
        {"root entry count beyond the section", set16(directory + 14, 0xFFFF)},
        {"type table offset outside", set32(firstTypeEntry + 4, kResHighBit | 0x7FFFFFF0)},
        {"type entry pointing at data", set32(firstTypeEntry + 4, firstLanguage->TargetOffset())},
        {"type table pointing back at the root", set32(firstTypeEntry + 4, kResHighBit)},
        {"name string offset outside", set32(namedTypeEntry, kResHighBit | 0x7FFFFFF0)},
        {"name string length beyond the section", set16(directory + namedType->NameOffset(), 0xFFFF)},
        {"language entry pointing at a table", set32(languageEntry + 4, kResHighBit | names->offset)},
        {"data entry offset outside", set32(languageEntry + 4, 0x7FFFFFF0)},
        {"data before the section", set32(dataRecord, 0x10)},
        {"data past the section", set32(dataRecord, original.ResourceRva() + 0x7FFF0000)},
        {"data size beyond the section", set32(dataRecord + 4, 0xFFFFFFF0)},
        {"data overlapping the next item", set32(dataRecord + 4, firstLanguage->data->onDisk.Size + 8)},
        {"zero file alignment", set32(optional + kOptFileAlignment, 0)},
    };
    for (const Case& c : cases) {
        // Each case damages a fresh copy, so no two damages combine.
        Bytes damaged = exe;
        c.damage(damaged);
        CGuardedBytes guarded(damaged);
        CPeImage image;
        bool parsed = image.Parse(guarded.data(), guarded.size());
        // Parse may accept damage it can tolerate, but such an image must never count as having
        // the writer's layout.
        EXPECT_FALSE(parsed && image.HasWriterLayout()) << c.what;
        if (parsed) {
            // Whatever a partly sound file still offers lies inside it.
            uint32_t size = 0;
            const uint8_t* data = image.FindResourceData("MSGTEXT", IntegerKey(101), &size);
            // Data still offered by a partly sound file must start and end inside the guarded
            // buffer.
            if (data != nullptr) {
                EXPECT_GE(data, guarded.data()) << c.what;
                EXPECT_LE(data + size, guarded.data() + guarded.size()) << c.what;
            }
            CMemorySink sink;
            EXPECT_FALSE(WriteExecutable(&image, &sink)) << c.what;
        }
    }
    // The same bytes undamaged are read and accepted from guarded memory.
    CGuardedBytes whole(exe);
    CPeImage image;
    // The undamaged bytes in guarded memory must parse with the writer's layout, so the refusals
    // above come from the damage and not from the guarding.
    EXPECT_TRUE(image.Parse(whole.data(), whole.size()) && image.HasWriterLayout());
}

} // namespace

TEST(PeImage, DamagedFilesAreRefusedWithoutReadingOutOfBounds)
{
    for (const Bytes& exe : FestlingExeInBothFormats()) {
        // The file size tells which of the two formats a failure came from.
        SCOPED_TRACE(exe.size());
        ExpectDamageRefused(exe);
    }
}

// Both editions' formats are read alike: the same resources at the same
// places, whichever optional header the file has.
TEST(PeImage, ReadsPe32AndPe32PlusAlike)
{
    std::vector<Bytes> formats = FestlingExeInBothFormats();
    // An empty second entry means the fixture's headers had no room for the other format.
    ASSERT_FALSE(formats[1].empty()) << "no room in the headers for the other format";
    CPeImage images[2];
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(images[i].Parse(formats[i].data(), static_cast<uint32_t>(formats[i].size())) &&
                    images[i].HasWriterLayout()) << i;
    EXPECT_NE(images[0].IsPe32Plus(), images[1].IsPe32Plus());
    // Index 0 holds the format matching this build's pointer size.
    EXPECT_EQ(images[0].IsPe32Plus(), sizeof(void*) == 8); // the edition's own format first
    // Both formats must place the resources at the same file offset and address and store the same
    // total of data.
    EXPECT_EQ(images[0].ResourceOffset(), images[1].ResourceOffset());
    EXPECT_EQ(images[0].ResourceRva(), images[1].ResourceRva());
    EXPECT_EQ(images[0].StoredDataTotal(), images[1].StoredDataTotal());
    uint32_t sizes[2] = {};
    const uint8_t* messages[2];
    for (int i = 0; i < 2; ++i)
        messages[i] = images[i].FindResourceData("MSGTEXT", IntegerKey(101), &sizes[i]);
    ASSERT_NE(messages[0], nullptr);
    ASSERT_NE(messages[1], nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(messages[0]), sizes[0]),
              std::string(reinterpret_cast<const char*>(messages[1]), sizes[1]));
}

// A file alignment far beyond any loader's (one of 1 GB made a copy of a
// gigabyte) or a section alignment below the file alignment is refused.
TEST(PeImage, AlignmentsThatNoLoaderTakesAreRefused)
{
    Bytes exe = FestlingExe();
    CPeImage original;
    ASSERT_TRUE(original.Parse(exe.data(), static_cast<uint32_t>(exe.size())));
    uint32_t optional = original.OptionalHeaderOffset();
    struct Case {
        uint32_t fileAlignment;
        uint32_t sectionAlignment;
        bool taken;
    } cases[] = {
        {512, 4096, true},
        {512, 512, true},
        {65536, 65536, true},
        {256, 4096, false},
        {768, 4096, false},
        {0x20000, 0x20000, false},
        {0x40000000, 0x40000000, false},
        {4096, 512, false},
        {512, 0, false},
        {512, 0x3000, false},
    };
    // Each case writes both alignments into the optional header and expects Parse to take or
    // refuse the file; 768 and 0x3000, which are not powers of two, are refused, as are 256,
    // 0x20000 and above, a section alignment of zero and one below the file alignment.
    for (const Case& c : cases) {
        Bytes file = exe;
        Write32(file.data() + optional + kOptFileAlignment, c.fileAlignment);
        Write32(file.data() + optional + kOptSectionAlignment, c.sectionAlignment);
        CPeImage image;
        EXPECT_EQ(image.Parse(file.data(), static_cast<uint32_t>(file.size())), c.taken)
            << std::hex << c.fileAlignment << " " << c.sectionAlignment;
    }
}
