/*
 * Checks the temporary-file helpers against the system's real temporary folder. It covers names
 * made by MakeTempName, whether a path is the temporary folder or the same file when the letter
 * case differs, and sibling names made beside a target. The targets sit in scratch folders whose
 * names are given as escaped non-ASCII bytes. Each test deletes the files and folders it makes.
 */
#include "base/temp_files.h"

#include <gtest/gtest.h>
#include <stdio.h>
#include <string.h>

#include <wctype.h>

#include <string>

#include "personalise/personalise_fixtures.h"

namespace {
void WriteBytes(const std::string& path, const std::string& bytes)
{
    // Binary mode writes the bytes unchanged; a failing ASSERT here returns only from this helper,
    // not from the calling test.
    FILE* f = _wfopen(W(path).c_str(), L"wb");
    ASSERT_NE(f, nullptr);
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}
} // namespace

TEST(TempFiles, TheTemporaryFolderIsKnownWhateverTheSpelling)
{
    wchar_t temporary[MAX_PATH];
    ASSERT_TRUE(MakeTempName(temporary));
    // An upper-cased copy of the same path, so the checks below pass only if they ignore letter
    // case.
    std::wstring upper = temporary;
    for (wchar_t& c : upper)
        c = static_cast<wchar_t>(towupper(c));
    std::string folder = MakeScratchFolder("festling-inner \xC5\x81\xC3\xB3" "d\xC5\xBA \xE6\x96\xB0\xE5\xB9\xB4");
    std::string inner = folder + "T.TMP";
    // The inner file is written so that it exists when it is compared below.
    WriteBytes(inner, "x");
    EXPECT_TRUE(LiesInTemporaryFolder(temporary));
    EXPECT_TRUE(LiesInTemporaryFolder(upper.c_str()));
    EXPECT_FALSE(LiesInTemporaryFolder(W(inner).c_str())) << "a folder inside the temporary folder";
    EXPECT_FALSE(LiesInTemporaryFolder(W(FestlingExePath()).c_str()));
    EXPECT_TRUE(IsSameFile(temporary, upper.c_str()));
    EXPECT_FALSE(IsSameFile(temporary, W(inner).c_str()));
    DeleteFileW(temporary);
    RemoveFolder(folder);
}

TEST(TempFiles, TempNameIsANewEmptyFileInTheTemporaryFolder)
{
    wchar_t folder[MAX_PATH];
    // GetTempPathW returns 0 on failure; the folder it gives is the prefix every made name must
    // start with.
    ASSERT_NE(GetTempPathW(MAX_PATH, folder), 0u);
    wchar_t first[MAX_PATH], second[MAX_PATH];
    ASSERT_TRUE(MakeTempName(first));
    ASSERT_TRUE(MakeTempName(second));
    EXPECT_STRNE(first, second);
    for (const wchar_t* name : {first, second}) {
        EXPECT_EQ(wcsncmp(name, folder, wcslen(folder)), 0) << U8(name);
        WIN32_FILE_ATTRIBUTE_DATA data;
        ASSERT_TRUE(GetFileAttributesExW(name, GetFileExInfoStandard, &data)) << U8(name);
        // Only the low size word is read; a newly made name is an empty file.
        EXPECT_EQ(data.nFileSizeLow, 0u) << U8(name);
        DeleteFileW(name);
    }
}

TEST(TempFiles, ASiblingNameLiesBesideItsTargetInAFolderOfAnyScript)
{
    std::string folder = MakeScratchFolder("festling-sibling \xC5\x81\xC3\xB3" "d\xC5\xBA \xE6\x96\xB0\xE5\xB9\xB4 \xF0\x9F\x8E\x84");
    std::string target = folder + "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D.exe";
    WriteBytes(target, "program");
    wchar_t sibling[MAX_PATH];
    ASSERT_TRUE(MakeSiblingTempName(W(target).c_str(), sibling));
    EXPECT_EQ(U8(sibling).substr(0, folder.size()), folder);
    // The sibling is made as an empty file, and making it leaves the 7-byte target ("program") as
    // it was.
    EXPECT_EQ(FileSize(sibling), 0);
    EXPECT_EQ(FileSize(W(target).c_str()), 7);
    EXPECT_TRUE(FolderHasRoomFor(W(target).c_str(), sibling));
    DeleteFileW(sibling);
    RemoveFolder(folder);
}
