/*
 * Tests the program check against the built festling.exe. The untouched file must pass both the
 * in-memory check and the file check, and each hand-made damage must be refused. Random directory
 * damage must be refused at least once but not every time. Files that are missing, are not
 * programs or are held open elsewhere each get their own answer. CLandmarks parses a private copy
 * of the file once and turns resource names into file offsets, so each Damage case can edit a
 * fresh copy at the right place. Every damaged copy is checked from a guarded buffer, so a read
 * past its end faults instead of passing unnoticed.
 */
#include "personalise/program_check.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "personalise/pe_image.h"
#include "personalise/personalise_fixtures.h"

namespace {

// The platform's standard resource type number for dialog templates, looked up as an integer key
// because the type has no string name.
const uint16_t kDialogType = 5;

// File offsets of the parts of festling.exe that the cases damage.
class CLandmarks {
public:
    // The bytes are copied into m_file before parsing, and the image's lookups hand back pointers
    // into that copy; Data relies on this when it subtracts m_file.data().
    explicit CLandmarks(const Bytes& file) : m_file(file)
    {
        m_parsed = m_image.Parse(m_file.data(), static_cast<uint32_t>(m_file.size()));
    }
    bool Parsed() const { return m_parsed; }
    uint32_t Root() const { return m_image.ResourceOffset(); }
    uint32_t DirectorySize() const { return m_image.DirectorySize(); }
    PeSection Resources() const { return m_image.Section(m_image.ResourceSection()); }
    uint32_t ImageSize() const { return m_image.OptionalField(kOptSizeOfImage); }

    // The 8-byte entry of key in table, or 0.
    uint32_t Entry(const CResDirectory* table, const char* key, const CResEntry** found = nullptr) const
    {
        // The index is counted during the walk because an entry's offset follows from its
        // position: a 16-byte table header, then 8 bytes per entry. For example, the third entry
        // of a table at directory offset 0x40 lies at Root() + 0x40 + 16 + 16.
        uint32_t index = 0;
        for (const CResEntry* entry = table->entries; entry != nullptr; entry = entry->next, ++index) {
            if (entry->KeyMatches(key)) {
                if (found != nullptr)
                    *found = entry;
                return Root() + table->offset + 16 + 8 * index;
            }
        }
        // A real entry lies at least 16 bytes past the root, so 0 can stand for not found.
        return 0;
    }
    uint32_t TypeEntry(const char* type) const { return Entry(m_image.Root(), type); }
    uint32_t NameEntry(const char* type, const char* name) const
    {
        const CResEntry* kind = nullptr;
        Entry(m_image.Root(), type, &kind);
        // A name is looked up one level down, in the table that the type's entry points to.
        return kind != nullptr ? Entry(kind->subdirectory, name) : 0;
    }
    // The 16-byte data record of the resource's first language.
    uint32_t DataRecord(const char* type, const char* name) const
    {
        const CResEntry* kind = nullptr;
        const CResEntry* named = nullptr;
        Entry(m_image.Root(), type, &kind);
        if (kind == nullptr || Entry(kind->subdirectory, name, &named) == 0)
            return 0;
        // The first entry of the name's table is its first language; its target offset counts from
        // the root, like every offset inside the directory.
        return Root() + named->subdirectory->entries->TargetOffset();
    }
    // Where the resource's bytes lie in the file.
    uint32_t Data(const char* type, const char* name, uint32_t* size) const
    {
        const uint8_t* bytes = m_image.FindResourceData(type, name, size);
        // The pointer lies inside m_file, so the difference is the file offset; 0 means not found.
        return bytes != nullptr ? static_cast<uint32_t>(bytes - m_file.data()) : 0;
    }

private:
    Bytes m_file;
    CPeImage m_image;
    bool m_parsed;
};

struct Damage {
    const char* what;
    std::function<void(Bytes&, const CLandmarks&)> apply;
};

} // namespace

