// LevelSolutionsTest.cpp: every shipped level keeps a solution beside it, and replaying it headless finishes the level.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "Scripts/Extensions/Region.hpp"
#include "Scripts/GameComponents.hpp"
#include "Scripts/Scenes/LevelProgressionX.hpp"
#include "engine/EngineComponents.hpp"
#include "engine/assets/AssetFiles.hpp"
#include "engine/assets/SceneLoader.hpp"
#include "engine/core/Log.hpp"
#include "engine/headless/HeadlessRunner.hpp"
#include "engine/prefs/PreferenceStore.hpp"
#include "engine/scene/EnumNames.hpp"

namespace sixrealmstest {
namespace {

namespace fs = std::filesystem;
using LP = sixrealms::LevelProgressionX;
using sixrealms::Region;

/// Far longer than any hand-written solution plus the closing transition; a level that has not finished by then
/// never will.
constexpr double replaySeconds = 20.0;
// The underscore matters: LevelForest_01_Scene ends this way, but VillageScene and
// LevelsForestScene do not, so the build list can be filtered by this suffix alone.
constexpr std::string_view levelSceneSuffix = "_Scene";
constexpr std::string_view solutionExtension = ".solution";
constexpr std::string_view levelPrefix = "Level";

bool endsWith(std::string_view text, std::string_view suffix) {
    // The length is compared first because the subtraction is unsigned: for a text shorter than
    // the suffix it would wrap round and substr would throw.
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// The paths are relative to the assets folder, as in scenes/LevelForest_01_Scene.json.
std::vector<std::string> buildList(const fs::path& assets) {
    const engine::SceneLoader loader{engine::AssetFiles{assets}};
    return loader.buildList();
}

std::vector<std::string> sceneNames(const std::vector<std::string>& paths) {
    std::vector<std::string> names;
    // Drops folder and extension: scenes/LevelForest_02_Scene.json becomes LevelForest_02_Scene,
    // the form that the progression functions return.
    for (const std::string& path : paths) names.push_back(fs::path(path).stem().string());
    return names;
}

/// "LevelDesert_07_Scene" is Desert; a name whose region is unknown is an authoring error the caller reports.
std::optional<Region> regionOfLevelScene(std::string_view name) {
    if (name.substr(0, levelPrefix.size()) != levelPrefix) return std::nullopt;
    const std::string_view rest = name.substr(levelPrefix.size());
    // Without an underscore, find gives npos and the whole rest is taken, which then matches no
    // region: LevelsForestScene leaves "sForestScene".
    const std::string_view regionName = rest.substr(0, rest.find('_'));
    for (const auto& [authored, region] : engine::EnumNames<Region>::values) {
        // Parameters is among the enum's names but has no levels, so it counts as unknown here.
        if (authored == regionName && region != Region::Parameters) return region;
    }
    return std::nullopt;
}

// A temporary folder that lives as long as the object. The process id in its name keeps test
// processes running side by side apart; within one process, two live objects need different
// purposes or they would share a folder.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& purpose)
        : path_(fs::temp_directory_path() / ("sixrealms-" + purpose + "-" + std::to_string(::getpid()))) {
        // A folder left behind by an earlier process with the same id would otherwise bring old
        // files into the test.
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~ScratchFolder() {
        std::error_code ignored;
        // The overload with an error code does not throw; an exception leaving a destructor would
        // end the program.
        fs::remove_all(path_, ignored);
    }
    // A copy would delete the folder on its own destruction while the original still uses it.
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

/// Replays the level's solution from a data folder whose frontier is this very level. Empty when the level was
/// finished: the next level stored as the frontier and the next scene loaded (after the last level that is shipped,
/// the region's level selection, as its successor is not in the build yet). Otherwise what went wrong, starting
/// with the scene's name.
std::optional<std::string> replayFailure(const fs::path& assets, const std::string& scenePath,
                                         const std::vector<std::string>& shippedNames) {
    const std::string name = fs::path(scenePath).stem().string();
    const std::optional<Region> region = regionOfLevelScene(name);
    if (!region) return name + ": the name has no region of levels";
    const int sceneLevel = LP::readSceneLevel(name);
    const fs::path solution = assets / fs::path(scenePath).parent_path() / (name + std::string(solutionExtension));
    if (!fs::exists(solution)) return name + ": no solution file " + solution.string();

    const std::int64_t globalLevel = LP::globalLevel(*region, sceneLevel);
    const ScratchFolder data("solution-" + name);
    {
        // The inner scope ends this store before the replay opens the same file.
        engine::PreferenceStore preferences(data.path() / engine::PreferenceStore::fileName);
        preferences.setInt(LP::currentLevelKey, static_cast<int>(globalLevel));
        if (!preferences.save()) return name + ": could not write the starting preferences";
    }
    engine::RunOptions options;
    options.headless = true;
    options.assets = assets;
    options.scene = name;
    options.input = solution;
    options.seconds = replaySeconds;
    // Sends the final state to the out stream, which is parsed as JSON below.
    options.dump = "-";
    options.dataDir = data.path();
    std::ostringstream out;
    std::ostringstream err;
    engine::LogCapture log;
    const int status = engine::runHeadless(options, out, err);
    if (status != engine::exitSuccess) {
        return name + ": the replay stopped with status " + std::to_string(status) + ": " + err.str();
    }

    const std::string next = LP::nextLevelSceneName(*region, sceneLevel);
    // The list holds the whole build and not only levels, so the village that follows level fifty
    // is found in it too.
    const bool nextShipped = std::find(shippedNames.begin(), shippedNames.end(), next) != shippedNames.end();
    for (const engine::LogCapture::Line& line : log.lines()) {
        // One logged error fails the level even if it was finished, and is reported before the
        // frontier check because it may explain an unfinished level.
        if (line.level == engine::LogLevel::Error) return name + ": the replay logged: " + line.text;
    }

    const engine::PreferenceStore stored(data.path() / engine::PreferenceStore::fileName);
    const int frontier = stored.getInt(LP::currentLevelKey, LP::currentLevelDefault);
    // The replay starts with the frontier at this level, so finishing adds exactly one: Desert 7
    // is global 57 and must leave 58. An unfinished level leaves 57.
    if (frontier != globalLevel + 1) {
        return name + ": the solution does not finish the level: \"CurrentLevel\" is " + std::to_string(frontier) +
               ", not " + std::to_string(globalLevel + 1);
    }
    // With exceptions turned off, bad text gives a discarded value, so the failure can be returned
    // with the level's name. The contains check is also false for JSON that is not an object,
    // which guards the lookup below.
    const nlohmann::json dump = nlohmann::json::parse(out.str(), nullptr, false);
    if (dump.is_discarded() || !dump.contains("scene")) return name + ": the dump is not JSON with a scene";
    const std::string expectedScene = nextShipped ? next : LP::levelSelectionSceneName(*region);
    if (dump["scene"] != expectedScene) {
        return name + ": the run ended in \"" + dump["scene"].dump() + "\", not \"" + expectedScene + "\"";
    }
    return std::nullopt;
}

class LevelSolutionsTest : public ::testing::Test {
protected:
    // Runs before each test body, as gtest builds a new fixture for every test, so both
    // registrations must bear being repeated in one process.
    LevelSolutionsTest() {
        engine::registerEngineComponents();
        sixrealms::registerGameComponents();
    }
};

TEST_F(LevelSolutionsTest, EveryShippedLevelIsFinishedByTheSolutionBesideIt) {
    const fs::path assets = SIXREALMS_ASSET_DIR;
    const std::vector<std::string> paths = buildList(assets);
    const std::vector<std::string> names = sceneNames(paths);
    // Without this flag, a build list empty of levels would pass with nothing replayed.
    bool anyLevel = false;
    for (const std::string& path : paths) {
        if (!endsWith(fs::path(path).stem().string(), levelSceneSuffix)) continue;
        anyLevel = true;
        const std::optional<std::string> failure = replayFailure(assets, path, names);
        // The message is evaluated only when the check fails, so the optional is not dereferenced
        // while empty.
        EXPECT_FALSE(failure.has_value()) << *failure;
    }
    EXPECT_TRUE(anyLevel) << "the build list names no level scene";
}

/// The check itself: a level whose solution went missing, or no longer reaches the character after a redesign,
/// is named; the untouched level next to it still passes.
TEST_F(LevelSolutionsTest, AMissingOrStaleSolutionFailsWithTheLevelsName) {
    struct Case {
        const char* what;
        std::optional<std::string> solution;  // nullopt: the file is removed
        const char* expected;
    };
    // The stale script makes a single swipe that does not finish the level, so the frontier stays
    // at the 2 it started from instead of reaching 3.
    const Case cases[] = {
        {"missing", std::nullopt, "LevelForest_02_Scene: no solution file "},
        {"stale", "# Six Realms input script\nscreen 1920 1080\n2.0 swipe 960 540 right 200\n",
         "LevelForest_02_Scene: the solution does not finish the level: \"CurrentLevel\" is 2, not 3"},
    };
    const fs::path shipped = SIXREALMS_ASSET_DIR;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The prefix "solutions-" differs from the "solution-" used inside replayFailure, so the
        // two folders alive at the same time do not collide.
        const ScratchFolder copy(std::string("solutions-") + c.what);
        const fs::path assets = copy.path() / "assets";
        fs::copy(shipped, assets, fs::copy_options::recursive);
        const fs::path solution = assets / "scenes" / "LevelForest_02_Scene.solution";
        if (c.solution) {
            // The stream is a temporary, closed at the end of this statement, so the text is on
            // file before the replay reads it.
            std::ofstream(solution, std::ios::trunc) << *c.solution;
        } else {
            fs::remove(solution);
        }
        const std::vector<std::string> names = sceneNames(buildList(assets));
        const std::optional<std::string> broken = replayFailure(assets, "scenes/LevelForest_02_Scene.json", names);
        ASSERT_TRUE(broken.has_value());
        // rfind from position 0 tests for a prefix. Only the start is compared because the
        // missing-file message goes on with a temporary path.
        EXPECT_EQ(broken->rfind(c.expected, 0), 0u) << *broken;
        // Level 1 in the same copy still passes, so the failure belongs to the changed solution
        // and not to the copying.
        EXPECT_FALSE(replayFailure(assets, "scenes/LevelForest_01_Scene.json", names).has_value());
    }
}

}  // namespace
}  // namespace sixrealmstest
