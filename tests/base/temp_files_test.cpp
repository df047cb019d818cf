#include "base/temp_files.h"

#include <gtest/gtest.h>
#include <stdio.h>
#include <string.h>

#include <ctype.h>

#include <string>

#include "personalise/personalise_fixtures.h"

namespace {
void WriteBytes(const std::string& path, const std::string& bytes)
{
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}
} // namespace

TEST(TempFiles, TheTemporaryFolderIsKnownWhateverTheSpelling)
{
    char temporary[MAX_PATH];
    ASSERT_TRUE(MakeTempName(temporary));
    std::string upper = temporary;
    for (char& c : upper)
        c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    std::string folder = MakeScratchFolder("festling-inner");
    std::string inner = folder + "T.TMP";
    WriteBytes(inner, "x");
    EXPECT_TRUE(LiesInTemporaryFolder(temporary));
    EXPECT_TRUE(LiesInTemporaryFolder(upper.c_str()));
    EXPECT_FALSE(LiesInTemporaryFolder(inner.c_str())) << "a folder inside the temporary folder";
    EXPECT_FALSE(LiesInTemporaryFolder(FestlingExePath().c_str()));
    EXPECT_TRUE(IsSameFile(temporary, upper.c_str()));
    EXPECT_FALSE(IsSameFile(temporary, inner.c_str()));
    DeleteFileA(temporary);
    RemoveFolder(folder);
}

TEST(TempFiles, TempNameIsANewEmptyFileInTheTemporaryFolder)
{
    char folder[MAX_PATH];
    ASSERT_NE(GetTempPathA(sizeof folder, folder), 0u);
    char first[MAX_PATH], second[MAX_PATH];
    ASSERT_TRUE(MakeTempName(first));
    ASSERT_TRUE(MakeTempName(second));
    EXPECT_STRNE(first, second);
    for (const char* name : {first, second}) {
        EXPECT_EQ(strncmp(name, folder, strlen(folder)), 0) << name;
        WIN32_FILE_ATTRIBUTE_DATA data;
        ASSERT_TRUE(GetFileAttributesExA(name, GetFileExInfoStandard, &data)) << name;
        EXPECT_EQ(data.nFileSizeLow, 0u) << name;
        DeleteFileA(name);
    }
}
