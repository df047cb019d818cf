/*
 * Exercises WriteExecutable, which rebuilds a parsed CPeImage after resource data has been
 * replaced, and checks the result by parsing it again. Unchanged images must come back byte for
 * byte. Replacing the message must move only the data after it, and the section must grow or
 * shrink in whole file-alignment blocks. A failing sink must stop the write, and a section with
 * slack must be written as one without it. Each helper parses first, applies replacements in
 * order, writes into a CMemorySink and reads the image's growth figures only after the write.
 */
#include "personalise/exe_writer.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <imagehlp.h>

#include <algorithm>
#include <map>

#include "personalise_fixtures.h"

namespace {

// Type and name keys of the message resource that most tests replace; the name is the integer key
// 101 made through IntegerKey.
const char* Msg = "MSGTEXT";
const char* MsgName = IntegerKey(101);

// The written bytes, plus the growth figures the image reports once the write is done: the shift
// of data after the replaced item and the change in the section's size.
struct Written {
    Bytes file;
    int32_t dataGrowth;
    int32_t sectionGrowth;
};

// Positions of every data item in tree order, which the writer keeps.
std::vector<uint32_t> Positions(const CPeImage& image)
{
    // CollectData fills the array in tree order, so index i names the same resource before and
    // after a write, which lets tests compare positions index by index.
    CHeapArray<CResData*> items;
    image.Root()->CollectData(&items);
    std::vector<uint32_t> positions;
    for (size_t i = 0; i < items.Count(); ++i)
        positions.push_back(items[i]->onDisk.OffsetToData);
    return positions;
}

// EXPECT rather than ASSERT, since gtest's ASSERT only returns from void functions. Replacements
// all target the message, so only the last one should end up in the file.
Written WriteWith(const Bytes& input, const std::vector<std::string>& replacements)
{
    CPeImage image;
    EXPECT_TRUE(image.Parse(input.data(), static_cast<uint32_t>(input.size())));
    for (const std::string& data : replacements)
        image.ReplaceResourceData(Msg, MsgName, reinterpret_cast<const uint8_t*>(data.data()),
                                  static_cast<uint32_t>(data.size()));
    CMemorySink sink;
    EXPECT_TRUE(WriteExecutable(&image, &sink));
    // The growth figures are read after WriteExecutable, not after ReplaceResourceData.
    return Written{sink.written, image.DataGrowth(), image.SectionGrowth()};
}

// The keys under which the tree lists the data.
bool KeysOf(const CPeImage& image, const CResData* target, const char** type, const char** name)
{
    // Walks the three tree levels (type, name, then the entries under a name) and reports the type
    // and name of the first leaf whose data is target. An unnamed key is rebuilt from the low 16
    // bits of its id; the third-level key is not reported.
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

uint32_t Field(const Bytes& file, uint32_t at)
{
    // Reads a little-endian 32-bit field at a file offset, used to compare header fields between
    // input and output.
    return Read32(file.data() + at);
}

} // namespace

// With no replacement nothing moves, so both growth figures are zero and the output equals the
// input.
TEST(ExeWriter, WritingWithoutReplacementReproducesTheProgramByteForByte)
{
    Bytes exe = FestlingExe();
    ASSERT_FALSE(exe.empty()) << FestlingExePath();
    Written out = WriteWith(exe, {});
    EXPECT_EQ(out.dataGrowth, 0);
    EXPECT_EQ(out.sectionGrowth, 0);
    EXPECT_TRUE(out.file == exe);
}

// Both editions' files come out whole: the new message, every other
// resource as it was, sizes a loader relies on, and the checksum the
// Windows image helper computes, whatever length the message takes.
TEST(ExeWriter, CopiesOfEitherFormatAreWholeWithATrueChecksum)
{
    // The second entry is the program converted to the other PE format; it comes back empty when
    // the headers have no room for that conversion.
    std::vector<Bytes> formats = FestlingExeInBothFormats();
    ASSERT_FALSE(formats[1].empty()) << "no room in the headers for the other format";
    // Lengths cover empty data, short data and data well past the original 42 bytes.
    const std::string messages[] = {"", "Hi", std::string(45, 'x'), std::string(255, 'y')};
    for (const Bytes& exe : formats) {
        CPeImage original;
        ASSERT_TRUE(original.Parse(exe.data(), static_cast<uint32_t>(exe.size())));
        for (const std::string& message : messages) {
            SCOPED_TRACE(std::string(original.IsPe32Plus() ? "PE32+" : "PE32") + ", message of " +
                         std::to_string(message.size()));
            Written out = WriteWith(exe, {message});
            EXPECT_EQ(LoaderInconsistencies(out.file), "");
            CPeImage copy;
            ASSERT_TRUE(copy.Parse(out.file.data(), static_cast<uint32_t>(out.file.size())));
            EXPECT_EQ(copy.IsPe32Plus(), original.IsPe32Plus());
            uint32_t size = 0;
            const uint8_t* data = copy.FindResourceData(Msg, MsgName, &size);
            ASSERT_NE(data, nullptr);
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(data), size), message);
            CHeapArray<CResData*> items;
            ASSERT_TRUE(original.Root()->CollectData(&items));
            const uint32_t count = static_cast<uint32_t>(items.Count());
            for (uint32_t i = 0; i < count; ++i) {
                const char* type;
                const char* name;
                ASSERT_TRUE(KeysOf(original, items[i], &type, &name));
                // The replaced message is checked above; every other resource must keep both its
                // size and its bytes.
                if (items[i] == original.Root()->FindData(Msg, MsgName))
                    continue;
                uint32_t before = 0, after = 0;
                const uint8_t* old = original.FindResourceData(type, name, &before);
                const uint8_t* now = copy.FindResourceData(type, name, &after);
                EXPECT_TRUE(now != nullptr && before == after && memcmp(old, now, before) == 0);
            }
            DWORD stored = 0, computed = 0;
            // CheckSumMappedFile returns null on failure; otherwise stored is the checksum in the
            // header and computed is one taken over the file now, so equal values mean the writer
            // updated it.
            ASSERT_NE(CheckSumMappedFile(out.file.data(), static_cast<DWORD>(out.file.size()), &stored, &computed),
                      nullptr);
            EXPECT_EQ(stored, computed);
            EXPECT_NE(computed, 0u);
        }
    }
}

