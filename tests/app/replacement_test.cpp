/*
 * Checks the copy step ("-1") and the delete step ("-2") that put a new program in place of an old
 * one. It covers reading the switch and its path from the argument text, taking quotes off the
 * path, building the delete step's command line, copying and deleting files within a waiting
 * limit, the checks that decide whether a step may act, and the error boxes the copy step shows.
 * Each file step ends as kStepDone, kStepTimedOut when a held file outlasts the limit, or
 * kStepRefused when waiting cannot help. Each test removes the files it made in the temporary
 * folder or a scratch folder.
 */
#include "app/replacement.h"

#include <gtest/gtest.h>
#include <string.h>

#include <string>

#include "personalise/personalise_fixtures.h"

TEST(ReplacementSwitches, OnlyAFirstWordOfExactlyMinusOneOrTwoIsASwitch)
{
    // Each case gives the argument text, the switch it must read as, and the path it must hand
    // back, null where there is none. In these cases only a first word that is exactly "-1" or
    // "-2" counts: "-10", "--1", "-1x" and a switch after another word are ordinary arguments.
    // Spaces after the switch are skipped, so "-1   P" gives "P", and whatever follows is the
    // path, even "-2".
    struct Case {
        const char* text;
        ReplacementSwitch expected;
        const char* path;
    } cases[] = {
        {"", kNormalStart, nullptr},
        {"/s sled", kNormalStart, nullptr},
        {"-1 C:\\new.exe", kCopyStep, "C:\\new.exe"},
        {"-2 C:\\old.tmp", kDeleteStep, "C:\\old.tmp"},
        {"-1 C:\\My Files\\new copy.exe", kCopyStep, "C:\\My Files\\new copy.exe"},
        {"-1   P", kCopyStep, "P"},
        {"-1 -2", kCopyStep, "-2"},
        // Ordinary arguments that once read as switches.
        {"1 C:\\new.exe", kNormalStart, nullptr},
        {"--1 C:\\new.exe", kNormalStart, nullptr},
        {"sled -1 P", kNormalStart, nullptr},
        {"2010", kNormalStart, nullptr},
        {"x1 P", kNormalStart, nullptr},
        {"-1x P", kNormalStart, nullptr},
        {"-10 P", kNormalStart, nullptr},
        {"-3 P", kNormalStart, nullptr},
        {"-1", kSwitchWithoutPath, nullptr},
        {"-1 ", kSwitchWithoutPath, nullptr},
        {"-2", kSwitchWithoutPath, nullptr},
    };
    for (const Case& c : cases) {
        const char* path = nullptr;
        // A switch with nothing after it, even with a trailing space as in "-1 ", is
        // kSwitchWithoutPath and leaves path null.
        EXPECT_EQ(ScanReplacementSwitches(c.text, &path), c.expected) << c.text;
        if (c.path)
            EXPECT_STREQ(path, c.path) << c.text;
        else
            EXPECT_EQ(path, nullptr) << c.text;
    }
}

TEST(ReplacementSwitches, PathIsTakenWithoutSurroundingQuotes)
{
    // One pair of surrounding quotes is dropped and trailing spaces are trimmed, while a quote
    // inside the path stays. An empty quoted path is refused, just as a path that does not fit.
    struct Case {
        const char* path;
        const char* expected;
    } cases[] = {
        {"C:\\new.exe", "C:\\new.exe"},
        {"\"C:\\My Files\\new copy.exe\"", "C:\\My Files\\new copy.exe"},
        {"C:\\half\"quoted", "C:\\half\"quoted"},
        {"\"\"", nullptr},
        {"C:\\new.exe  ", "C:\\new.exe"},
        {"\"C:\\My Files\\new copy.exe\" ", "C:\\My Files\\new copy.exe"},
    };
    for (const Case& c : cases) {
        // The text in out is checked only for paths that are taken; after a refusal it is not
        // looked at.
        char out[64] = "unchanged";
        bool taken = TakeReplacementPath(c.path, out, sizeof out);
        EXPECT_EQ(taken, c.expected != nullptr) << c.path;
        if (c.expected)
            EXPECT_STREQ(out, c.expected) << c.path;
    }
    char small[8];
    // The 20 characters of the path plus its terminator cannot fit in 8, so the path is refused
    // rather than cut short.
    EXPECT_FALSE(TakeReplacementPath("C:\\much-too-long.exe", small, sizeof small));
}

