/*
 * Damages copies of the built program in chosen ways and checks that CheckParsedProgram names the
 * first resource that fails, with its fault and the sentence DescribeProgramImageCheck writes for
 * it. Each case copies the untouched bytes, applies its damage, then parses them through a
 * CGuardedBytes copy. CarriesShowResources must agree with the check, true only when the image is
 * sound. A second test checks how ShowResourceName spells a resource's type and name, whether
 * given as strings or as numbers.
 */
#include "personalise/show_resources.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "personalise/pe_image.h"
#include "personalise/personalise_fixtures.h"

namespace {

// Where a resource's bytes lie in the program's file, and how many.
size_t DataOffset(const Bytes& file, const char* type, const char* name, uint32_t* size)
{
    CPeImage image;
    // A failed parse or a resource that is not found gives offset 0 and leaves size untouched, so
    // callers check the size before they use the offset.
    if (!image.Parse(file.data(), static_cast<uint32_t>(file.size())))
        return 0;
    const uint8_t* bytes = image.FindResourceData(type, name, size);
    // The image is parsed straight over the file's own bytes, so the pointer's distance from the
    // file's start is the resource's offset in the file.
    return bytes != nullptr ? static_cast<size_t>(bytes - file.data()) : 0;
}

// Damages a picture at the end of its last pixel block (its checksum).
void DamagePicture(Bytes& file, uint16_t id)
{
    uint32_t size = 0;
    size_t at = DataOffset(file, "FIG", IntegerKey(id), &size);
    ASSERT_GT(size, 6u);
    // The flipped byte lies six bytes before the data's end: for a picture of 1000 bytes at offset
    // 4096 it is byte 5090.
    file[at + size - 6] ^= 0x55;
}

// Renames a resource type where the directory spells it, once.
void RenameType(Bytes& file, const char* from, const char* to)
{
    std::string wide;
    // The directory spells names as two-byte characters with the high byte zero, so "MIDI" is
    // searched for as M, 0, I, 0, D, 0, I, 0.
    for (const char* c = from; *c != 0; ++c)
        wide += std::string(1, *c) + '\0';
    std::string bytes(file.begin(), file.end());
    size_t at = bytes.find(wide);
    ASSERT_NE(at, std::string::npos) << from;
    // Exactly one match is required so that the rename cannot land on other bytes that happen to
    // spell the same name.
    ASSERT_EQ(bytes.find(wide, at + 1), std::string::npos) << from << " is spelled more than once";
    for (size_t i = 0; to[i] != 0; ++i)
        file[at + 2 * i] = static_cast<uint8_t>(to[i]);
}

struct Fault {
    const char* what;
    std::function<void(Bytes&)> damage;
    ProgramImageFault fault;
    const char* told; // DescribeProgramImageCheck's line
};

} // namespace

TEST(ShowResources, TheFirstResourceThatFailsIsNamed)
{
    const Bytes original = FestlingExe();
    ASSERT_FALSE(original.empty());
    const Fault cases[] = {
        {"the built program", [](Bytes&) {}, kProgramImageSound, "it can play"},
        {"a picture's pixels damaged", [](Bytes& f) { DamagePicture(f, 1201); }, kProgramImageUndecodable,
         "its picture FIG 1201 does not decode"},
        {"the first picture damaged before a later one",
         [](Bytes& f) {
             // Picture 351 is damaged first, yet the expected line names 300: the fault reported
             // is the first one the check meets, not the first one made.
             DamagePicture(f, 351);
             DamagePicture(f, 300);
         },
         kProgramImageUndecodable, "its picture FIG 300 does not decode"},
        {"the palette's header damaged",
         [](Bytes& f) {
             uint32_t size = 0;
             size_t at = DataOffset(f, "DIB", "IDB_PAL", &size);
             ASSERT_GT(size, 20u);
             memset(&f[at], 0, 20);
         },
         kProgramImageUndecodable, "its palette DIB IDB_PAL does not decode"},
        {"the link code gone", [](Bytes& f) { RenameType(f, "CONFIG", "CONFIX"); }, kProgramImageMissing,
         "it lacks the resource CONFIG 1200 that the show needs"},
        {"the message gone", [](Bytes& f) { RenameType(f, "MSGTEXT", "MSGTEXX"); }, kProgramImageMissing,
         "it lacks the resource MSGTEXT 101 that the show needs"},
        {"the tune gone, which the show can do without", [](Bytes& f) { RenameType(f, "MIDI", "MIDX"); },
         kProgramImageSound, "it can play"},
    };
    for (const Fault& c : cases) {
        // Each case starts from a fresh copy, so one case's damage never carries over into the
        // next.
        Bytes file = original;
        c.damage(file);
        // The helpers' ASSERTs return only from the helpers themselves, so a failed precondition
        // is caught here before the damaged file is checked.
        ASSERT_FALSE(HasFatalFailure()) << c.what;
        CGuardedBytes guarded(file);
        CPeImage image;
        ASSERT_TRUE(image.Parse(guarded.data(), guarded.size())) << c.what;
        ProgramImageCheck check = CheckParsedProgram(image);
        EXPECT_EQ(check.fault, c.fault) << c.what;
        char told[160];
        DescribeProgramImageCheck(check, told, sizeof told);
        EXPECT_STREQ(told, c.told) << c.what;
        EXPECT_EQ(CarriesShowResources(image), c.fault == kProgramImageSound) << c.what;
    }
}

TEST(ShowResources, ResourcesAreNamedAsAUserReadsThem)
{
    // Numeric type 5 is spelled DIALOG, while numeric type 10 stays a plain number, as the last
    // two cases show.
    struct Case {
        ShowResource resource;
        const char* name;
    } cases[] = {
        {{"FIG", IntegerKey(300), kShowResourceFigure}, "FIG 300"},
        {{"DIB", "IDB_PAL", kShowResourcePalette}, "DIB IDB_PAL"},
        {{IntegerKey(5), IntegerKey(109), kShowResourcePresent}, "DIALOG 109"},
        {{IntegerKey(10), IntegerKey(7), kShowResourcePresent}, "10 7"},
    };
    for (const Case& c : cases) {
        char name[64];
        ShowResourceName(c.resource, name, sizeof name);
        EXPECT_STREQ(name, c.name);
    }
}