TEST(ExeWriter, ReplacedMessageMovesOnlyTheDataAfterIt)
{
    Bytes exe = FestlingExe();
    CPeImage before;
    ASSERT_TRUE(before.Parse(exe.data(), static_cast<uint32_t>(exe.size())));
    uint32_t messageSize = 0;
    const uint8_t* message = before.FindResourceData(Msg, MsgName, &messageSize);
    ASSERT_NE(message, nullptr);
    // The cases below depend on this starting size. Items take their size rounded up to 8, as the
    // cases show: 42 takes 48. So "abc" (8) gives -40, 45 (48) gives 0, 50 (56) gives 8 and 48
    // gives 0.
    ASSERT_EQ(messageSize, 42u);
    uint32_t messageRva = before.Root()->FindData(Msg, MsgName)->onDisk.OffsetToData;
    PeSection section = before.Section(before.ResourceSection());
    // The resource data-directory entry holds an RVA and then a size, so +4 addresses the size
    // that must follow the shift.
    uint32_t directorySizeField = before.OptionalHeaderOffset() + before.DirectoryEntryAt(kResourceDirectoryIndex) + 4;

    struct Case {
        std::vector<std::string> replacements;
        int32_t shift;          // of every item after the message
        const char* written;    // the message as written, with its fill
    } cases[] = {
        {{"abc"}, -40, "abcPADDI"},
        {{std::string(45, 'x')}, 0, nullptr},
        {{std::string(50, 'y')}, 8, nullptr},
        {{std::string(48, 'z')}, 0, nullptr},
        // Only the second data counts, and its growth is measured from the first.
        {{std::string(50, 'y'), "abc"}, -40, "abcPADDI"},
    };
    for (const Case& c : cases) {
        const std::string& last = c.replacements.back();
        SCOPED_TRACE(last.size());
        Written out = WriteWith(exe, c.replacements);
        EXPECT_EQ(out.dataGrowth, c.shift);
        EXPECT_EQ(LoaderInconsistencies(out.file), "");

        CPeImage after;
        ASSERT_TRUE(after.Parse(out.file.data(), static_cast<uint32_t>(out.file.size())));
        uint32_t size = 0;
        const uint8_t* data = after.FindResourceData(Msg, MsgName, &size);
        ASSERT_EQ(size, last.size());
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(data), size), last);
        if (c.written != nullptr)
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(data), 8), c.written);

        std::vector<uint32_t> old = Positions(before), now = Positions(after);
        ASSERT_EQ(old.size(), now.size());
        for (size_t i = 0; i < old.size(); ++i)
            EXPECT_EQ(now[i], old[i] + (old[i] > messageRva ? c.shift : 0)) << i;

        PeSection written = after.Section(after.ResourceSection());
        // Section VirtualSize and the directory size move by the same amount as the data after the
        // message.
        EXPECT_EQ(written.VirtualSize, section.VirtualSize + c.shift);
        EXPECT_EQ(Field(out.file, directorySizeField), Field(exe, directorySizeField) + c.shift);
        // Every other resource keeps its bytes.
        for (size_t i = 0; i < old.size(); ++i) {
            if (old[i] == messageRva)
                continue;
            // Turns an RVA into a file offset from the section's start; for example, RVA
            // ResourceRva+0x30 lies at ResourceOffset+0x30. Only the first 8 bytes of each item
            // are compared.
            uint32_t at = before.ResourceOffset() + (old[i] - before.ResourceRva());
            uint32_t to = after.ResourceOffset() + (now[i] - after.ResourceRva());
            EXPECT_EQ(0, memcmp(exe.data() + at, out.file.data() + to, 8)) << i;
        }
    }
}

