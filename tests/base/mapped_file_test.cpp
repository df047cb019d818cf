/*
 * Checks how CMappedFile opens a file by its path. Open returns a MapOutcome, and only kMapped
 * leaves Bytes() and Size() describing the file's contents; every other outcome leaves them null
 * and zero. A file that another handle holds for exclusive writing is kMapBusy, kept apart from
 * kNotMappable. Close lets go of the file, so it can then be moved and deleted.
 */
#include "base/mapped_file.h"

#include <gtest/gtest.h>

#include <string>

#include "personalise/personalise_fixtures.h"

TEST(MappedFile, MapsAWholeFileAndRefusesWhatCannotBeMapped)
{
    std::string folder = MakeScratchFolder("festling-mapped");
    std::string text = folder + "TEXT.BIN", empty = folder + "EMPTY.BIN";
    // The name holds bytes beyond ASCII, so mapping is checked on a non-ASCII path.
    std::string unicode = folder + "\xC5\x81\xC3\xB3" "d\xC5\xBA \xE6\x96\xB0\xE5\xB9\xB4 \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D \xF0\x9F\x8E\x84.BIN";
    ASSERT_TRUE(WriteBytes(unicode, Bytes{'s', 'l', 'e', 'd'}));
    ASSERT_TRUE(WriteBytes(text, Bytes{'s', 'n', 'o', 'w'}));
    ASSERT_TRUE(WriteBytes(empty, Bytes()));
    CreateDirectoryW(W(folder + "SUB").c_str(), nullptr);

    // An empty file counts as kNotMappable, the same as a folder, a missing file and a name
    // containing "|", so none of them gives bytes.
    struct Case {
        const char* what;
        std::string path;
        MapOutcome expected;
        std::string bytes;
    } cases[] = {
        {"a file", text, kMapped, "snow"},
        {"an empty file", empty, kNotMappable, ""},
        {"a folder", folder + "SUB", kNotMappable, ""},
        {"a missing file", folder + "MISSING.BIN", kNotMappable, ""},
        {"a bad name", folder + "BAD|NAME", kNotMappable, ""},
        {"a name in several scripts", unicode, kMapped, "sled"},
    };
    CMappedFile file;
    for (const Case& c : cases) {
        // One object serves each open in turn; what it held before goes.
        EXPECT_EQ(file.Open(W(c.path).c_str()), c.expected) << c.what;
        if (c.expected == kMapped) {
            ASSERT_NE(file.Bytes(), nullptr) << c.what;
            // The comparison takes exactly Size() bytes, not up to a terminator.
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.Bytes()), file.Size()), c.bytes) << c.what;
        } else {
            EXPECT_EQ(file.Bytes(), nullptr) << c.what;
            EXPECT_EQ(file.Size(), 0u) << c.what;
        }
    }
    file.Close();
    RemoveDirectoryW(W(folder + "SUB").c_str());
    RemoveFolder(folder);
}

TEST(MappedFile, AWriterHoldingTheFileMakesItBusyAndClosingLetsTheFileGo)
{
    std::string folder = MakeScratchFolder("festling-busy");
    std::string path = folder + "HELD.BIN", moved = folder + "MOVED.BIN";
    ASSERT_TRUE(WriteBytes(path, Bytes{'x'}));
    // An exclusive writer makes the mapper's own open fail. Open reports this as kMapBusy rather
    // than kNotMappable, with Bytes() left null.
    HANDLE writer = CreateFileW(W(path).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    CMappedFile file;
    EXPECT_EQ(file.Open(W(path).c_str()), kMapBusy);
    EXPECT_EQ(file.Bytes(), nullptr);
    CloseHandle(writer);

    // Others may go on reading the file while it is mapped; once closed
    // nothing of it is held.
    ASSERT_EQ(file.Open(W(path).c_str()), kMapped);
    // This open asks only to read and shares read and delete, so it succeeds only while the
    // handles the mapping keeps allow that.
    HANDLE reader = CreateFileW(W(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_NE(reader, INVALID_HANDLE_VALUE);
    if (reader != INVALID_HANDLE_VALUE)
        CloseHandle(reader);
    file.Close();
    // Moving the file and then deleting it work only because Close has let go of the file.
    EXPECT_TRUE(MoveFileW(W(path).c_str(), W(moved).c_str()));
    EXPECT_TRUE(DeleteFileW(W(moved).c_str())) << "nothing holds the file once closed";
    RemoveFolder(folder);
}