TEST(ReplacementSwitches, DeleteCommandIsRefusedWhenItWouldNotFit)
{
    wchar_t command[kStartedCommandSize];
    ASSERT_TRUE(ComposeDeleteCommand(command, kStartedCommandSize, L"C:\\P.EXE", L"C:\\T.TMP"));
    // The command is the program path in quotes, then " -2 ", then the temporary path without
    // quotes.
    EXPECT_STREQ(command, L"\"C:\\P.EXE\" -2 C:\\T.TMP");
    // Characters outside every code page go through as they are.
    ASSERT_TRUE(ComposeDeleteCommand(command, kStartedCommandSize, L"C:\\\u0141\u00F3d\u017A \u65B0\u5E74\\P.EXE",
                                     L"C:\\\U0001F384.TMP"));
    EXPECT_STREQ(command, L"\"C:\\\u0141\u00F3d\u017A \u65B0\u5E74\\P.EXE\" -2 C:\\\U0001F384.TMP");

    std::wstring ownPath = L"C:\\T.TMP";
    // The fixed parts take 6 characters (two quotes, a space, "-2" and a space) and ownPath takes
    // 8. With room for the terminator, this program path makes the command exactly
    // kStartedCommandSize - 1 long, so one character more must be refused.
    std::wstring fits(kStartedCommandSize - 1 - 6 - ownPath.size(), L'x');
    EXPECT_TRUE(ComposeDeleteCommand(command, kStartedCommandSize, fits.c_str(), ownPath.c_str()));
    EXPECT_EQ(wcslen(command), size_t(kStartedCommandSize - 1));
    std::wstring tooLong = fits + L"x";
    EXPECT_FALSE(ComposeDeleteCommand(command, kStartedCommandSize, tooLong.c_str(), ownPath.c_str()));
    // A refused command is left as an empty string, not cut off part way.
    EXPECT_STREQ(command, L"");
}