TEST(ExeWriter, ReplacingTwiceWritesWhatOneReplacementWithTheSecondDataWrites)
{
    Bytes exe = FestlingExe();
    // A 200-byte replacement followed by "short" must leave no trace, neither in size nor in the
    // data.
    Written twice = WriteWith(exe, {std::string(200, 'a'), "short"});
    Written once = WriteWith(exe, {"short"});
    EXPECT_TRUE(twice.file == once.file);
}

TEST(ExeWriter, SectionGrowsAndShrinksAcrossTheFileAlignment)
{
    Bytes exe = FestlingExe();
    CPeImage image;
    ASSERT_TRUE(image.Parse(exe.data(), static_cast<uint32_t>(exe.size())));
    uint32_t fileAlignment = image.OptionalField(kOptFileAlignment);
    // room is the gap between the end of content and the next file-alignment boundary; with
    // alignment 0x200 and content 0x1234 it is 0x1CC.
    uint32_t content = image.DirectorySize() + image.StoredDataTotal();
    uint32_t room = AlignUp(content, fileAlignment) - content;

    // A message that no longer fits in the section's last file block.
    std::string longer(48 + room + 8, 'L');
    Written grown = WriteWith(exe, {longer});
    EXPECT_EQ(grown.sectionGrowth, static_cast<int32_t>(fileAlignment));
    EXPECT_EQ(grown.file.size(), exe.size() + fileAlignment);
    EXPECT_EQ(LoaderInconsistencies(grown.file), "");

    // The largest resource cut down to one byte gives blocks back.
    CHeapArray<CResData*> items;
    ASSERT_TRUE(image.Root()->CollectData(&items));
    const uint32_t count = static_cast<uint32_t>(items.Count());
    CResData* largest = *std::max_element(items.Data(), items.Data() + count, [](CResData* a, CResData* b) {
        return a->onDisk.Size < b->onDisk.Size;
    });
    // One byte rounds to 8, so the item gives back its rounded size less 8; expected is then zero
    // or a negative count of whole blocks.
    uint32_t freed = RoundedSize(largest->onDisk.Size) - 8;
    int32_t expected = static_cast<int32_t>(AlignUp(content - freed, fileAlignment)) -
                       static_cast<int32_t>(AlignUp(content, fileAlignment));
    const char* type;
    const char* name;
    ASSERT_TRUE(KeysOf(image, largest, &type, &name));
    const uint8_t one = 1;
    // Replaced and written on this image directly, so SectionGrowth below reflects this write.
    image.ReplaceResourceData(type, name, &one, 1);
    CMemorySink sink;
    ASSERT_TRUE(WriteExecutable(&image, &sink));
    EXPECT_EQ(image.SectionGrowth(), expected);
    EXPECT_EQ(sink.written.size(), exe.size() + expected);
    EXPECT_EQ(LoaderInconsistencies(sink.written), "");
}

