#include "platform/file_io.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "support/test_dir.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::uint8_t> Bytes(std::string_view text)
{
    return {text.begin(), text.end()};
}

TEST(FileIoTest, WriteAtomicReplacesWholeFileAndLeavesNoTemporary)
{
    TestDir dir;
    std::string path = dir / "save.dat";
    ASSERT_TRUE(platform::WriteFileAtomic(path, Bytes("first version, longer")));
    ASSERT_TRUE(platform::WriteFileAtomic(path, Bytes("second")));
    EXPECT_EQ(platform::ReadFile(path), Bytes("second"));
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir.Path())) {
        ++entries;
    }
    EXPECT_EQ(entries, 1);
}

TEST(FileIoTest, FailedWriteKeepsOldFile)
{
    TestDir dir;
    std::string path = dir / "save.dat";
    ASSERT_TRUE(platform::WriteFileAtomic(path, Bytes("kept")));
    EXPECT_FALSE(platform::WriteFileAtomic(dir / "missing-dir/save.dat", Bytes("x")));
    // Renaming onto a directory fails: the directory and the old file stay.
    fs::create_directory(dir / "adir");
    EXPECT_FALSE(platform::WriteFileAtomic(dir / "adir", Bytes("x")));
    EXPECT_TRUE(fs::is_directory(dir / "adir"));
    EXPECT_EQ(platform::ReadFile(path), Bytes("kept"));
}

TEST(FileIoTest, ReadFileLimitsAndFailures)
{
    TestDir dir;
    std::string path = dir / "ten.bin";
    std::ofstream(path) << "0123456789";
    EXPECT_EQ(platform::ReadFile(path, 10), Bytes("0123456789"));
    EXPECT_FALSE(platform::ReadFile(path, 9).has_value());
    EXPECT_FALSE(platform::ReadFile(dir / "absent").has_value());
    EXPECT_FALSE(platform::ReadFile(dir.Path().string()).has_value());
    std::ofstream(dir / "empty");
    EXPECT_EQ(platform::ReadFile(dir / "empty"), std::vector<std::uint8_t>{});
}

}  // namespace