TEST(ProgramCheck, TheBuiltProgramAndTheTestProgramCarryTheShow)
{
    Bytes file = FestlingExe();
    ASSERT_FALSE(file.empty());
    EXPECT_TRUE(IsProgramImage(file.data(), static_cast<uint32_t>(file.size())));
    EXPECT_EQ(CheckProgramFile(W(FestlingExePath()).c_str()), kProgramFile);
    // The test program links the same resources; the platform's lookups in
    // the running module find the bytes checked in its file.
    EXPECT_TRUE(OwnResourcesArePlayable(GetModuleHandleA(nullptr)));
}

TEST(ProgramCheck, DamagedCopiesAreRefused)
{
    Bytes original = FestlingExe();
    // The landmarks come from the unchanged original, so every case edits a copy at the offsets of
    // the undamaged layout.
    CLandmarks at(original);
    ASSERT_TRUE(at.Parsed());
    const char* fig = "FIG";
    Damage cases[] = {
        {"message data outside the image",
         [](Bytes& f, const CLandmarks& at) {
             // The first field of a data record is the data's RVA; the image size plus a megabyte
             // points past every section.
             Write32(&f[at.DataRecord("MSGTEXT", IntegerKey(101))], at.ImageSize() + 0x100000);
         }},
        {"palette data offset with a high bit flipped",
         [](Bytes& f, const CLandmarks& at) { f[at.DataRecord("DIB", "IDB_PAL") + 3] ^= 0x01; }},
        {"root claiming 0xFFFF entries", [](Bytes& f, const CLandmarks& at) { Write16(&f[at.Root() + 14], 0xFFFF); }},
        {"resource section zeroed",
         [](Bytes& f, const CLandmarks& at) {
             // Clearing the whole raw size wipes the directory and the data together, leaving a
             // root whose entry counts are zero.
             PeSection s = at.Resources();
             memset(&f[s.PointerToRawData], 0, s.SizeOfRawData);
         }},
        {"message table pointing back at the root",
         [](Bytes& f, const CLandmarks& at) { Write32(&f[at.TypeEntry("MSGTEXT") + 4], 0x80000000u); }},
        {"a picture's pixels damaged",
         [fig](Bytes& f, const CLandmarks& at) {
             uint32_t size = 0;
             uint32_t data = at.Data(fig, IntegerKey(1201), &size);
             // Six bytes before the end falls in the picture's own bytes rather than in any
             // directory field, so only a check of the content itself can notice the change.
             f[data + size - 6] ^= 0x55;
         }},
        {"a picture cut short",
         [fig](Bytes& f, const CLandmarks& at) {
             uint32_t record = at.DataRecord(fig, IntegerKey(300));
             // The second field of the record is the size; the RVA is kept, but taking 100 off the
             // size makes the resource end early.
             Write32(&f[record + 4], Read32(&f[record + 4]) - 100);
         }},
        {"a picture missing",
         [fig](Bytes& f, const CLandmarks& at) { Write32(&f[at.NameEntry(fig, IntegerKey(351))], 352); }},
        {"the palette's colour table cut off",
         [](Bytes& f, const CLandmarks& at) { Write32(&f[at.DataRecord("DIB", "IDB_PAL") + 4], 60); }},
        {"the link code missing",
         [](Bytes& f, const CLandmarks& at) { Write32(&f[at.NameEntry("CONFIG", IntegerKey(1200))], 1201); }},
        {"the card's dialog missing",
         [](Bytes& f, const CLandmarks& at) {
             // Renumbering ID 107 to 108 in the dialog type's table makes a lookup of 107 find
             // nothing, the same way the FIG and CONFIG cases hide 351 and 1200.
             Write32(&f[at.NameEntry(IntegerKey(kDialogType), IntegerKey(107))], 108);
         }},
        {"the resource section mapped shorter than its data",
         [](Bytes& f, const CLandmarks& at) { Write32(&f[at.Resources().headerOffset + kSecVirtualSize], 0x1000); }},
        {"not an executable at all", [](Bytes& f, const CLandmarks&) { f.assign({'k', 'e', 'e', 'p', '\n'}); }},
    };
    for (const Damage& c : cases) {
        // Each case damages its own fresh copy, so no case sees another's changes.
        Bytes file = original;
        c.apply(file, at);
        // Catches a case that misses its landmark and writes nothing, which would quietly test the
        // undamaged file.
        ASSERT_NE(file, original) << c.what;
        CGuardedBytes guarded(file);
        EXPECT_FALSE(IsProgramImage(guarded.data(), guarded.size())) << c.what;
    }
}