TEST(ExeWriter, FinalFillIsLeftOutWhenTheContentEndsOnTheFileAlignment)
{
    Bytes exe = FestlingExe();
    CPeImage image;
    ASSERT_TRUE(image.Parse(exe.data(), static_cast<uint32_t>(exe.size())));
    uint32_t fileAlignment = image.OptionalField(kOptFileAlignment);
    uint32_t content = image.DirectorySize() + image.StoredDataTotal();
    uint32_t room = AlignUp(content, fileAlignment) - content;
    // Growing the message by exactly room puts the end of content on the boundary, so no block is
    // added.
    std::string exact(48 + room, 'E');
    Written out = WriteWith(exe, {exact});
    ASSERT_EQ(LoaderInconsistencies(out.file), "");
    EXPECT_EQ(out.sectionGrowth, 0);
    EXPECT_EQ(out.file.size(), exe.size());
    // The last data item, not a fill, ends the file.
    CPeImage after;
    ASSERT_TRUE(after.Parse(out.file.data(), static_cast<uint32_t>(out.file.size())));
    std::vector<uint32_t> positions = Positions(after);
    // The highest RVA is the last item in the section; its rounded end must be the end of the
    // file, with no fill after it.
    uint32_t last = *std::max_element(positions.begin(), positions.end());
    CHeapArray<CResData*> items;
    after.Root()->CollectData(&items);
    const uint32_t count = static_cast<uint32_t>(items.Count());
    uint32_t lastEnd = 0;
    for (uint32_t i = 0; i < count; ++i)
        if (items[i]->onDisk.OffsetToData == last)
            lastEnd = after.ResourceOffset() + (last - after.ResourceRva()) + RoundedSize(items[i]->onDisk.Size);
    EXPECT_EQ(lastEnd, out.file.size());
}

TEST(ExeWriter, FailingSinkStopsTheWriteAndIsReported)
{
    // Succeeds for the first m_allowed puts and fails every one after; calls also counts the
    // failing put.
    class CFailingSink : public CByteSink {
    public:
        explicit CFailingSink(int allowed) : m_allowed(allowed) {}
        bool Put(const void*, uint32_t) override
        {
            ++calls;
            return calls <= m_allowed;
        }
        int calls = 0;

    private:
        int m_allowed;
    };
    Bytes exe = FestlingExe();
    CMemorySink counter;
    CPeImage image;
    ASSERT_TRUE(image.Parse(exe.data(), static_cast<uint32_t>(exe.size())));
    // A full successful write gives the number of puts, so the cases below include failing on the
    // first put and on the last one.
    ASSERT_TRUE(WriteExecutable(&image, &counter));
    for (int allowed : {0, 1, 3, counter.puts / 2, counter.puts - 1}) {
        CFailingSink sink(allowed);
        EXPECT_FALSE(WriteExecutable(&image, &sink)) << allowed;
        // Exactly one failed put is allowed: the writer must stop at the first failure.
        EXPECT_EQ(sink.calls, allowed + 1) << "went on writing after a failed write";
    }
}

