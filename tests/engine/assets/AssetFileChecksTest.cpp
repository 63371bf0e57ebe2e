// AssetFileChecksTest.cpp: every file read from data is a regular file inside the assets folder, within its size
// limit; clips named by a scene are checked when it loads, and refused clips never reach the sound back end.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/EngineComponents.hpp"
#include "engine/assets/AssetFiles.hpp"
#include "engine/assets/SceneLoader.hpp"
#include "engine/audio/AudioBackend.hpp"
#include "engine/core/Log.hpp"
#include "engine/headless/HeadlessRunner.hpp"
#include "engine/scene/World.hpp"

namespace enginetest {
namespace {

namespace fs = std::filesystem;
using engine::AssetFiles;

/// A scratch assets folder on disk, with a pipe, a folder and files of the sizes a case needs.
struct AssetFolder {
    // The root of the scratch area, which the destructor removes. Only its assets subfolder is
    // handed to the engine, so a test can put files beside that folder and still have them cleaned
    // up.
    fs::path folder;
    fs::path assets;

    // Registers the engine's components, then names the folder after the running test and the
    // process id, so tests run at the same time in separate processes do not share one.
    AssetFolder() {
        engine::registerEngineComponents();
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        folder = fs::temp_directory_path() / ("sixrealms-asset-checks-" + std::string(test->name()) + "-" +
                                             std::to_string(::getpid()));
        // A folder left over under the same name would still hold the pipe, and mkfifo fails when
        // its path already exists.
        fs::remove_all(folder);
        assets = folder / "assets";
        // A folder with a sound file's name, so a check that went by the extension would let it
        // through. The call also makes the music folder that the pipe below needs.
        fs::create_directories(assets / "music" / "folder.wav");
        fs::create_directories(assets / "scenes");
        write("music/loop.wav", "RIFF....WAVE");
        write("build-list.json", R"({"scenes": ["scenes/Music.json"]})");
        // Nothing ever writes to this pipe. Opening it for reading in the ordinary blocking way
        // would wait for a writer, so code that opened first and looked at the type later would
        // hang the test.
        EXPECT_EQ(::mkfifo((assets / "music/pipe.wav").c_str(), 0600), 0);
    }
    ~AssetFolder() { fs::remove_all(folder); }

    // Makes any missing parent folders first. The stream is a temporary, so the file is flushed
    // and closed when the statement ends and can be read straight away.
    void write(const std::string& path, const std::string& text) const {
        fs::create_directories((assets / path).parent_path());
        std::ofstream(assets / path, std::ios::binary) << text;
    }
    // Overwrites the same scene file on each call. The clip is pasted into the JSON unescaped, so
    // it must hold no quote or backslash; playOnAwake makes loading the scene enough to ask for
    // the clip.
    void writeMusicScene(const std::string& clip) const {
        write("scenes/Music.json", R"({"scene": "Music", "objects": [{"name": "MusicPlayer", "components":
            {"AudioSource": {"clip": ")" + clip + R"(", "loop": true, "playOnAwake": true}}}]})");
    }
};

struct Refusal {
    const char* path;
    // Part of the expected message, looked for with find, so a case need not spell out the whole
    // text.
    const char* problem;  // nullptr: read
};

TEST(AssetFileChecksTest, OnlyRegularFilesWithinTheLimitAreReadAndAPipeIsRefusedWithoutWaiting) {
    const AssetFolder disk;
    disk.write("settings/big.json", std::string(64, 'x'));
    disk.write("settings/small.json", std::string(8, 'x'));
    const AssetFiles files(disk.assets);
    constexpr std::size_t limit = 32;
    // The last two are refused for their path text, though such files may well exist. The case
    // before them uses a regular file as if it were a folder, which has to read as a missing file.
    const std::vector<Refusal> cases{
        {"settings/small.json", nullptr},
        {"music/pipe.wav", "not a regular file"},
        {"music/folder.wav", "not a regular file"},
        {"settings/big.json", "bigger than 32 bytes"},
        {"settings/none.json", "no such file"},
        {"settings/small.json/inside", "no such file"},
        {"/dev/zero", "asset path is absolute"},
        {"../../../../etc/passwd", "asset path reaches outside the assets folder"},
    };
    for (const Refusal& c : cases) {
        std::string text;
        const auto read = files.read(c.path, text, limit);
        const auto checked = files.check(c.path, limit);
        if (!c.problem) {
            EXPECT_EQ(read, std::nullopt) << c.path;
            EXPECT_EQ(checked, std::nullopt) << c.path;
            EXPECT_EQ(text, std::string(8, 'x'));
            continue;
        }
        ASSERT_TRUE(read.has_value()) << c.path;
        EXPECT_NE(read->find(c.problem), std::string::npos) << c.path << ": " << *read;
        // The check must give the very message the read gives, so that checking a file ahead of
        // time predicts what reading it would do.
        EXPECT_EQ(checked, read) << c.path;
        EXPECT_TRUE(text.empty()) << c.path;
        // exists takes no limit, so the 64-byte file exists although reading it with a limit of 32
        // fails. The other refused paths, the pipe and the folder among them, count as not
        // existing.
        const bool tooBig = std::string(c.problem).starts_with("bigger");
        EXPECT_EQ(files.exists(c.path), tooBig) << c.path << " exists, whatever its size";
    }
    std::string header;
    EXPECT_EQ(files.readStart("music/pipe.wav", 8, header), "not a regular file");
}

