/*
 * Exercises a settings store that keeps typed, named values in one text file per key under the
 * config root. The fixture points the config root at a fresh directory, so no test touches real
 * settings. A store is given its key, opened, read or written, then closed; values reach a later
 * session through the file that Close leaves behind. Damaged, mistyped or out-of-range data must
 * come back as the caller's fallback rather than as an error.
 */
#include "app/settings_store.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>

#include <gtest/gtest.h>

#include "platform/paths.h"
#include "support/test_dir.h"

namespace fs = std::filesystem;

namespace {

class SettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The roots are process-wide, so the old ones are kept before SetRoots replaces them and
        // TearDown puts them back for later tests.
        saved = platform::GetRoots();
        platform::SetRoots({"", "", "", (dir.Path() / "config" / "quorbit").string()});
    }
    void TearDown() override { platform::SetRoots(saved); }

    // Asks a store for the path without opening it, so the helpers follow the store's own naming
    // rule instead of repeating it.
    std::string FileFor(const char* key)
    {
        SettingsStore store;
        store.SetKey(key);
        return store.FilePath();
    }
    void WriteRaw(const char* key, const std::string& text)
    {
        std::string path = FileFor(key);
        // SetUp names the config directory but does not create it, so it has to be made before a
        // raw file can be written.
        fs::create_directories(fs::path(path).parent_path());
        // The temporary stream closes at the end of the statement, so the text is on disk before a
        // store opens it.
        std::ofstream(path, std::ios::binary) << text;
    }

    TestDir dir;
    platform::Roots saved;
};

TEST_F(SettingsStoreTest, ProductKeyBecomesTheFileName)
{
    SettingsStore store;
    // The backslash between the two key parts becomes a dot in the file name, while the blank is
    // kept.
    store.SetKey("Velmora\\Nibbly Pets");
    EXPECT_EQ(store.Path(), "SOFTWARE\\Velmora\\Nibbly Pets");
    EXPECT_EQ(store.FilePath(), (dir.Path() / "config" / "quorbit" / "Velmora.Nibbly Pets.settings").string());
    // A key cannot name a file outside the config root.
    store.SetKey("../../etc/passwd");
    EXPECT_EQ(fs::path(store.FilePath()).parent_path(), dir.Path() / "config" / "quorbit");
}

TEST_F(SettingsStoreTest, EveryKindRoundTripsThroughTheFile)
{
    // The zero, line break and blank would cut a line-based text file apart if they were stored
    // raw.
    const std::uint8_t blob[] = {0, 1, 0xfe, 0xff, '\n', ' '};
    {
        SettingsStore store;
        store.SetKey("Velmora\\Test");
        store.Open();
        store.WriteInt("Screen Width", -800);
        store.WriteFloat("Music Volume", 0.8f);
        store.WriteBool("Fullscreen", true);
        store.WriteBool("SafeMode", false);
        store.WriteBytes("Blob", blob, sizeof blob);
        store.WriteBytes("Empty", nullptr, 0);
        store.WriteInt(" odd = name ", 7);
        store.Close();
    }
    // A second store, so the values below can come only from the file the first one saved.
    SettingsStore store;
    store.SetKey("Velmora\\Test");
    store.Open();
    EXPECT_EQ(store.ReadInt("Screen Width"), -800);
    EXPECT_EQ(store.ReadFloat("Music Volume"), 0.8f);
    EXPECT_TRUE(store.ReadBool("Fullscreen"));
    // The fallback is true, so a false result proves the stored value was found.
    EXPECT_FALSE(store.ReadBool("SafeMode", true));
    EXPECT_EQ(store.ReadInt(" odd = name "), 7);
    std::uint8_t back[sizeof blob] = {};
    std::size_t size = 0;
    EXPECT_EQ(store.ReadBytes("Blob", back, sizeof back, &size), SettingsStore::kOk);
    EXPECT_EQ(size, sizeof blob);
    EXPECT_EQ(std::memcmp(back, blob, sizeof blob), 0);
    // A buffer of 5 bytes for a 6-byte value is reported as too small, not as missing.
    EXPECT_EQ(store.ReadBytes("Blob", back, sizeof blob - 1), SettingsStore::kMoreData);
    EXPECT_EQ(store.ReadBytes("Empty", back, 0, &size), SettingsStore::kOk);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(store.ReadBytes("Absent", back, sizeof back), SettingsStore::kNotFound);
    EXPECT_TRUE(store.Exists("Empty"));
    EXPECT_FALSE(store.Exists("Absent"));
}