TEST(ExeWriter, RefusesAnImageItCannotRebuild)
{
    // Never parsed, so the writer must refuse, with or without a sink, and write nothing.
    CPeImage unopened;
    CMemorySink sink;
    EXPECT_FALSE(WriteExecutable(&unopened, &sink));
    EXPECT_FALSE(WriteExecutable(&unopened, nullptr));
    EXPECT_TRUE(sink.written.empty());
}

namespace {

struct Change {
    const char* type;
    const char* name;
    std::string data;
};

// Like WriteWith, but each change names its own type and name, and only the bytes come back.
Bytes WriteChanged(const Bytes& input, const std::vector<Change>& changes)
{
    CPeImage image;
    EXPECT_TRUE(image.Parse(input.data(), static_cast<uint32_t>(input.size())));
    for (const Change& c : changes)
        image.ReplaceResourceData(c.type, c.name, reinterpret_cast<const uint8_t*>(c.data.data()),
                                  static_cast<uint32_t>(c.data.size()));
    CMemorySink sink;
    EXPECT_TRUE(WriteExecutable(&image, &sink));
    return sink.written;
}

// The markers keep a missing resource or an unparsable file apart from data that is present but
// empty.
std::string DataOf(const Bytes& file, const char* type, const char* name)
{
    CPeImage image;
    if (!image.Parse(file.data(), static_cast<uint32_t>(file.size())))
        return "<unreadable>";
    uint32_t size = 0;
    const uint8_t* data = image.FindResourceData(type, name, &size);
    return data != nullptr ? std::string(reinterpret_cast<const char*>(data), size) : "<none>";
}

} // namespace

