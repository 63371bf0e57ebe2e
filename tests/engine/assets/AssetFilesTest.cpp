// AssetFilesTest.cpp: asset paths never leave the assets folder; memory files stand in for disk files.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/assets/AssetFiles.hpp"
#include "engine/assets/JsonPosition.hpp"
#include "engine/assets/SceneLoader.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "tests/engine/assets/LoaderTestSupport.hpp"

namespace enginetest {
namespace {

using engine::AssetFiles;

// Files kept in the source tree. The tests here only read them; a case that needs other contents
// lays a memory file over the disk one.
const std::filesystem::path dataFolder = std::filesystem::path(SIXREALMS_SOURCE_DIR) / "tests/engine/assets/data";

struct PathCase {
    const char* path;
    const char* problem;  // nullptr: accepted
};

TEST(AssetFilesTest, PathsThatCouldLeaveTheAssetsFolderAreRefused) {
    // checkPath is static and sees no folder, so it judges the text alone and accepts files that
    // need not exist. Only a whole ".." part counts, so "..hidden" passes, while "prefabs/.." is
    // refused although it would lead back to the assets folder itself.
    const std::vector<PathCase> cases{
        {"prefabs/Wall.json", nullptr},
        {"scenes/Levels/Forest_01.json", nullptr},
        {"..hidden/ok.json", nullptr},
        {"", "is empty"},
        {"/etc/hostname", "is absolute"},
        {"../outside.json", "reaches outside the assets folder"},
        {"prefabs/../../outside.json", "reaches outside the assets folder"},
        {"prefabs/..", "reaches outside the assets folder"},
        {"prefabs/./Wall.json", "has a \".\" part"},
        {"prefabs//Wall.json", "has an empty part"},
        {"prefabs/", "has an empty part"},
        {"prefabs\\Wall.json", "uses '\\'"},
        {"C:/Wall.json", "names a drive"},
    };
    for (const PathCase& c : cases) {
        const auto problem = AssetFiles::checkPath(c.path);
        if (!c.problem) {
            EXPECT_EQ(problem, std::nullopt) << c.path;
        } else {
            ASSERT_TRUE(problem.has_value()) << c.path;
            EXPECT_NE(problem->find(c.problem), std::string::npos) << c.path << ": " << *problem;
        }
    }
}

TEST(AssetFilesTest, ABadPathIsRefusedEvenWhenTheFileExistsOnDisk) {
    // The root is the scenes subfolder, which makes ../build-list.json a real file one level up.
    // The refusal therefore rests on the path and not on a failed lookup.
    const AssetFiles files(dataFolder / "scenes");
    std::string text;
    EXPECT_EQ(files.read("../build-list.json", text), "asset path reaches outside the assets folder (\"..\")");
    EXPECT_TRUE(text.empty());
    EXPECT_FALSE(files.exists("../build-list.json"));
}

TEST(AssetFilesTest, MemoryFilesTakeThePlaceOfDiskFiles) {
    AssetFiles files(dataFolder);
    std::string text;
    ASSERT_EQ(files.read("prefabs/Crate.json", text), std::nullopt);
    EXPECT_NE(text.find("\"Crate\""), std::string::npos);
    // Same path as the disk file just read, so the next read shows which of the two wins. Nothing
    // on disk changes.
    files.addFile("prefabs/Crate.json", R"({"name": "Barrel"})");
    ASSERT_EQ(files.read("prefabs/Crate.json", text), std::nullopt);
    EXPECT_EQ(text, R"({"name": "Barrel"})");
    // Removing the memory file uncovers the disk file again; it does not mark the path as missing.
    files.removeFile("prefabs/Crate.json");
    ASSERT_EQ(files.read("prefabs/Crate.json", text), std::nullopt);
    EXPECT_NE(text.find("\"Crate\""), std::string::npos);
    EXPECT_EQ(files.read("prefabs/Nothing.json", text), "no such file");
    EXPECT_EQ(files.read("prefabs", text), "not a regular file");
}

TEST(AssetFilesTest, TheStartOfAFileIsReadWithoutTheRest) {
    AssetFiles files(dataFolder);
    files.addFile("memory/short.bin", "abc");
    std::string whole;
    ASSERT_EQ(files.read("prefabs/Crate.json", whole), std::nullopt);
    struct StartCase {
        const char* path;
        std::size_t count;
        std::optional<std::string> bytes;  // nothing: refused with `problem`
        const char* problem;
    };
    // A count beyond the end is no error and gives what there is: asking for 24 bytes of "abc"
    // gives 3. Disk and memory files follow the same rule.
    const std::vector<StartCase> cases{
        {"prefabs/Crate.json", 5, whole.substr(0, 5), nullptr},
        {"prefabs/Crate.json", whole.size() + 100, whole, nullptr},
        {"memory/short.bin", 2, "ab", nullptr},
        {"memory/short.bin", 24, "abc", nullptr},
        {"prefabs/Nothing.json", 24, std::nullopt, "no such file"},
        {"prefabs", 24, std::nullopt, "not a regular file"},
        {"../build-list.json", 24, std::nullopt, "asset path reaches outside the assets folder (\"..\")"},
    };
    for (const StartCase& c : cases) {
        // A marker value, so a refused call can be seen to leave the caller's string alone,
        // neither filled nor cleared.
        std::string bytes = "untouched";
        const auto problem = files.readStart(c.path, c.count, bytes);
        if (c.bytes) {
            EXPECT_EQ(problem, std::nullopt) << c.path;
            EXPECT_EQ(bytes, *c.bytes) << c.path << " " << c.count;
        } else {
            EXPECT_EQ(problem, c.problem) << c.path;
            EXPECT_EQ(bytes, "untouched") << c.path;
        }
    }
}

// Only the last dot of the file name counts, so Village.scene.json keeps ".scene". A name that
// starts with its only dot has no extension and comes back whole.
TEST(AssetFilesTest, StemDropsTheFolderAndTheLastExtension) {
    EXPECT_EQ(AssetFiles::stem("scenes/LevelForest_01_Scene.json"), "LevelForest_01_Scene");
    EXPECT_EQ(AssetFiles::stem("Village.scene.json"), "Village.scene");
    EXPECT_EQ(AssetFiles::stem("scenes/.json"), ".json");
    EXPECT_EQ(AssetFiles::stem("scenes/Plain"), "Plain");
}

TEST(JsonPositionTest, ColumnsCountCharactersAndLinesStartAtOne) {
    const std::string text = "{\n  \"é\": x";
    EXPECT_EQ(engine::JsonPosition::atOffset(text, 0).label(), "1:1");
    EXPECT_EQ(engine::JsonPosition::atOffset(text, 2).label(), "2:1");
    EXPECT_EQ(engine::JsonPosition::atOffset(text, text.size() - 1).label(), "2:8");  // 'é' is two bytes, one column
    // An offset past the end is held at the end of the text, one column after the x.
    EXPECT_EQ(engine::JsonPosition::atOffset(text, text.size() + 10).label(), "2:9");
}

// Adds nothing to the fixture; it gives these tests a suite name of their own.
struct DiskSceneTest : LoaderFixture {};

TEST_F(DiskSceneTest, ASceneOnDiskLoadsThroughTheBuildListThere) {
    // Replaces the in-memory loader made in SetUp. The world must be given the new one as well,
    // because load goes through the world and not through this member.
    loader = std::make_shared<engine::SceneLoader>(AssetFiles(dataFolder));
    world.setSceneSource(loader);
    EXPECT_EQ(loader->buildList(), (std::vector<std::string>{"scenes/Storeroom.json"}));
    ASSERT_TRUE(load("Storeroom")) << error;
    const engine::GameObject* items = root("Items");
    ASSERT_NE(items, nullptr);
    // Stops the test here if the count is wrong, since the lines below reach for the child at
    // index 2.
    ASSERT_EQ(items->childCount(), 3u);
    EXPECT_EQ(items->child(2)->name(), "Crate");
    EXPECT_EQ(items->child(2)->tag(), "Movable");
    EXPECT_EQ(items->child(2)->position(), engine::Vector3(1, 0, 0));
    const auto* collider = items->child(2)->getComponent<engine::BoxCollider>();
    ASSERT_NE(collider, nullptr);
    EXPECT_EQ(collider->size(), engine::Vector2(0.9f, 0.9f));
}

}  // namespace
}  // namespace enginetest
