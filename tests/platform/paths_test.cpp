#include "platform/paths.h"

#include <chrono>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "support/test_dir.h"

namespace fs = std::filesystem;

namespace {

void Touch(const fs::path& path)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path) << "x";
}

class PathsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        content = dir.Path() / "content";
        user = dir.Path() / "user";
        cache = dir.Path() / "cache";
        fs::create_directories(content);
        fs::create_directories(user);
        saved = platform::GetRoots();
        platform::SetRoots({content.string(), user.string(), cache.string(), (dir.Path() / "config").string()});
    }
    void TearDown() override { platform::SetRoots(saved); }

    TestDir dir;
    fs::path content, user, cache;
    platform::Roots saved;
};

TEST_F(PathsTest, ResolveReadMatchesEveryComponentWithoutCase)
{
    Touch(content / "Meshes" / "sphere.MESH");
    Touch(content / "levels" / "Level1.ase");
    struct Case {
        const char* gameName;
        fs::path expected;   // empty: not found
    } cases[] = {
        {"Meshes\\Sphere.mesh", content / "Meshes" / "sphere.MESH"},
        {"MESHES/SPHERE.MESH", content / "Meshes" / "sphere.MESH"},
        {"\\meshes\\\\sphere.mesh", content / "Meshes" / "sphere.MESH"},
        {"Levels\\level1.ase", content / "levels" / "Level1.ase"},
        {"Meshes", content / "Meshes"},
        {"Meshes\\.\\Sphere.mesh", content / "Meshes" / "sphere.MESH"},
        {"Meshes\\Cube.mesh", {}},
        {"Meshes\\..\\Meshes\\Sphere.mesh", {}},
        {"..\\content\\Meshes\\Sphere.mesh", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::ResolveRead(c.gameName), c.expected.empty() ? "" : c.expected.string()) << c.gameName;
    }
}

// Folders are listed once and the listing kept; a folder whose contents change (its modification time
// moves) or anything this module creates is listed again, so a new file is found in any spelling.
TEST_F(PathsTest, FolderListingsFollowChanges)
{
    Touch(content / "textures" / "Old.png");
    EXPECT_EQ(platform::ResolveRead("textures\\old.PNG"), (content / "textures" / "Old.png").string());
    EXPECT_EQ(platform::ResolveRead("textures\\new.png"), "");
    Touch(content / "textures" / "NEW.png");
    // Pin the folder's time to a later one: a file made within the same clock tick as the listing
    // would otherwise leave it unchanged, which the test must not depend on.
    const fs::path folder = content / "textures";
    fs::last_write_time(folder, fs::last_write_time(folder) + std::chrono::seconds(2));
    EXPECT_EQ(platform::ResolveRead("textures\\new.png"), (content / "textures" / "NEW.png").string());

    Touch(user / "other.txt");
    EXPECT_EQ(platform::ResolveRead("DATA\\Scores.cfg"), "");   // lists the user root
    const fs::file_time_type listed = fs::last_write_time(user);
    const std::string written = platform::ResolveWrite("DATA\\Scores.cfg");
    Touch(written);
    fs::last_write_time(user, listed);   // the user root's time as when it was listed: only the write tells
    EXPECT_EQ(platform::ResolveRead("data\\scores.CFG"), written);
}

TEST_F(PathsTest, UserRootWinsOverContentRoot)
{
    Touch(content / "DATA" / "HS.CFG");
    EXPECT_EQ(platform::ResolveRead("DATA\\HS.CFG"), (content / "DATA" / "HS.CFG").string());
    Touch(user / "data" / "hs.cfg");
    EXPECT_EQ(platform::ResolveRead("DATA\\HS.CFG"), (user / "data" / "hs.cfg").string());
}

TEST_F(PathsTest, ResolveWriteReusesExistingSpellingAndCreatesParents)
{
    // Two spellings of one save file must land on the same disk file.
    std::string first = platform::ResolveWrite("DATA\\TOURNAMENT.SAV");
    EXPECT_EQ(first, (user / "DATA" / "TOURNAMENT.SAV").string());
    EXPECT_TRUE(fs::is_directory(user / "DATA"));
    Touch(first);
    EXPECT_EQ(platform::ResolveWrite("Data\\tournament.sav"), first);

    std::string cached = platform::ResolveCacheWrite("Meshes\\Sphere.cached");
    EXPECT_EQ(cached, (cache / "Meshes" / "Sphere.cached").string());
    EXPECT_TRUE(fs::is_directory(cache / "Meshes"));

    EXPECT_EQ(platform::ResolveWrite("DATA\\..\\..\\escape.txt"), "");
    EXPECT_FALSE(fs::exists(dir.Path() / "escape.txt"));
}

TEST_F(PathsTest, ResolveUnderUsesOnlyTheGivenDirectory)
{
    Touch(content / "fonts" / "Arial16" / "font.description");
    Touch(user / "other.txt");
    EXPECT_EQ(platform::ResolveUnder((content / "fonts").string(), "arial16\\FONT.DESCRIPTION"),
              (content / "fonts" / "Arial16" / "font.description").string());
    EXPECT_EQ(platform::ResolveUnder((content / "fonts").string(), "other.txt"), "");
    EXPECT_EQ(platform::ResolveUnder("", "other.txt"), "");
}

TEST(DefaultRootsTest, DataOptionThenEnvironmentAndXdgDirectories)
{
    setenv("QUORBIT_DATA", "/opt/quorbit-data", 1);
    setenv("XDG_DATA_HOME", "/xdg/data", 1);
    setenv("XDG_CACHE_HOME", "relative/ignored", 1);
    setenv("XDG_CONFIG_HOME", "/xdg/config", 1);
    setenv("HOME", "/home/player", 1);
    platform::Roots fromOption = platform::DefaultRoots("/given/data");
    platform::Roots fromVariable = platform::DefaultRoots("");
    unsetenv("QUORBIT_DATA");
    platform::Roots beside = platform::DefaultRoots("");
    EXPECT_EQ(fromOption.content, "/given/data");
    EXPECT_EQ(fromVariable.content, "/opt/quorbit-data");
    EXPECT_EQ(fromVariable.user, "/xdg/data/quorbit");
    EXPECT_EQ(fromVariable.cache, "/home/player/.cache/quorbit");
    EXPECT_EQ(fromVariable.config, "/xdg/config/quorbit");
    // Neither data/ nor ../share/quorbit exists beside the test binary.
    EXPECT_EQ(beside.content, (fs::path(platform::ExecutableDirectory()) / "data").string());
    unsetenv("XDG_DATA_HOME");
    unsetenv("XDG_CACHE_HOME");
    unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