// An empty item shares its position with the item after it; whichever of
// the two grows, the other must not end up inside its bytes.
TEST(ExeWriter, EmptyItemsMoveWithTheDataAfterTheReplacedOne)
{
    Bytes exe = FestlingExe();
    CPeImage image;
    ASSERT_TRUE(image.Parse(exe.data(), static_cast<uint32_t>(exe.size())));
    CHeapArray<CResData*> items;
    ASSERT_TRUE(image.Root()->CollectData(&items));
    const uint32_t count = static_cast<uint32_t>(items.Count());
    // Sorted by RVA, so the message's neighbours in the file sit at at-1 and at+1.
    std::vector<CResData*> byPosition(items.Data(), items.Data() + count);
    std::sort(byPosition.begin(), byPosition.end(),
              [](CResData* a, CResData* b) { return a->onDisk.OffsetToData < b->onDisk.OffsetToData; });
    const CResData* message = image.Root()->FindData(Msg, MsgName);
    size_t at = std::find(byPosition.begin(), byPosition.end(), message) - byPosition.begin();
    ASSERT_TRUE(at > 0 && at + 1 < byPosition.size()) << "the message lies between two other items";

    struct Case {
        const char* what;
        int emptied;            // which item is emptied first: the message (0), the one before or after it
        std::string message;    // what the message then becomes
    } cases[] = {
        {"the empty message grows", 0, "Hello there"},
        {"the message grows after an empty item before it", -1, std::string(50, 'g')},
        {"the message grows before an empty item after it", 1, std::string(50, 'g')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const char* type;
        const char* name;
        ASSERT_TRUE(KeysOf(image, byPosition[at + c.emptied], &type, &name));
        // The item is emptied in one write and the message grown in a second write, starting from
        // the emptied file, so the empty item shares its position with the next item when the
        // growth happens.
        Bytes emptied = WriteChanged(exe, {{type, name, ""}});
        ASSERT_EQ(DataOf(emptied, type, name), "");
        Bytes grown = WriteChanged(emptied, {{Msg, MsgName, c.message}});
        EXPECT_EQ(LoaderInconsistencies(grown), "");
        // Every resource holds what it should: the new message, the emptied
        // item nothing, everything else its own bytes.
        for (const CResData* item : byPosition) {
            const char* t;
            const char* n;
            ASSERT_TRUE(KeysOf(image, item, &t, &n));
            // Expected content: the new message, empty for the emptied item, and for everything
            // else the bytes it had in the input.
            std::string expected = item == message ? c.message
                                   : item == byPosition[at + c.emptied] ? ""
                                                                        : DataOf(exe, t, n);
            EXPECT_EQ(DataOf(grown, t, n), expected) << "item at " << item->onDisk.OffsetToData;
        }
    }
}

// A resource section with more room than its content (a block of slack)
// is written exactly as the same section without it: the raw and virtual
// sizes, SizeOfImage and SizeOfInitializedData follow the new length even
// when the data keeps its size.
TEST(ExeWriter, SectionWithSlackIsWrittenAsTheSameSectionWithout)
{
    Bytes exe = FestlingExe();
    CPeImage image;
    ASSERT_TRUE(image.Parse(exe.data(), static_cast<uint32_t>(exe.size())));
    PeSection section = image.Section(image.ResourceSection());
    uint32_t fileAlignment = image.OptionalField(kOptFileAlignment);
    uint32_t sectionAlignment = image.OptionalField(kOptSectionAlignment);
    uint32_t optional = image.OptionalHeaderOffset();
    // Appends one file-alignment block of fill pattern to the file and raises SizeOfRawData and
    // SizeOfInitializedData by that block. With virtualToo it also raises VirtualSize, the
    // directory size and SizeOfImage, which is rounded up to the section alignment.
    auto withSlack = [&](bool virtualToo) {
        Bytes b = exe;
        for (uint32_t i = 0; i < fileAlignment; ++i)
            b.push_back(static_cast<uint8_t>(kFillPattern[i % kFillPatternSize]));
        Write32(b.data() + section.headerOffset + kSecSizeOfRawData, section.SizeOfRawData + fileAlignment);
        Write32(b.data() + optional + kOptSizeOfInitializedData,
                Field(exe, optional + kOptSizeOfInitializedData) + fileAlignment);
        if (virtualToo) {
            uint32_t virtualSize = section.VirtualSize + fileAlignment;
            Write32(b.data() + section.headerOffset + kSecVirtualSize, virtualSize);
            Write32(b.data() + optional + image.DirectoryEntryAt(kResourceDirectoryIndex) + 4, virtualSize);
            Write32(b.data() + optional + kOptSizeOfImage,
                    AlignUp(section.VirtualAddress + virtualSize, sectionAlignment));
        }
        return b;
    };
    struct Case {
        const char* what;
        Bytes file;
    } cases[] = {
        {"slack in the raw size", withSlack(false)},
        {"slack in the raw and virtual sizes", withSlack(true)},
    };
    // No change, a change that keeps the rounded size (45 takes 48) and one that grows it by 8 (50
    // takes 56).
    const std::vector<std::string> changes[] = {{}, {std::string(45, 'x')}, {std::string(50, 'y')}};
    for (const Case& c : cases) {
        for (const std::vector<std::string>& change : changes) {
            SCOPED_TRACE(std::string(c.what) + ", message of " +
                         (change.empty() ? std::string("42 (unchanged)") : std::to_string(change[0].size())));
            Written fromSlack = WriteWith(c.file, change);
            Written plain = WriteWith(exe, change);
            EXPECT_EQ(LoaderInconsistencies(fromSlack.file), "");
            EXPECT_EQ(fromSlack.file.size(), plain.file.size());
            // The slack must be dropped completely: same length and same bytes as writing the file
            // without it.
            EXPECT_TRUE(fromSlack.file == plain.file);
        }
    }
}
