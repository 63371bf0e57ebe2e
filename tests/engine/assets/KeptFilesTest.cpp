// KeptFilesTest.cpp: files remembered between reads, and scenes kept parsed between loads, never hide a change.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/assets/AssetFiles.hpp"
#include "engine/assets/SceneLoader.hpp"
#include "tests/engine/assets/LoaderTestSupport.hpp"

namespace enginetest {
namespace {

namespace fs = std::filesystem;
using engine::AssetFiles;

/// An assets folder of the test's own on disk; files it writes are remembered at once.
struct KeptFilesTest : LoaderFixture {
    fs::path folder = fs::temp_directory_path() / ("sixrealms-kept-" + std::to_string(::getpid()));
    bool remembered = AssetFiles::rememberRecentFilesForTests(true);

    KeptFilesTest() { fs::create_directories(folder / "scenes"); }
    ~KeptFilesTest() override {
        AssetFiles::rememberRecentFilesForTests(remembered);
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    void write(const std::string& path, const std::string& text) const {
        std::ofstream(folder / path, std::ios::binary | std::ios::trunc) << text;
    }
    std::string read(const AssetFiles& files, const std::string& path) const {
        std::string text;
        if (auto problem = files.read(path, text)) return "error: " + *problem;
        return text;
    }
};

TEST_F(KeptFilesTest, AFileChangedOnDiskIsReadAgainHoweverLittleItsStampMoved) {
    const AssetFiles files(folder);
    write("a.txt", "first");
    ASSERT_EQ(read(files, "a.txt"), "first");
    ASSERT_EQ(read(files, "a.txt"), "first");  // remembered

    // Rewritten in place with the same size and its modification time put back: its change time moved.
    const auto modified = fs::last_write_time(folder / "a.txt");
    write("a.txt", "again");
    fs::last_write_time(folder / "a.txt", modified);
    EXPECT_EQ(read(files, "a.txt"), "again");

    // Replaced by another file of the same size and time: another inode.
    write("b.txt", "third");
    fs::last_write_time(folder / "b.txt", modified);
    fs::rename(folder / "b.txt", folder / "a.txt");
    EXPECT_EQ(read(files, "a.txt"), "third");

    // Gone, or made too big for the reader: the remembered text is not handed out.
    EXPECT_EQ(read(AssetFiles(folder), "a.txt"), "third");
    std::string text;
    EXPECT_EQ(files.read("a.txt", text, 3), std::optional<std::string>("bigger than 3 bytes"));
    fs::remove(folder / "a.txt");
    EXPECT_EQ(read(files, "a.txt"), "error: no such file");
    EXPECT_EQ(files.check("a.txt"), std::optional<std::string>("no such file"));
}

TEST_F(KeptFilesTest, ASceneEditedOnDiskBetweenTwoLoadsBuildsAsEdited) {
    write("build-list.json", R"({"scenes": ["scenes/Room.json"]})");
    const auto scene = [](const char* name) {
        return std::string(R"({"scene": "Room", "objects": [{"name": ")") + name + R"("}]})";
    };
    write("scenes/Room.json", scene("Chair"));
    loader = std::make_shared<engine::SceneLoader>(AssetFiles(folder));
    world.setSceneSource(loader);
    ASSERT_TRUE(load("Room")) << error;
    ASSERT_TRUE(load("Room")) << error;  // built again from the scene kept parsed
    EXPECT_NE(root("Chair"), nullptr);
    write("scenes/Room.json", scene("Table"));
    ASSERT_TRUE(load("Room")) << error;
    EXPECT_EQ(root("Chair"), nullptr);
    EXPECT_NE(root("Table"), nullptr);
}

TEST_F(KeptFilesTest, TheSharedLoaderServesRunAfterRunAndReadsWhatChangedOnDiskAgain) {
    write("build-list.json", R"({"scenes": ["scenes/Room.json"]})");
    fs::create_directories(folder / "prefabs");
    write("prefabs/Seat.json", R"({"name": "Chair"})");
    write("scenes/Room.json", R"({"scene": "Room", "objects": [{"prefab": "prefabs/Seat.json"}]})");
    const std::shared_ptr<engine::SceneLoader> first = engine::SceneLoader::shared(folder);
    const auto loadRoom = [&](const std::shared_ptr<engine::SceneLoader>& source, const char* expected) {
        engine::World fresh;
        fresh.setSceneSource(source);
        std::string failure;
        ASSERT_TRUE(fresh.loadSceneNow("Room", &failure)) << failure;
        ASSERT_EQ(fresh.roots().size(), 1u);
        EXPECT_EQ(fresh.roots().front()->name(), expected);
    };
    loadRoom(first, "Chair");
    loadRoom(engine::SceneLoader::shared(folder), "Chair");
    EXPECT_EQ(engine::SceneLoader::shared(folder), first);  // one loader, run after run

    // A prefab edited between two runs: the next run builds it as edited, from the same loader.
    write("prefabs/Seat.json", R"({"name": "Bench"})");
    const std::shared_ptr<engine::SceneLoader> again = engine::SceneLoader::shared(folder);
    EXPECT_EQ(again, first);
    loadRoom(again, "Bench");

    // The build list edited: the next run reads it again.
    write("build-list.json", R"({"scenes": ["scenes/Room.json", "scenes/Hall.json"]})");
    EXPECT_EQ(engine::SceneLoader::shared(folder)->buildList().size(), 2u);
    fs::remove(folder / "build-list.json");
    EXPECT_TRUE(engine::SceneLoader::shared(folder)->buildList().empty());

    // Another assets folder gets a loader of its own.
    EXPECT_NE(engine::SceneLoader::shared(folder / "scenes"), first);
}

TEST_F(KeptFilesTest, ARunReadsEachFileOnceAndTheNextRunReadsItAgain) {
    write("scenes/Room.json", "first");
    write("big.bin", std::string(32, 'x'));
    AssetFiles files(folder);
    files.startRun();
    EXPECT_EQ(read(files, "scenes/Room.json"), "first");
    EXPECT_FALSE(files.check("big.bin").has_value());

    // Changed, or gone, in the middle of a run: the run goes on with what it found.
    write("scenes/Room.json", "second");
    fs::remove(folder / "big.bin");
    EXPECT_EQ(read(files, "scenes/Room.json"), "first");
    EXPECT_FALSE(files.check("big.bin").has_value());
    // The limits still hold for what the run remembers.
    EXPECT_EQ(files.check("big.bin", 16), "bigger than 16 bytes");
    std::string text;
    EXPECT_EQ(files.read("scenes/Room.json", text, 3), "bigger than 3 bytes");
    // A file the run has not met yet is looked for on disk.
    EXPECT_EQ(read(files, "scenes/Hall.json"), "error: no such file");

    files.startRun();
    EXPECT_EQ(read(files, "scenes/Room.json"), "second");
    EXPECT_EQ(files.check("big.bin"), "no such file");
}

}  // namespace
}  // namespace enginetest