TEST(AssetFileChecksTest, AHeadlessRunRefusesASceneWhoseClipCannotBePlayed) {
    const AssetFolder disk;
    const std::vector<Refusal> cases{
        {"music/loop.wav", nullptr},
        {"../../../../etc/passwd", "reaches outside the assets folder"},
        {"/etc/passwd", "is absolute"},
        {"/dev/zero", "is absolute"},
        {"music/pipe.wav", "not a regular file"},
        {"music/folder.wav", "not a regular file"},
        {"music/missing.wav", "no such file"},
    };
    for (const Refusal& c : cases) {
        disk.writeMusicScene(c.path);
        // The data folder sits beside the assets in the scratch area, so whatever a run leaves
        // there goes with it. If parsing did not yield RunOptions, the std::get below throws and
        // the test fails.
        auto parsed = engine::parseCommandLine(
            {"--headless", "--seconds", "0", "--data-dir", (disk.folder / "data").string()}, disk.assets);
        std::ostringstream out;
        std::ostringstream err;
        engine::LogCapture quiet;
        const int status = engine::runHeadless(std::get<engine::RunOptions>(parsed), out, err);
        if (!c.problem) {
            EXPECT_EQ(status, engine::exitSuccess) << err.str();
            continue;
        }
        EXPECT_EQ(status, engine::exitBadInput) << c.path;
        // The message must lead a designer from the scene file to the object, component, field and
        // value. For the pipe it ends with "clip": "music/pipe.wav": and the reason follows.
        const std::string expected = "scenes/Music.json: object \"MusicPlayer\", component \"AudioSource\", field "
                                     "\"clip\": \"" + std::string(c.path) + "\": ";
        EXPECT_NE(err.str().find(expected), std::string::npos) << err.str();
        EXPECT_NE(err.str().find(c.problem), std::string::npos) << err.str();
    }
}

/// Counts what the sources ask to play.
class CountingBackend : public engine::AudioBackend {
public:
    // The counter belongs to the test, because the back end itself is given away to install. It
    // must outlive the back end, which keeps only a reference.
    explicit CountingBackend(int& plays) : plays_(plays) {}
    // The raised count doubles as the voice id, so the first is 1. Ids repeat once a test resets
    // the count, which does no harm here as the other methods ignore them.
    engine::VoiceId play(const std::string&, bool, float) override { return static_cast<engine::VoiceId>(++plays_); }
    void stop(engine::VoiceId) override {}
    void setVolume(engine::VoiceId, float) override {}
    bool playing(engine::VoiceId) const override { return true; }

private:
    int& plays_;
};

TEST(AssetFileChecksTest, AWindowShowsTheSceneButARefusedClipNeverReachesTheSoundDevice) {
    const AssetFolder disk;
    int plays = 0;
    auto previous = engine::AudioBackend::install(std::make_unique<CountingBackend>(plays));
    for (const char* clip : {"music/pipe.wav", "../../../../etc/passwd", "music/loop.wav"}) {
        disk.writeMusicScene(clip);
        plays = 0;
        engine::LogCapture log;
        engine::World world;
        auto loader = std::make_shared<engine::SceneLoader>(AssetFiles(disk.assets));
        // With this check on, the scene itself would be refused, as in the headless run. Off, all
        // three scenes load, and the refusal has to come from the AudioSource when it tries to
        // play.
        loader->setChecksNamedAssets(false);
        world.setSceneSource(loader);
        ASSERT_TRUE(world.loadSceneNow("Music")) << clip;
        const bool good = std::string(clip) == "music/loop.wav";
        // The count is reset on each pass, so the good clip gives exactly one play, from
        // playOnAwake, and a refused one gives none.
        EXPECT_EQ(plays, good ? 1 : 0) << clip;
        EXPECT_EQ(log.contains("AudioSource on \"MusicPlayer\": cannot play the clip \"" + std::string(clip) + "\"",
                               engine::LogLevel::Error),
                  !good)
            << clip;
    }
    // Puts the earlier back end in place again while plays still exists, since the counting one
    // refers to that local.
    engine::AudioBackend::install(std::move(previous));
}

