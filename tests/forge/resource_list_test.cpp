// The game's resource list holds the loading queue as counted by kind, and
// the candidate file names follow the game's lookup rules.
#include "game/resource_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

namespace {

// Works on its own copy of the text. The lambda takes unsigned char because passing a negative
// char to std::tolower is undefined.
std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

TEST(ResourceList, QueueCountsByKind)
{
    std::map<ResourceKind, int> entries;
    std::set<std::string> meshNames;
    for (const ResourceEntry& entry : GameResourceList()) {
        ++entries[entry.kind];
        if (entry.kind == ResourceKind::Mesh) {
            // Names that differ only in letter case count as one mesh.
            meshNames.insert(Lower(entry.name));
        }
    }
    // Looking up a kind that never occurred inserts a zero, so a missing kind fails as 0 against
    // the expected count.
    EXPECT_EQ(entries[ResourceKind::Sprite], 91);
    EXPECT_EQ(entries[ResourceKind::Font], 8);
    EXPECT_EQ(entries[ResourceKind::Texture], 49);
    // 25 different names against 61 entries leaves 36 repeats, which is 9 more for each of the
    // four hamster meshes.
    EXPECT_EQ(meshNames.size(), 25u);
    EXPECT_EQ(entries[ResourceKind::Mesh], 61);  // the four hamster meshes are loaded once per skin
    EXPECT_EQ(entries[ResourceKind::WorldMesh], 7);
    EXPECT_EQ(entries[ResourceKind::WorldMeshCopy], 4);
    EXPECT_EQ(entries[ResourceKind::Sound], 61);
}

TEST(ResourceList, QueueOrderAndParameters)
{
    const auto list = GameResourceList();
    // Fatal because front() and back() on an empty list are undefined.
    ASSERT_FALSE(list.empty());
    EXPECT_STREQ(list.front().name, "titletext-left.png");
    EXPECT_STREQ(list.back().name, "gotext.png");
    // Every copy follows the world it copies; sounds carry their voice counts.
    std::set<std::string> loadedWorlds;
    for (const ResourceEntry& entry : list) {
        if (entry.kind == ResourceKind::WorldMesh) {
            loadedWorlds.insert(entry.name);
        }
        if (entry.kind == ResourceKind::WorldMeshCopy) {
            // Worlds are collected in the same pass, so a copy placed ahead of its world fails
            // even if that world comes later. The names must match exactly, letter case included.
            EXPECT_TRUE(loadedWorlds.count(entry.name)) << entry.name;
        }
        if (entry.kind == ResourceKind::Sound) {
            EXPECT_GE(entry.parameter, 1) << entry.name;
        }
        if (std::string(entry.name) == "sounds\\NeonFlicker") {
            EXPECT_EQ(entry.parameter, 50);
        }
    }
}

// Compares names in lower case, so the same file listed in two spellings counts as a duplicate.
TEST(ResourceList, EveryLoadedFileNamesEachFileOnce)
{
    std::set<std::string> seen;
    for (const LoadedFile& file : EveryLoadedFile()) {
        EXPECT_TRUE(seen.insert(Lower(file.name)).second) << file.name;
    }
    // The set holds lower-case names, so the names looked up here must be written in lower case
    // too.
    EXPECT_TRUE(seen.count("textures\\party_ham10.png"));
    EXPECT_TRUE(seen.count("levels\\levelimpossible"));
}

TEST(ResourceList, CandidatesFollowTheLookupRules)
{
    struct Case {
        LoadedFile file;
        std::vector<std::string> expected;
    };
    // Expected names are in lookup order. A bare picture name is tried under textures first and
    // then as given, while one that already has its directory is tried only once.
    const Case cases[] = {
        {{FileKind::Picture, "goal.png"}, {"textures\\goal.png", "goal.png"}},
        {{FileKind::Picture, "textures\\title.png"}, {"textures\\title.png"}},
        {{FileKind::Font, "fonts\\myriadpro35bold"}, {"fonts\\myriadpro35bold\\font.description"}},
        {{FileKind::Mesh, "Meshes\\Sphere"}, {"Meshes\\Sphere.mesh", "Meshes\\Sphere.ase"}},
        {{FileKind::WorldMesh, "levels\\level1"}, {"levels\\level1.meshworld", "levels\\level1.ase"}},
        {{FileKind::Sound, "sounds\\roll"}, {"sounds\\roll.ogg", "sounds\\roll.wav"}},
        {{FileKind::Plain, "jukebox.xml"}, {"jukebox.xml"}},
    };
    for (const Case& c : cases) {
        // Vector equality also compares order, so swapping .ogg and .wav would fail even with the
        // same names.
        EXPECT_EQ(FileCandidates(c.file), c.expected) << c.file.name;
    }
}

}  // namespace