TEST(ReplacementSwitches, TheWideCommandLineIsReadAfterTheProgramsName)
{
    // ArgumentsAfterProgramName skips the program's name, quoted or not, and the spaces after it.
    // Quotes inside the name keep its spaces from ending it, so the half-quoted case still yields
    // "x".
    struct Case {
        const wchar_t* line;
        const wchar_t* arguments;
    } cases[] = {
        {L"festling.exe", L""},
        {L"festling.exe -1 C:\\T.TMP", L"-1 C:\\T.TMP"},
        {L"\"C:\\\u0141\u00F3d\u017A \u65B0\u5E74\\festling.exe\" -2 C:\\\u65B0.TMP", L"-2 C:\\\u65B0.TMP"},
        {L"\"C:\\My Files\\festling.exe\"   /s sled", L"/s sled"},
        {L"C:\\half\"quoted name\"\\festling.exe x", L"x"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(ArgumentsAfterProgramName(c.line), c.arguments);
}

namespace {
// The name is appended straight to what TempFolder() returns, with nothing put between them.
std::string TempPath(const char* name)
{
    return TempFolder() + name;
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    // The file is opened in binary mode, so the bytes are written as given, with no newline
    // translation.
    FILE* f = _wfopen(W(path).c_str(), L"wb");
    ASSERT_NE(f, nullptr);
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

std::string ReadFile(const std::string& path)
{
    std::string bytes;
    FILE* f = _wfopen(W(path).c_str(), L"rb");
    // A file that cannot be opened reads as "<missing>", which the tests compare against to check
    // that a file is gone.
    if (!f)
        return "<missing>";
    char buffer[4096];
    size_t n;
    // Reads in 4096-byte chunks until fread returns 0, so a file bigger than the buffer, like the
    // 40003-byte one below, comes back whole.
    while ((n = fread(buffer, 1, sizeof buffer, f)) > 0)
        bytes.append(buffer, n);
    fclose(f);
    return bytes;
}
} // namespace

// The 40003-byte source must fully replace the 3-byte target, with nothing of "old" left in it.
TEST(ReplacementSwitches, CopyReplacesTheTargetWhole)
{
    std::string own = TempPath("festling-own.bin"), target = TempPath("festling-target.bin");
    WriteFile(own, std::string(40000, 'n') + "end");
    WriteFile(target, "old");
    EXPECT_EQ(CopySelfOnto(W(own).c_str(), W(target).c_str(), 1000), kStepDone);
    EXPECT_EQ(ReadFile(target), std::string(40000, 'n') + "end");
    DeleteFileW(W(own).c_str());
    DeleteFileW(W(target).c_str());
}

TEST(ReplacementSwitches, CopyGivesUpOnATargetThatStaysHeldAndLeavesItIntact)
{
    std::string own = TempPath("festling-own2.bin"), target = TempPath("festling-locked.bin");
    WriteFile(own, "new program");
    WriteFile(target, "old program");
    // Share mode 0 makes every other open of the target fail until CloseHandle. The copy therefore
    // waits out its limit of 300, returns kStepTimedOut, and leaves both files as they were.
    HANDLE lock = CreateFileW(W(target).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(lock, INVALID_HANDLE_VALUE);
    EXPECT_EQ(CopySelfOnto(W(own).c_str(), W(target).c_str(), 300), kStepTimedOut);
    CloseHandle(lock);
    EXPECT_EQ(ReadFile(target), "old program");
    EXPECT_EQ(ReadFile(own), "new program");
    DeleteFileW(W(own).c_str());
    DeleteFileW(W(target).c_str());
}

TEST(ReplacementSwitches, CopyThatWaitingCannotMendGivesUpAtOnce)
{
    std::string own = TempPath("festling-own3.bin"), kept = TempPath("festling-kept.bin");
    std::string folder = TempPath("festling-folder-target");
    WriteFile(own, "new program");
    WriteFile(kept, "old program");
    CreateDirectoryW(W(folder).c_str(), nullptr);
    // Each case is a failure that waiting cannot mend: a source that does not exist, a target
    // inside a folder that does not exist, and a target that is itself a folder.
    struct Case {
        std::string own, target;
    } cases[] = {
        {TempPath("festling-no-such-file.bin"), kept},
        {own, TempPath("festling-no-such-folder\\P.EXE")},
        {own, folder},
    };
    // A limit no test run reaches: only a step that gives up at once returns.
    for (const Case& c : cases)
        EXPECT_EQ(CopySelfOnto(W(c.own).c_str(), W(c.target).c_str(), 600000), kStepRefused) << c.target;
    EXPECT_EQ(ReadFile(kept), "old program");
    // The folder given as the target is still a directory after the refusal.
    EXPECT_EQ(GetFileAttributesW(W(folder).c_str()) & FILE_ATTRIBUTE_DIRECTORY, DWORD(FILE_ATTRIBUTE_DIRECTORY));
    RemoveDirectoryW(W(folder).c_str());
    DeleteFileW(W(own).c_str());
    DeleteFileW(W(kept).c_str());
}

TEST(ReplacementSwitches, DeleteWaitsOnlyForAFileAnotherProcessHolds)
{
    std::string path = TempPath("festling-busy.bin");
    WriteFile(path, "x");
    HANDLE lock = CreateFileW(W(path).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(lock, INVALID_HANDLE_VALUE);
    // The held file outlasts the limit of 300. Once the lock is closed, the same call deletes the
    // file.
    EXPECT_EQ(DeleteWithRetries(W(path).c_str(), 300), kStepTimedOut);
    CloseHandle(lock);
    EXPECT_EQ(DeleteWithRetries(W(path).c_str(), 300), kStepDone);
    EXPECT_EQ(GetFileAttributesW(W(path).c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(DeleteWithRetries(W(path).c_str(), 300), kStepDone) << "an absent file needs no waiting";

    std::string folder = TempPath("festling-folder"), readOnly = TempPath("festling-read-only.bin");
    CreateDirectoryW(W(folder).c_str(), nullptr);
    WriteFile(readOnly, "kept");
    // A folder and a read-only file cannot be deleted however long the step waits. Each must come
    // back kStepRefused at once despite the limit of 600000, and both must still be there
    // afterwards.
    SetFileAttributesW(W(readOnly).c_str(), FILE_ATTRIBUTE_READONLY);
    for (const std::string& kept : {folder, readOnly})
        EXPECT_EQ(DeleteWithRetries(W(kept).c_str(), 600000), kStepRefused) << kept;
    EXPECT_NE(GetFileAttributesW(W(folder).c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(ReadFile(readOnly), "kept");
    // The read-only flag is cleared first, since DeleteFileW fails on a read-only file.
    SetFileAttributesW(W(readOnly).c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(W(readOnly).c_str());
    RemoveDirectoryW(W(folder).c_str());
}

TEST(ReplacementSteps, CopyStepRunsOnlyFromTheTemporaryCopyOntoAFestlingProgram)
{
    // A size over 1000 bytes shows a real program was read, not the 9-byte "<missing>".
    std::string program = ReadFile(FestlingExePath());
    ASSERT_GT(program.size(), 1000u);
    wchar_t temporaryName[MAX_PATH], notProgramName[MAX_PATH];
    // Both names come from MakeTempName; one file gets the whole program and the other only some
    // text.
    ASSERT_TRUE(MakeTempName(temporaryName));
    ASSERT_TRUE(MakeTempName(notProgramName));
    std::string temporary = U8(temporaryName), notProgram = U8(notProgramName);
    WriteFile(temporary, program);
    WriteFile(notProgram, "half a program");
    // The scratch folder's name holds bytes beyond ASCII, so the checks run on a non-ASCII path.
    std::string folder = MakeScratchFolder("festling-copy-step \xC5\x81\xC3\xB3" "d\xC5\xBA \xE6\x96\xB0\xE5\xB9\xB4 \xF0\x9F\x8E\x84");
    std::string target = folder + "festling.exe", other = folder + "other.exe", text = folder + "keep.txt";
    WriteFile(target, program);
    WriteFile(other, program);
    WriteFile(text, "keep me");
    struct Case {
        std::string own, target;
        bool runs;
    } cases[] = {
        {temporary, target, true},
        {temporary, text, false},
        {temporary, folder + "missing.exe", false},
        {temporary, folder, false},
        {temporary, "-2", false},
        {temporary, temporary, false},
        {other, target, false},      // not the temporary copy
        {notProgram, target, false}, // a temporary file, but no whole program
    };
    // Of these cases, only the temporary copy of the whole program going onto an existing file
    // that holds the program may run. A text file, a missing file, a folder, a switch word and the
    // temporary copy itself are all turned down as targets. The message spells the case as "own -1
    // target", in the form of the command line.
    for (const Case& c : cases)
        EXPECT_EQ(CopyStepMayRun(W(c.own).c_str(), W(c.target).c_str(), 600000), c.runs) << c.own << " -1 " << c.target;
    // The text file still holds its words, so deciding left it untouched.
    EXPECT_EQ(ReadFile(text), "keep me");
    DeleteFileW(temporaryName);
    DeleteFileW(notProgramName);
    RemoveFolder(folder);
}

TEST(ReplacementSteps, DeleteStepDeletesOnlyFestlingPrograms)
{
    std::string program = ReadFile(FestlingExePath());
    std::string folder = MakeScratchFolder("festling-delete-step \xC5\x81\xC3\xB3" "d\xC5\xBA");
    // The copy holds the program's bytes under a .TMP name; the two text files, one with a
    // non-ASCII name, hold other bytes.
    std::string copy = folder + "T.TMP", text = folder + "keep.txt", accented = folder + "caf\xC3\xA9 \xE6\x96\xB0\xE5\xB9\xB4.txt";
    WriteFile(copy, program);
    WriteFile(text, "keep me");
    WriteFile(accented, "keep me too");
    struct Case {
        std::string path;
        StepOutcome expected;
        const char* left;  // what the file holds afterwards, "<missing>" when gone
    } cases[] = {
        {copy, kStepDone, "<missing>"},
        {text, kStepRefused, "keep me"},
        {accented, kStepRefused, "keep me too"},
        {folder + "missing.exe", kStepRefused, "<missing>"},
    };
    for (const Case& c : cases) {
        // DeleteWithRetries counts an absent file as done, but RunDeleteStep refuses a missing
        // path. A "left" of "<missing>" there only says the file is still absent.
        EXPECT_EQ(RunDeleteStep(W(c.path).c_str(), 600000), c.expected) << c.path;
        EXPECT_EQ(ReadFile(c.path), c.left) << c.path;
    }
    // A folder is refused as well and stays in place.
    EXPECT_EQ(RunDeleteStep(W(folder).c_str(), 600000), kStepRefused);
    EXPECT_NE(GetFileAttributesW(W(folder).c_str()), INVALID_FILE_ATTRIBUTES);
    RemoveFolder(folder);
}

namespace {
// The message boxes a step showed, answered as they come.
std::string g_stepBoxes;
// Called by the thread timer while a step's message box runs its modal loop. It looks for a
// dialog-class window titled "Error", adds the box's message text and a "|" to g_stepBoxes, and
// posts IDOK so the box closes and the step goes on.
void CALLBACK AnswerErrorBox(HWND, UINT, UINT_PTR, DWORD)
{
    HWND box = FindWindowW(L"#32770", L"Error");
    // If no box is open yet, a later tick tries again.
    if (box == nullptr)
        return;
    wchar_t text[1024] = L"";
    GetDlgItemTextW(box, 0xFFFF, text, 1024);
    g_stepBoxes += U8(text);
    g_stepBoxes += "|";
    PostMessageW(box, WM_COMMAND, IDOK, 0);
}
} // namespace

TEST(ReplacementSteps, ACopyStepThatFailsOrCannotStartTheDeleteStepSaysSo)
{
    std::string own = TempPath("festling-own4.bin"), target = TempPath("festling-target4.bin");
    // A delete step that cannot start: its program does not exist.
    const std::string noStep = "\"" + TempPath("festling-no-such-program.exe") + "\" -2 " + own;
    // When the copy works, only the box about the delete step shows. When the target's folder is
    // missing, "Couldn't open file." comes first, and the step still goes on to try the delete
    // step.
    struct Case {
        const char* name;
        std::string target;
        bool copies;
        const char* told; // the boxes' texts in order, each ending in |
    } cases[] = {
        {"copied, the delete step did not start", target, true,
         "Couldn't start the step that removes the temporary copy of the new program:\n"},
        {"neither", TempPath("festling-no-such-folder\\P.EXE"), false,
         "Couldn't open file.|Couldn't start the step that removes the temporary copy of the new program:\n"},
    };
    for (const Case& c : cases) {
        WriteFile(own, "new program");
        WriteFile(target, "old program");
        g_stepBoxes.clear();
        // The timer fires every 50 milliseconds. With no window given, SetTimer sends WM_TIMER
        // through the thread's queue, which the boxes' own modal loops dispatch.
        UINT_PTR timer = SetTimer(nullptr, 0, 50, AnswerErrorBox);
        RunCopyStep(W(own).c_str(), W(c.target).c_str(), W(noStep).c_str(), 1000);
        KillTimer(nullptr, timer);
        // Only the start of the collected text is compared, since what follows the last "\n" is
        // left to the next check.
        EXPECT_EQ(g_stepBoxes.substr(0, strlen(c.told)), c.told) << c.name;
        // The box names the temporary copy left behind.
        EXPECT_NE(g_stepBoxes.find(own), std::string::npos) << c.name << ": " << g_stepBoxes;
        // In both cases the temporary copy stays, and the target changes only when the copy
        // worked.
        EXPECT_EQ(ReadFile(own), "new program") << c.name;
        EXPECT_EQ(ReadFile(target), c.copies ? "new program" : "old program") << c.name;
    }
    DeleteFileA(own.c_str());
    DeleteFileA(target.c_str());
}