TEST(AssetFileChecksTest, SymbolicLinksOutOfTheAssetsFolderAreRefusedAndThoseWithinItFollowed) {
    const AssetFolder disk;
    // Beside the assets folder and filled with real, readable files, so a refusal can only come
    // from where a link leads and not from a missing target.
    const fs::path outside = disk.folder / "outside";
    fs::create_directories(outside / "prefabs");
    std::ofstream(outside / "secret.json") << R"({"name": "Secret"})";
    std::ofstream(outside / "prefabs/Wall.json") << R"({"name": "Wall"})";
    disk.write("prefabs/Wall.json", R"({"name": "Wall"})");
    fs::create_symlink(outside / "secret.json", disk.assets / "prefabs/Secret.json");
    // A relative target is resolved from the link's own folder, so this one leads to
    // prefabs/Wall.json inside the assets.
    fs::create_symlink("Wall.json", disk.assets / "prefabs/Alias.json");
    fs::create_symlink("/dev/zero", disk.assets / "music/zero.wav");
    // Here the link is a folder in the middle of the path: elsewhere/Wall.json ends in a regular
    // file, so looking at the last part alone would miss it.
    fs::create_symlink(outside / "prefabs", disk.assets / "elsewhere");
    // The target does not exist yet, which a symbolic link allows. Once the second is made, the
    // two point at each other and neither ever resolves.
    fs::create_symlink("loop-b", disk.assets / "loop-a");
    fs::create_symlink("loop-a", disk.assets / "loop-b");
    const AssetFiles files(disk.assets);
    const std::vector<Refusal> cases{
        {"prefabs/Alias.json", nullptr},
        {"prefabs/Secret.json", "leads outside the assets folder through a symbolic link"},
        {"elsewhere/Wall.json", "leads outside the assets folder through a symbolic link"},
        {"music/zero.wav", "leads outside the assets folder through a symbolic link"},
        {"loop-a", "loop"},
    };
    for (const Refusal& c : cases) {
        std::string text;
        const auto read = files.read(c.path, text);
        // The three ways to reach a file must agree, message for message, on accepted and refused
        // links alike.
        EXPECT_EQ(files.check(c.path), read) << c.path;
        std::string start;
        EXPECT_EQ(files.readStart(c.path, 1, start), read) << c.path;
        if (!c.problem) {
            EXPECT_EQ(read, std::nullopt) << c.path;
            EXPECT_EQ(text, R"({"name": "Wall"})");
            continue;
        }
        ASSERT_TRUE(read.has_value()) << c.path;
        EXPECT_NE(read->find(c.problem), std::string::npos) << c.path << ": " << *read;
        EXPECT_TRUE(text.empty() && start.empty()) << c.path << ": nothing of the file is read";
    }

    // A scene made of them: the link is refused with the prefab's path, and nothing of the file outside shows.
    disk.write("build-list.json", R"({"scenes": ["scenes/Linked.json"]})");
    disk.write("scenes/Linked.json", R"({"scene": "Linked", "objects": [{"prefab": "prefabs/Secret.json"}]})");
    engine::World world;
    world.setSceneSource(std::make_shared<engine::SceneLoader>(AssetFiles(disk.assets)));
    engine::LogCapture quiet;
    std::string error;
    EXPECT_FALSE(world.loadSceneNow("Linked", &error));
    EXPECT_NE(error.find("prefabs/Secret.json"), std::string::npos) << error;
    EXPECT_NE(error.find("leads outside the assets folder"), std::string::npos) << error;
    // The closing quote matters: the file's text holds Secret followed by a quote, while the path
    // prefabs/Secret.json, which the error must name, has a dot there.
    EXPECT_EQ(error.find("Secret\""), std::string::npos) << error;
}

}  // namespace
}  // namespace enginetest
