/*
 * Tests writing copies of the program with a replaced message and the steps that replace the
 * running program. OpenWithMessage opens the fixture and swaps its message resource;
 * WriteImageToFile and SaveImageAs write the image, and MessageIn parses the written file again to
 * read the message back. Replacing the running program goes through PrepareReplacement, which
 * writes one temporary copy and composes a command running it with -1 and the target, and
 * StartReplacement, which must remove that copy when the command cannot start. SaveMessageCopy is
 * tested end to end, including a message resource missing from the source and folders too deep to
 * finish a copy in. Failure tests compare folder listings before and after to show no file is left
 * behind.
 */
#include "personalise/personalise_copy.h"

#include <gtest/gtest.h>

#include <wchar.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/started_process.h"
#include "base/temp_files.h"
#include "engine/message_text.h"
#include "personalise/exe_image.h"
#include "personalise/save_file_dialog.h"
#include "personalise_fixtures.h"

namespace {

// Type text and integer key of the message resource, used by every helper that reads or replaces
// it.
const char* Msg = kMessageResourceType;
const char* MsgName = IntegerKey(kMessageResourceName);

// festling.exe opened, with its message replaced.
CExeImage* OpenWithMessage(const std::string& message)
{
    // The caller owns the returned image and deletes it; ReplaceResourceData's result is not
    // checked here, and MessageIn later shows whether the new message took.
    CExeImage* image = new CExeImage;
    EXPECT_TRUE(image->Open(W(FestlingExePath()).c_str()));
    image->ReplaceResourceData(Msg, MsgName, reinterpret_cast<const uint8_t*>(message.data()),
                               static_cast<uint32_t>(message.size()));
    return image;
}

// The message a written file carries (its Windows-1252 form, or with
// unicode set its Unicode form), or a note on why there is none.
std::string MessageIn(const std::string& path, bool unicode = false)
{
    // Each stage returns its own marker, so a failure shows whether parsing, the writer's layout
    // check or the lookup failed.
    Bytes file = ReadBytes(path);
    CPeImage image;
    if (!image.Parse(file.data(), static_cast<uint32_t>(file.size())))
        return "<no executable>";
    if (!image.HasWriterLayout())
        return "<not rebuildable>";
    uint32_t size = 0;
    const uint8_t* data = image.FindResourceData(unicode ? kMessageUnicodeResourceType : Msg, MsgName, &size);
    return data ? std::string(reinterpret_cast<const char*>(data), size) : "<no message>";
}

// festling.exe with its greeting message renamed to 102: a file the writer
// takes, without the resource the command replaces.
Bytes WithoutMessage()
{
    // An empty result reaches the fixture file as an empty program, which the Open assertion of
    // the test using it rejects.
    Bytes file = FestlingExe();
    CPeImage image;
    if (!image.Parse(file.data(), static_cast<uint32_t>(file.size())))
        return Bytes();
    for (const CResEntry* type = image.Root()->entries; type != nullptr; type = type->next) {
        if (type->KeyMatches(Msg)) {
            // The table's one entry follows its 16-byte header.
            uint32_t entry = image.ResourceOffset() + type->subdirectory->offset + 16;
            // The parsed tree is dropped before the bytes it was read from are changed.
            image.ReleaseTree();
            // The new ID has no high bit set, so the entry stays an integer entry, just no longer
            // the one the message lookup asks for.
            Write32(&file[entry], kMessageResourceName + 1);
            return file;
        }
    }
    return Bytes();
}

std::vector<std::string> Sorted(std::vector<std::string> names)
{
    // File listings come in no set order; sorting lets listings from before and after compare as
    // equal.
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

TEST(PersonaliseCopy, PathsAreUpperCasedInAsciiOnly)
{
    struct Case {
        const wchar_t* text;
        const wchar_t* expected;
    } cases[] = {
        {L"c:\\Users\\anna\\Card.exe", L"C:\\USERS\\ANNA\\CARD.EXE"},
        {L"Z:\\tmp\\new card", L"Z:\\TMP\\NEW CARD"},
        {L"\u00e9t\u00e9.exe", L"\u00e9T\u00e9.EXE"},
        {L"c:\\\u0142\u00f3d\u017a \u65b0\u5e74\\\U0001F384.exe", L"C:\\\u0142\u00f3D\u017a \u65b0\u5e74\\\U0001F384.EXE"},
        {L"", L""},
    };
    for (const Case& c : cases) {
        std::wstring text = c.text;
        // Only ASCII a to z change, in place; other letters, including characters stored as two
        // UTF-16 units, stay as they are, and the empty string stays empty.
        UpperCaseAscii(&text[0]);
        EXPECT_EQ(text, c.expected);
    }
}

TEST(PersonaliseCopy, CopyCommandNamesTheTemporaryProgramAndTheTarget)
{
    wchar_t command[kStartedCommandSize];
    // The command is the quoted temporary path, a space, -1, a space and the target unquoted.
    ASSERT_TRUE(ComposeCopyCommand(command, kStartedCommandSize, L"C:\\TEMP\\1A2B.tmp", L"C:\\MY FILES\\CARD.EXE"));
    EXPECT_STREQ(command, L"\"C:\\TEMP\\1A2B.tmp\" -1 C:\\MY FILES\\CARD.EXE");

    std::wstring temp = L"C:\\T.TMP";
    // Besides the two paths the command holds six characters, two quotes, two spaces and -1; with
    // an 8-character temporary path this target fills exactly kStartedCommandSize - 1 characters,
    // leaving room for the terminator.
    std::wstring fits(kStartedCommandSize - 1 - 6 - temp.size(), L'p');
    EXPECT_TRUE(ComposeCopyCommand(command, kStartedCommandSize, temp.c_str(), fits.c_str()));
    EXPECT_EQ(wcslen(command), size_t(kStartedCommandSize - 1));
    // One character more does not fit: composing fails and leaves the buffer empty rather than a
    // shortened command.
    EXPECT_FALSE(ComposeCopyCommand(command, kStartedCommandSize, temp.c_str(), (fits + L"p").c_str()));
    EXPECT_STREQ(command, L"");
}

TEST(PersonaliseCopy, WrittenCopyCarriesTheNewMessage)
{
    std::string folder = MakeScratchFolder("pcopy");
    struct Case {
        std::string message;
    } cases[] = {
        {"Hi"},
        {"first line\r\nsecond line"},
        {std::string(255, 'm')},
    };
    for (const Case& c : cases) {
        // Every case writes the same name, replacing the previous case's copy; 255 characters is
        // the longest message tried.
        std::string path = folder + "NEW.EXE";
        CExeImage* image = OpenWithMessage(c.message);
        EXPECT_TRUE(WriteImageToFile(image, W(path).c_str()));
        delete image;
        EXPECT_EQ(MessageIn(path), c.message);
    }
    RemoveFolder(folder);
}

TEST(PersonaliseCopy, FailedWriteLeavesNoFileBehind)
{
    std::string folder = MakeScratchFolder("pfail");
    // An image with nothing to write: the writer fails after the file exists.
    CExeImage unopened;
    std::string path = folder + "BROKEN.EXE";
    // The unopened image fails after the file is created, and the missing folder fails before;
    // both must leave the folder empty.
    EXPECT_FALSE(WriteImageToFile(&unopened, W(path).c_str()));
    EXPECT_TRUE(FilesIn(folder).empty());

    CExeImage* image = OpenWithMessage("Hi");
    EXPECT_FALSE(WriteImageToFile(image, W(folder + "missing\\NEW.EXE").c_str()));
    delete image;
    EXPECT_TRUE(FilesIn(folder).empty());
    RemoveFolder(folder);
}

TEST(PersonaliseCopy, SavingOverAFileReplacesItOnlyWhenTheCopyIsComplete)
{
    std::string folder = MakeScratchFolder("psave");
    std::string path = folder + "OLD.EXE";
    Bytes old = {'o', 'l', 'd'};
    ASSERT_TRUE(WriteBytes(path, old));

    CExeImage unopened;
    // A failed save must leave the existing file's bytes and add no other file beside it.
    EXPECT_FALSE(SaveImageAs(&unopened, W(path).c_str()));
    EXPECT_TRUE(ReadBytes(path) == old);
    EXPECT_EQ(FilesIn(folder), std::vector<std::string>{"OLD.EXE"});

    CExeImage* image = OpenWithMessage("Season's greetings");
    // A successful save replaces the content under the same name, with no leftover files in the
    // folder.
    EXPECT_TRUE(SaveImageAs(image, W(path).c_str()));
    delete image;
    EXPECT_EQ(MessageIn(path), "Season's greetings");
    EXPECT_EQ(FilesIn(folder), std::vector<std::string>{"OLD.EXE"});

    image = OpenWithMessage("Hi");
    EXPECT_FALSE(SaveImageAs(image, W(folder + "missing\\NEW.EXE").c_str()));
    delete image;
    RemoveFolder(folder);
}

TEST(PersonaliseCopy, ReplacementStartsOnlyFromACompleteTemporaryCopy)
{
    std::vector<std::string> before = FilesIn(TempFolder());
    // Lists temporary files that were not there before this test started.
    auto newTempFiles = [&] {
        std::vector<std::string> now = FilesIn(TempFolder()), added;
        for (const std::string& name : now)
            if (std::find(before.begin(), before.end(), name) == before.end())
                added.push_back(name);
        return added;
    };

    ReplacementStep step;
    CExeImage unopened;
    // A write failure reports kReplacementWriteFailed, leaves both step strings empty and creates
    // no temporary file.
    EXPECT_EQ(PrepareReplacement(&unopened, L"C:\\PROGRAM.EXE", &step), kReplacementWriteFailed);
    EXPECT_STREQ(step.command, L"");
    EXPECT_STREQ(step.temporary, L"");
    EXPECT_TRUE(newTempFiles().empty());

    CExeImage* image = OpenWithMessage("Merry");
    ASSERT_EQ(PrepareReplacement(image, L"C:\\MY CARDS \u0141\u00f3d\u017a \u65b0\u5e74\\PROGRAM.EXE", &step),
              kReplacementReady);
    delete image;
    std::vector<std::string> added = newTempFiles();
    // A ready step leaves exactly one new temporary file, which step.temporary names and the
    // command quotes ahead of the target path, kept in its non-ASCII form.
    ASSERT_EQ(added.size(), 1u);
    std::string temporary = TempFolder() + added[0];
    EXPECT_EQ(U8(step.temporary), temporary);
    EXPECT_EQ(U8(step.command), "\"" + temporary + "\" -1 C:\\MY CARDS \xC5\x81\xC3\xB3" "d\xC5\xBA \xE6\x96\xB0\xE5\xB9\xB4\\PROGRAM.EXE");
    EXPECT_EQ(MessageIn(temporary), "Merry");
    // The test removes the temporary copy itself, since nothing here starts it.
    DeleteFileW(W(temporary).c_str());
}

TEST(PersonaliseCopy, AStepThatCannotStartLeavesNoTemporaryCopyBehind)
{
    std::vector<std::string> before = Sorted(FilesIn(TempFolder()));
    CExeImage* image = OpenWithMessage("Merry");
    ReplacementStep step;
    ASSERT_EQ(PrepareReplacement(image, L"C:\\MY CARDS\\PROGRAM.EXE", &step), kReplacementReady);
    delete image;
    // Confirms the temporary copy exists before the start attempt, so the later equality shows it
    // was removed.
    ASSERT_NE(Sorted(FilesIn(TempFolder())), before);
    // The command now names a program in a folder that is not there.
    std::string folder = MakeScratchFolder("pnostart");
    std::string missing = folder + "gone\\PROGRAM.EXE";
    // The command is rewritten to run a program in a missing folder, so starting it must fail.
    ASSERT_TRUE(ComposeCopyCommand(step.command, kStartedCommandSize, W(missing).c_str(), L"C:\\PROGRAM.EXE"));
    EXPECT_FALSE(StartReplacement(step));
    // A failed start must delete the temporary copy, bringing the temp folder back to its earlier
    // listing.
    EXPECT_EQ(Sorted(FilesIn(TempFolder())), before);
    RemoveFolder(folder);
}

TEST(PersonaliseCopy, SavedCopyCarriesTheMessageUnderTheUpperCaseName)
{
    std::string folder = MakeScratchFolder("psaved \xC5\x81\xC3\xB3" "d\xC5\xBA \xE6\x96\xB0\xE5\xB9\xB4 \xF0\x9F\x8E\x84");
    // Both stored forms: the Unicode one only where Windows-1252 has no
    // form, and never a stale one after a message that has.
    struct Case {
        // Each case gives the message as handed over, and the two stored forms expected; the
        // Unicode form reads back empty where the Windows-1252 form holds the whole message, and a
        // lone line feed is stored as carriage return and line feed in both.
        const char* message;  // UTF-8, as the message dialog hands it over
        const char* windows1252;
        const char* unicode;
    } cases[] = {
        {"Merry\r\nChristmas", "Merry\r\nChristmas", ""},
        {"Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87 g\xC4\x99\xC5\x9Bl\xC4\x85", "Zaz\xF3lc gesla",
         "Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87 g\xC4\x99\xC5\x9Bl\xC4\x85"},
        {"\xE6\x96\xB0\xE5\xB9\xB4\nhappy", "??\r\nhappy", "\xE6\x96\xB0\xE5\xB9\xB4\r\nhappy"},
        {"Fr\xC3\xB6hes Fest \xE2\x82\xAC", "Fr\xF6hes Fest \x80", ""},
    };
    std::string written = folder + "NEW CARD.EXE";
    std::string sources = MakeScratchFolder("psaved-sources"), source = FestlingExePath();
    for (const Case& c : cases) {
        CExeImage image;
        ASSERT_TRUE(image.Open(W(source).c_str()));
        wchar_t chosen[kPathSize], own[kPathSize];
        ReplacementStep step;
        // The chosen name is lower case; the listing below shows the copy stored under its
        // upper-case form.
        wcscpy(chosen, W(folder + "new card.exe").c_str());
        // The running program's path differs from the chosen one, so the save writes directly and
        // the step command stays empty.
        wcscpy(own, W(FestlingExePath()).c_str());
        EXPECT_EQ(SaveMessageCopy(&image, c.message, chosen, own, &step), kSaveWritten) << c.message;
        // The next case starts from this copy.
        source = sources + std::to_string(&c - cases) + ".EXE";
        ASSERT_TRUE(WriteBytes(source, ReadBytes(written)));
        EXPECT_STREQ(step.command, L"");
        EXPECT_EQ(FilesIn(folder), std::vector<std::string>{"NEW CARD.EXE"});
        EXPECT_EQ(MessageIn(written), c.windows1252);
        EXPECT_EQ(MessageIn(written, true), c.unicode);
    }
    RemoveFolder(folder);
    RemoveFolder(sources);
}

// The source lacks the message resource, so for each target, another file, a new file or the
// running program's own path, SaveMessageCopy must return kSaveFailed, prepare no step and change
// no file in either folder.
TEST(PersonaliseCopy, NoCopyIsWrittenWhenTheMessageCannotBePutIn)
{
    std::string folder = MakeScratchFolder("pnomsg");
    std::string source = folder + "SOURCE.EXE";
    ASSERT_TRUE(WriteBytes(source, WithoutMessage()));
    std::string old = folder + "OLD.EXE";
    Bytes oldBytes = {'o', 'l', 'd'};
    ASSERT_TRUE(WriteBytes(old, oldBytes));
    std::vector<std::string> temporaryBefore = Sorted(FilesIn(TempFolder()));

    struct Case {
        const char* what;
        std::string chosen;
    } cases[] = {
        {"over another file", old},
        {"as a new file", folder + "NEW.EXE"},
        {"over the running program", source},
    };
    for (const Case& c : cases) {
        CExeImage image;
        // The source must still open, so the failure comes from the missing message and not from
        // an unreadable file.
        ASSERT_TRUE(image.Open(W(source).c_str())) << "the fixture must still be a program the writer takes";
        ASSERT_EQ(image.FindResourceData(Msg, MsgName, nullptr), nullptr);
        wchar_t chosen[kPathSize], own[kPathSize];
        ReplacementStep step;
        wcscpy(chosen, W(c.chosen).c_str());
        wcscpy(own, W(source).c_str());
        EXPECT_EQ(SaveMessageCopy(&image, "Hi", chosen, own, &step), kSaveFailed) << c.what;
        EXPECT_STREQ(step.command, L"") << c.what;
        EXPECT_STREQ(step.temporary, L"") << c.what;
        EXPECT_EQ(Sorted(FilesIn(folder)), (std::vector<std::string>{"OLD.EXE", "SOURCE.EXE"})) << c.what;
        EXPECT_TRUE(ReadBytes(old) == oldBytes) << c.what;
    }
    EXPECT_EQ(Sorted(FilesIn(TempFolder())), temporaryBefore);
    RemoveFolder(folder);
}

namespace {

// A folder on the Z: drive nested until its path has exactly length
// characters, made through the \\?\ form that passes the path limit; the
// folders made, outermost first.
std::vector<std::wstring> MakeFolderOfLength(const std::wstring& top, size_t length)
{
    // Each step adds a backslash and one name; CreateDirectoryW results are not checked here, and
    // the test asserts the deepest folder exists.
    std::vector<std::wstring> made;
    std::wstring folder = top;
    CreateDirectoryW((L"\\\\?\\" + folder).c_str(), nullptr);
    made.push_back(folder);
    while (folder.size() < length) {
        const size_t left = length - folder.size() - 1;
        // Names of at most 100 characters, the last one never shorter than 10.
        const size_t name = left <= 100 ? left : (left - 100 < 10 ? left - 10 : 100);
        folder += L"\\" + std::wstring(name, L'n');
        CreateDirectoryW((L"\\\\?\\" + folder).c_str(), nullptr);
        made.push_back(folder);
    }
    return made;
}

// Removes the files of each folder and the folders, innermost first.
void RemoveFolders(const std::vector<std::wstring>& folders)
{
    // Innermost first, since a folder still holding subfolders cannot be removed; each folder's
    // files are deleted before it is removed.
    for (auto folder = folders.rbegin(); folder != folders.rend(); ++folder) {
        WIN32_FIND_DATAW found;
        HANDLE search = FindFirstFileW((L"\\\\?\\" + *folder + L"\\*").c_str(), &found);
        if (search != INVALID_HANDLE_VALUE) {
            do {
                if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                    DeleteFileW((L"\\\\?\\" + *folder + L"\\" + found.cFileName).c_str());
            } while (FindNextFileW(search, &found));
            FindClose(search);
        }
        RemoveDirectoryW((L"\\\\?\\" + *folder).c_str());
    }
}

// The names of the files in a folder of any length.
std::vector<std::wstring> FilesInLong(const std::wstring& folder)
{
    // Only files are listed, subfolders are skipped, and a missing folder gives an empty list.
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((L"\\\\?\\" + folder + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            names.push_back(found.cFileName);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return names;
}

} // namespace

// Saved copies at paths as long as the program's buffers hold and longer,
// in deep folders on the Z: drive: a copy is written only where it can be
// finished beside its name and renamed in one step; anywhere else it is
// refused before anything is written, and no file appears under a name cut
// short.
TEST(PersonaliseCopy, ACopyInAFolderTooDeepForThePathLimitIsRefusedBeforeAnythingIsWritten)
{
    // The process ID in the top folder keeps runs that overlap on the same drive apart.
    const std::wstring top = L"Z:\\tmp\\festling-long-" + std::to_wstring(GetCurrentProcessId());
    const struct {
        const char* what;
        size_t folderLength;
        bool replacing; // the chosen name is the running program's own
        SaveOutcome outcome;
    } cases[] = {
        {"the deepest folder a copy can be finished in", kLongestSiblingFolder, false, kSaveWritten},
        {"a folder one character deeper", kLongestSiblingFolder + 1, false, kSaveFolderTooDeep},
        {"a name that just fits in a folder too deep", kPathSize - 8, false, kSaveFolderTooDeep},
        {"replacing a program in a folder too deep", kLongestSiblingFolder + 1, true, kSaveFolderTooDeep},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::wstring> folders = MakeFolderOfLength(top, c.folderLength);
        const std::wstring folder = folders.back();
        ASSERT_EQ(folder.size(), c.folderLength);
        ASSERT_NE(GetFileAttributesW((L"\\\\?\\" + folder).c_str()), INVALID_FILE_ATTRIBUTES);
        const std::wstring path = folder + L"\\A.EXE";
        ASSERT_LT(path.size(), static_cast<size_t>(kPathSize));

        wchar_t chosen[kPathSize], own[kPathSize];
        wcscpy(chosen, path.c_str());
        // An own path equal to the chosen one makes the save a replacement of the running program
        // rather than a plain write.
        wcscpy(own, c.replacing ? path.c_str() : L"Z:\\FESTLING.EXE");
        CExeImage* image = OpenWithMessage("Hi");
        ReplacementStep step;
        EXPECT_EQ(SaveMessageCopy(image, "Greetings from deep down", chosen, own, &step), c.outcome);
        delete image;
        // No temporary copy may be prepared in any case, the replacing one included.
        EXPECT_STREQ(step.temporary, L"") << "a replacement step was prepared";
        if (c.outcome == kSaveWritten) {
            EXPECT_EQ(FilesInLong(folder), std::vector<std::wstring>{L"A.EXE"});
            EXPECT_EQ(MessageIn(U8(path.c_str())), "Greetings from deep down");
        } else {
            EXPECT_TRUE(FilesInLong(folder).empty()) << "something was written";
        }
        RemoveFolders(folders);
    }

    // A path past the limit, which the save dialog never hands over: the
    // writer refuses it whole and writes nothing under a shorter name.
    const std::vector<std::wstring> folders = MakeFolderOfLength(top, 300);
    const std::wstring path = folders.back() + L"\\A.EXE";
    EXPECT_FALSE(SiblingTempNameFits(path.c_str()));
    CExeImage* image = OpenWithMessage("Hi");
    EXPECT_FALSE(SaveImageAs(image, path.c_str()));
    delete image;
    for (const std::wstring& folder : folders)
        EXPECT_TRUE(FilesInLong(folder).empty()) << U8(folder.c_str());
    RemoveFolders(folders);
}
