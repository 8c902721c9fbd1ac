#include "platform/file_io.h"

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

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
    EXPECT_EQ(platform::ReadFile(path, 100), Bytes("second"));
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
    EXPECT_EQ(platform::ReadFile(path, 100), Bytes("kept"));
}

TEST(FileIoTest, ReadFileLimitsAndFailures)
{
    TestDir dir;
    std::string path = dir / "ten.bin";
    std::ofstream(path) << "0123456789";
    EXPECT_EQ(platform::ReadFile(path, 10), Bytes("0123456789"));
    EXPECT_FALSE(platform::ReadFile(path, 9).has_value());
    EXPECT_FALSE(platform::ReadFile(dir / "absent", 100).has_value());
    EXPECT_FALSE(platform::ReadFile(dir.Path().string(), 100).has_value());
    std::ofstream(dir / "empty");
    EXPECT_EQ(platform::ReadFile(dir / "empty", 100), std::vector<std::uint8_t>{});
}

// Only regular files are read. A FIFO without a writer would block in open and a device can be endless
// or huge; each is refused at once whatever the limit, and so is a link to one.
TEST(FileIoTest, SpecialFilesAreRefusedWithoutBlocking)
{
    TestDir dir;
    const std::string fifo = dir / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", dir / "zero-link");
    const std::string cases[] = {fifo, "/dev/zero", "/dev/urandom", "/dev/null", dir / "zero-link"};
    for (const std::string& path : cases) {
        EXPECT_FALSE(platform::ReadFile(path, platform::ContentKind::TaggedText).has_value()) << path;
        EXPECT_FALSE(platform::ReadFile(path, std::size_t{1} << 40).has_value()) << path;
    }
    // A link to a regular file reads as that file.
    std::ofstream(dir / "real.txt") << "<a>1</a>";
    fs::create_symlink(dir / "real.txt", dir / "real-link");
    EXPECT_EQ(platform::ReadFile(dir / "real-link", platform::ContentKind::TaggedText), Bytes("<a>1</a>"));
}

TEST(FileIoTest, EachKindHasItsOwnLimit)
{
    using platform::ContentKind;
    TestDir dir;
    const std::string path = dir / "big.xml";
    std::ofstream(path).close();
    fs::resize_file(path, platform::MaxFileBytes(ContentKind::TaggedText) + 1);
    EXPECT_FALSE(platform::ReadFile(path, ContentKind::TaggedText).has_value());
    EXPECT_TRUE(platform::ReadFile(path, ContentKind::Level).has_value());
}

}  // namespace