TEST_F(SettingsStoreTest, ValuesReadOnlyAsTheKindAndSizeTheyWereWrittenWith)
{
    SettingsStore store;
    store.SetKey("Velmora\\Kinds");
    store.Open();
    store.WriteBool("Flag", true);
    EXPECT_TRUE(store.ReadBool("Flag"));
    store.WriteInt("Flag", 1);   // a 4-byte value under the same name
    EXPECT_FALSE(store.ReadBool("Flag"));
    EXPECT_TRUE(store.ReadBool("Flag", true));   // wrong kind gives the fallback
    store.WriteFloat("Level", 2.5f);
    // A float takes 4 bytes just like an int, so size alone cannot tell them apart: the kind must
    // be kept too.
    EXPECT_EQ(store.ReadInt("Level", 42), 42);
    store.WriteBytes("Two", "ab", 2);
    EXPECT_EQ(store.ReadBool("Two", true), true);
    EXPECT_EQ(store.ReadFloat("Two", 9.0f), 9.0f);
    store.WriteBytes("One", "\x02", 1);
    EXPECT_FALSE(store.ReadBool("One", true));   // a 1-byte value other than 1 is false
    EXPECT_EQ(store.ReadInt("Missing"), 0);
    EXPECT_EQ(store.ReadFloat("Missing"), 0.0f);
    store.Close();
}

TEST_F(SettingsStoreTest, DamagedFilesReadAsDefaultsAndKeepTheGoodLines)
{
    // Two hex digits make one byte, so this value is one byte over the limit and its line must be
    // dropped.
    std::string huge = "bin " + std::string(2 * (SettingsStore::kMaxValueBytes + 1), 'a') + " Huge\n";
    struct Case {
        const char* label;
        std::string text;
    } cases[] = {
        {"garbage lines", "hello world\n\x01\x02\x03\nint\nint 12\nint x Width\nbin zz Fullscreen\n"},
        {"truncated", "int 1024 Good\nbin 0"},
        {"wrong kinds", "float 1.0 Width\nbin 0102030405 Fullscreen\nint 99999999999 Width\n"},
        {"absurd sizes", huge + "bin 1 Fullscreen\nbin 123 Odd\n"},
        {"binary junk", std::string("\0\xff\xfe int 5 Width\n\0\0", 19)},
    };
    for (const Case& c : cases) {
        // The leading line break ends a cut-off last line such as "bin 0"; without it the good
        // line would be glued to the damage.
        WriteRaw("Velmora\\Damaged", c.text + "\nint 1024 Good\n");
        SettingsStore store;
        store.SetKey("Velmora\\Damaged");
        store.Open();
        EXPECT_EQ(store.ReadInt("Width", 640), 640) << c.label;
        EXPECT_FALSE(store.ReadBool("Fullscreen", false)) << c.label;
        EXPECT_FALSE(store.Exists("Huge")) << c.label;
        EXPECT_EQ(store.ReadInt("Good"), 1024) << c.label;
        store.Close();
    }
}

TEST_F(SettingsStoreTest, RangedFloatsOutsideTheirRangeReadAsTheFallback)
{
    // Both ends of the range count as inside: 1.0 reads as 1.0, but 1.0001 gives the fallback 0.5.
    const struct {
        float stored;
        float read;
    } cases[] = {
        {0.0f, 0.0f}, {1.0f, 1.0f}, {0.3f, 0.3f},
        {std::numeric_limits<float>::quiet_NaN(), 0.5f}, {std::numeric_limits<float>::infinity(), 0.5f},
        {-std::numeric_limits<float>::infinity(), 0.5f}, {1.0001f, 0.5f}, {-0.1f, 0.5f},
    };
    SettingsStore store;
    store.SetKey("Quorbit\\Ranges");
    store.Open();
    for (const auto& c : cases) {
        store.WriteFloat("Value", c.stored);
        EXPECT_EQ(store.ReadFloatInRange("Value", 0.5f, 0.0f, 1.0f), c.read) << c.stored;
    }
    store.WriteInt("Value", 1);  // another kind
    EXPECT_EQ(store.ReadFloatInRange("Value", 0.5f, 0.0f, 1.0f), 0.5f);
    store.Close();
}

TEST_F(SettingsStoreTest, NothingIsReadOrWrittenOutsideOpenAndClose)
{
    SettingsStore store;
    store.SetKey("Velmora\\Closed");
    // This write comes before Open and must be lost: no file appears, and Width is still absent
    // once the store is open.
    store.WriteInt("Width", 5);
    EXPECT_FALSE(fs::exists(store.FilePath()));
    store.Open();
    EXPECT_FALSE(store.Exists("Width"));
    store.WriteInt("Width", 6);
    store.Close();
    // After Close the store answers as if empty, although the file holds 6; the next Open brings
    // the value back.
    EXPECT_FALSE(store.Exists("Width"));
    EXPECT_EQ(store.ReadInt("Width", -1), -1);
    store.Open();
    EXPECT_EQ(store.ReadInt("Width"), 6);
    store.Close();
    // The save went through a temporary file: only the settings file remains.
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(fs::path(store.FilePath()).parent_path())) {
        ++entries;
    }
    EXPECT_EQ(entries, 1);
}

}  // namespace