TEST(ProgramCheck, RandomBitFlipsInTheDirectoryNeverReadOutsideTheFile)
{
    Bytes original = FestlingExe();
    CLandmarks at(original);
    ASSERT_TRUE(at.Parsed());
    // A fixed sequence, so that a failure can be replayed.
    uint32_t state = 12345;
    auto next = [&state](uint32_t below) {
        // The low bits of this linear congruential step repeat with short periods, so they are
        // shifted away before the modulo.
        state = state * 1103515245u + 12345u;
        return (state >> 8) % below;
    };
    int refused = 0;
    const int kCopies = 300;
    for (int copy = 0; copy < kCopies; ++copy) {
        Bytes file = original;
        // Three flips per copy, each at a random byte inside the directory and a random bit of
        // that byte.
        for (int flip = 0; flip < 3; ++flip)
            file[at.Root() + next(at.DirectorySize())] ^= static_cast<uint8_t>(1u << next(8));
        // A read past the end of the copy faults at once.
        CGuardedBytes guarded(file);
        if (!IsProgramImage(guarded.data(), guarded.size()))
            ++refused;
    }
    // Both bounds matter: no refusals would mean the flips never reach anything the check reads,
    // and only refusals would mean harmless changes are rejected too.
    EXPECT_GT(refused, 0);
    EXPECT_LT(refused, kCopies) << "flips of unused bits leave a playable copy";
}

TEST(ProgramCheck, FilesThatAreNoProgramsOrAreHeldAreTold)
{
    std::string folder = MakeScratchFolder("pcheck");
    std::string program = folder + "copy.exe", text = folder + "keep.txt", sub = folder + "sub";
    ASSERT_TRUE(WriteBytes(program, FestlingExe()));
    ASSERT_TRUE(WriteBytes(text, Bytes{'k', 'e', 'e', 'p'}));
    // A folder is a name that exists but is not a file.
    ASSERT_TRUE(CreateDirectoryW(W(sub).c_str(), nullptr));
    struct Case {
        std::string path;
        ProgramFileCheck expected;
    } cases[] = {
        {program, kProgramFile},
        {text, kNotProgramFile},
        {sub, kNotProgramFile},
        {folder + "missing.exe", kNotProgramFile},
        {folder + "bad|name.exe", kNotProgramFile},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckProgramFile(W(c.path).c_str()), c.expected) << c.path;

    // Another process that holds the file without sharing it: worth waiting for.
    HANDLE held = CreateFileW(W(program).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    // A share mode of 0 denies even this process a second open, so the check must tell a held file
    // apart from a missing or unreadable one.
    EXPECT_EQ(CheckProgramFile(W(program).c_str()), kProgramFileBusy);
    // While the handle stays open, a wait with 200 still ends busy; after CloseHandle the same
    // wait finds the program.
    EXPECT_EQ(WaitForProgramFile(W(program).c_str(), 200), kProgramFileBusy);
    CloseHandle(held);
    EXPECT_EQ(WaitForProgramFile(W(program).c_str(), 200), kProgramFile);

    // RemoveFolder deletes only files, so the subfolder goes first; otherwise its final
    // RemoveDirectoryW would meet a non-empty folder.
    RemoveDirectoryW(W(sub).c_str());
    RemoveFolder(folder);
}
