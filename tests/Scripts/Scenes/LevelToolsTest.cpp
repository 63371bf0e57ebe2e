// LevelToolsTest.cpp: the solver, the level lint and the report's staleness check, on the shipped levels and on
// copies of them with a fault planted.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Scripts/GameComponents.hpp"
#include "engine/EngineComponents.hpp"
#include "engine/core/Log.hpp"
#include "engine/headless/Solver.hpp"
#include "engine/input/InputScript.hpp"
#include "tools/levels/LevelTools.hpp"
#include "tools/levels/ToolCommandLine.hpp"
#include "tests/support/AssetCopy.hpp"

namespace sixrealmstest {
namespace {

namespace fs = std::filesystem;
using Status = engine::SolveResult::Status;

void replaceOnce(std::string& text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
}

/// A copy of the shipped levels to plant faults in.
class PlantedAssets : public testsupport::AssetCopy {
public:
    explicit PlantedAssets(const std::string& purpose) : AssetCopy(SIXREALMS_ASSET_DIR, "tools-" + purpose) {}
};

std::size_t swipes(const fs::path& solution) {
    return leveltools::swipeCount(std::get<engine::InputScript>(engine::loadInputScript(solution)));
}

class LevelToolsTest : public ::testing::Test {
protected:
    LevelToolsTest() {
        engine::registerEngineComponents();
        sixrealms::registerGameComponents();
    }

    /// With `shipped`, a solution no longer than that script will do (as the lint searches).
    static engine::SolveResult solveIn(const fs::path& assets, const std::string& scene, std::uint64_t budget = 5000,
                                       bool walkBack = true, const std::optional<engine::InputScript>& shipped = {}) {
        engine::SolveOptions options;
        options.run.assets = assets;
        options.run.scene = scene;
        options.stateBudget = budget;
        options.walkBack = walkBack;
        if (shipped) leveltools::boundBy(*shipped, options);
        const engine::LogCapture quiet;
        return engine::solve(options);
    }
};

/// The levels whose boards hold only pieces the solver models and whose search it finishes within the suite's
/// budget: it must solve each of them. Every other level is solved, refused by name, or out of its small budget.
const std::set<std::string>& modelledLevels() {
    static const std::set<std::string> levels = {
        "LevelForest_01_Scene",
        "LevelForest_02_Scene",
        "LevelForest_03_Scene",
        "LevelForest_04_Scene",
        "LevelForest_05_Scene",
        "LevelForest_06_Scene",
        "LevelForest_07_Scene",
        "LevelForest_08_Scene",
        "LevelForest_09_Scene",
        "LevelForest_10_Scene",
        "LevelForest_11_Scene",
        "LevelForest_12_Scene",
        "LevelForest_13_Scene",
        "LevelForest_14_Scene",
        "LevelForest_15_Scene",
        "LevelForest_16_Scene",
        "LevelForest_17_Scene",
        "LevelForest_18_Scene",
        "LevelForest_19_Scene",
        "LevelForest_20_Scene",
        "LevelForest_21_Scene",
        "LevelForest_22_Scene",
        "LevelForest_23_Scene",
        "LevelForest_24_Scene",
        "LevelForest_25_Scene",
        "LevelDesert_01_Scene",
        "LevelDesert_02_Scene",
        "LevelDesert_03_Scene",
        "LevelDesert_04_Scene",
        "LevelDesert_05_Scene",
        "LevelDesert_06_Scene",
        "LevelDesert_07_Scene",
        "LevelDesert_08_Scene",
        "LevelDesert_09_Scene",
        "LevelDesert_10_Scene",
        "LevelTundra_01_Scene",
        "LevelTundra_02_Scene",
        "LevelTundra_03_Scene",
        "LevelTundra_04_Scene",
        "LevelTundra_05_Scene",
        "LevelTundra_06_Scene",
        "LevelTundra_07_Scene",
        "LevelTundra_08_Scene",
        "LevelTundra_09_Scene",
        "LevelTundra_10_Scene",
        "LevelTundra_11_Scene",
        "LevelTundra_12_Scene",
        "LevelCave_01_Scene",
        "LevelCave_02_Scene",
        "LevelCave_04_Scene",
        "LevelCave_03_Scene",
        "LevelCave_05_Scene",
        "LevelCave_06_Scene",
        "LevelCave_07_Scene",
        "LevelCave_08_Scene",
        "LevelCave_09_Scene",
        "LevelCave_10_Scene",
        "LevelCave_11_Scene",
        "LevelCave_12_Scene",
        "LevelCave_13_Scene",
        "LevelCave_14_Scene",
        "LevelTundra_13_Scene",
        "LevelTundra_15_Scene",
        "LevelCave_15_Scene",
        "LevelDungeon_01_Scene",
        "LevelDungeon_02_Scene",
        "LevelDungeon_03_Scene",
        "LevelDungeon_11_Scene",
        "LevelDungeon_14_Scene",
        "LevelSwamp_01_Scene",
        "LevelSwamp_02_Scene",
        "LevelSwamp_03_Scene",
        "LevelSwamp_04_Scene",
        "LevelSwamp_05_Scene",
        "LevelSwamp_06_Scene",
        "LevelSwamp_07_Scene",
        "LevelSwamp_08_Scene",
        "LevelSwamp_09_Scene",
        "LevelSwamp_10_Scene",
    };
    return levels;
}

/// Levels of that list whose search needs more states than the suite's usual 5000 (each still solved in well
/// under a minute).
const std::map<std::string, std::uint64_t>& largerBudgets() {
    static const std::map<std::string, std::uint64_t> budgets = {
        // Two mushrooms, one drawn and one pushed by every hold, in a long row: about 13,000 states, 25 s.
        {"LevelSwamp_07_Scene", 16000},
        {"LevelTundra_15_Scene", 8000},
        // A king records every swipe the hero makes while he saves: about 17,000 states each.
        {"LevelDungeon_03_Scene", 20000},
        {"LevelDungeon_14_Scene", 20000},
    };
    return budgets;
}

/// Levels of that list whose search takes about half a minute: each is a test of its own, so that ctest runs them
/// beside the rest (the `Apart` tests below).
const std::set<std::string>& searchedApart() {
    static const std::set<std::string> levels = {
        // A warlock's chain through tunnels on a timed board, every state a reload: about 5,000 states, 25-30 s.
        "LevelTundra_13_Scene",
        // The same with two levers: about 6,300 states, 25-30 s.
        "LevelTundra_15_Scene",
    };
    return levels;
}

std::uint64_t suiteBudget(const std::string& scene) {
    const auto larger = largerBudgets().find(scene);
    return larger == largerBudgets().end() ? 5000 : larger->second;
}

/// The sanitizer build runs several times slower and is there for memory faults: it searches each level a little
/// (as its lint does) and leaves judging the levels to the plain build.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool searchesLittle = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool searchesLittle = true;
#else
constexpr bool searchesLittle = false;
#endif
#else
constexpr bool searchesLittle = false;
#endif

class EveryShippedLevelTest : public LevelToolsTest, public ::testing::WithParamInterface<const char*> {};

/// The solver's script is a real solution: replayed by the game as a player's input, it finishes the level; and it
/// is never longer than the shipped one. One test per region, so that ctest spreads them over the cores.
TEST_P(EveryShippedLevelTest, TheSolutionOfEveryLevelReplaysToTheNextSceneAndIsNoLongerThanTheShippedOne) {
    const fs::path assets = SIXREALMS_ASSET_DIR;
    const std::string asked = GetParam();
    std::vector<std::string> scenes;
    if (searchedApart().count(asked) > 0) {
        scenes = {asked};
    } else {
        leveltools::LintOptions region;
        region.assets = assets;
        region.regions = {asked};
        for (const std::string& scene : leveltools::lintedScenes(region)) {
            if (searchedApart().count(scene) == 0) scenes.push_back(scene);
        }
    }
    ASSERT_FALSE(scenes.empty());
    for (const std::string& scene : scenes) {
        SCOPED_TRACE(scene);
        const engine::InputScript script =
            std::get<engine::InputScript>(engine::loadInputScript(assets / "scenes" / (scene + ".solution")));
        const std::size_t shipped = leveltools::swipeCount(script);
        const bool modelled = modelledLevels().count(scene) > 0;
        const std::uint64_t budget = modelled && !searchesLittle ? suiteBudget(scene) : 300;
        const engine::SolveResult result = solveIn(assets, scene, budget, true, script);
        if (!modelled || (searchesLittle && result.status == Status::OutOfBudget)) {
            // Never claimed unsolvable, never inconsistent: solved, refused by name, or out of its small budget.
            if (result.status == Status::Solved || result.status == Status::OutOfBudget) continue;
            EXPECT_EQ(result.status, Status::Unmodelled) << result.error;
            EXPECT_EQ(result.error.rfind(scene + ": this board has pieces the solver does not model yet: ", 0), 0u)
                << result.error;
            EXPECT_EQ(result.explored, 0u);
            continue;
        }
        ASSERT_EQ(result.status, Status::Solved) << result.error;
        EXPECT_LE(result.swipes(), shipped);

        // The lint replays the script to the next scene; searching the level again is the lint's own test.
        PlantedAssets copy("replay");
        copy.write(copy.solution(scene), engine::solutionScript(result, scene));
        leveltools::LintOptions lint;
        lint.assets = copy.root();
        lint.scenes = {scene};
        lint.solverBudget = 1;
        lint.budgetIsNote = true;
        for (const leveltools::LintFinding& finding : leveltools::lintLevels(lint)) {
            EXPECT_FALSE(finding.fault) << finding.message;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Regions, EveryShippedLevelTest,
                         ::testing::Values("Forest", "Desert", "Tundra", "Cave", "Swamp", "Dungeon"),
                         [](const ::testing::TestParamInfo<const char*>& region) { return std::string(region.param); });
INSTANTIATE_TEST_SUITE_P(Apart, EveryShippedLevelTest,
                         ::testing::ValuesIn([] {
                             std::vector<const char*> levels;
                             for (const std::string& level : searchedApart()) levels.push_back(level.c_str());
                             return levels;
                         }()),
                         [](const ::testing::TestParamInfo<const char*>& level) { return std::string(level.param); });

/// Walking back a swipe and replaying from the load are two ways to the same states: the search finds the same.
TEST_F(LevelToolsTest, WalkingBackAndReplayingFromTheLoadExploreTheSameStates) {
    const fs::path assets = SIXREALMS_ASSET_DIR;
    const engine::SolveResult walking = solveIn(assets, "LevelForest_04_Scene", 5000, true);
    const engine::SolveResult replaying = solveIn(assets, "LevelForest_04_Scene", 5000, false);
    ASSERT_EQ(walking.status, Status::Solved) << walking.error;
    ASSERT_EQ(replaying.status, Status::Solved) << replaying.error;
    EXPECT_EQ(walking.moves, replaying.moves);
    EXPECT_EQ(walking.explored, replaying.explored);
    EXPECT_GT(walking.walkBacks, 0u);
    EXPECT_LT(walking.reloads, replaying.reloads);
}

/// A board whose pieces act as time passes: waiting is a move, free in the count, and the board's states come
/// back as the spike's pulse comes round, so that the whole search ends.
TEST_F(LevelToolsTest, OnATimedBoardWaitingIsFreeAndTheSearchCloses) {
    const fs::path assets = SIXREALMS_ASSET_DIR;
    const std::string scene = "LevelDesert_01_Scene";  // a spike in the corridor
    engine::SolveOptions options;
    options.run.assets = assets;
    options.run.scene = scene;
    options.stateBudget = 20000;
    options.exhaustive = true;
    engine::SolveResult result;
    {
        const engine::LogCapture quiet;
        result = engine::solve(options);
    }
    ASSERT_EQ(result.status, Status::Solved) << result.error;
    EXPECT_TRUE(result.timed);
    EXPECT_TRUE(result.complete) << result.explored << " states and still waiting";
    EXPECT_LT(result.explored, options.stateBudget);
    const std::size_t waits = result.moves.size() - result.swipes();
    EXPECT_GT(waits, 0u) << "the spikes are passed by waiting for them";
    EXPECT_LE(result.swipes(), swipes(assets / "scenes" / (scene + ".solution")));
    // The script holds the swipes only, at the times the waits led to.
    const engine::InputScript script =
        std::get<engine::InputScript>(engine::parseInputScript(engine::solutionScript(result, scene), scene));
    EXPECT_EQ(leveltools::swipeCount(script), result.swipes());
}

TEST_F(LevelToolsTest, AWalledOffExitHasNoSolutionAndEveryStateIsExplored) {
    const PlantedAssets copy("walled");
    // Level 1's corridor: the tile above Merlin, the only way to him, becomes a wall.
    copy.edit(copy.scene("LevelForest_01_Scene"), [](std::string& text) { replaceOnce(text, "\"#.#.....#\"", "\"#.#....##\""); });
    const engine::SolveResult result = solveIn(copy.root(), "LevelForest_01_Scene");
    EXPECT_EQ(result.status, Status::Unsolvable);
    EXPECT_TRUE(result.complete);
    EXPECT_GT(result.explored, 1u);
    EXPECT_EQ(result.deadEnds, result.liveStates);  // from nowhere can the exit be reached
    // Within a budget too small to see every state, it is the budget that ran out.
    EXPECT_EQ(solveIn(copy.root(), "LevelForest_01_Scene", 3).status, Status::OutOfBudget);
}

/// Runs the solver program with these arguments (no shell), standard error to a file; its exit status.
int runSolver(std::vector<std::string> args, const fs::path& errors) {
    args.insert(args.begin(), SIXREALMS_SOLVER);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, SIXREALMS_SOLVER, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

/// On a king's board the whole search does not end within a few thousand states; asked for no more presses than
/// the shipped solution (as the lint asks), the solver finds one, and writes it only where --out says.
TEST_F(LevelToolsTest, TheSolverAskedForNoLongerThanAScriptFindsARouteOnAKingsBoard) {
    const PlantedAssets copy("no-longer");
    const std::string scene = "LevelDungeon_11_Scene";
    const fs::path out = copy.root() / "found.solution";
    const fs::path errors = copy.root() / "errors.txt";
    EXPECT_EQ(runSolver({"--scene", scene, "--assets", copy.root().string(), "--budget", "3000", "--out", out.string()},
                        errors),
              1);
    EXPECT_FALSE(fs::exists(out));
    EXPECT_EQ(runSolver({"--scene", scene, "--assets", copy.root().string(), "--budget", "3000", "--no-longer-than",
                         copy.solution(scene).string(), "--out", out.string()},
                        errors),
              0);
    ASSERT_TRUE(fs::exists(out));
    EXPECT_LE(swipes(out), swipes(copy.solution(scene)));

    // A script that cannot be read is bad input, named.
    copy.write(copy.root() / "broken.solution", "screen 1920 1080\n2.0 swipe 960 540 sideways 200\n");
    EXPECT_EQ(runSolver({"--scene", scene, "--assets", copy.root().string(), "--no-longer-than",
                         (copy.root() / "broken.solution").string()},
                        errors),
              2);
    std::ifstream said(errors);
    const std::string text{std::istreambuf_iterator<char>(said), std::istreambuf_iterator<char>()};
    EXPECT_NE(text.find("broken.solution:2"), std::string::npos) << text;
}

TEST_F(LevelToolsTest, BadInputIsRefusedWithTheLevelsName) {
    const PlantedAssets copy("bad");
    copy.edit(copy.scene("LevelForest_02_Scene"), [](std::string& text) { text.resize(text.size() / 2); });
    struct Case {
        const char* scene;
        std::uint64_t budget;
        const char* expected;
    };
    const Case cases[] = {
        {"LevelForest_99_Scene", 100, "LevelForest_99_Scene"},
        {"LevelForest_02_Scene", 100, "LevelForest_02_Scene.json"},
        {"VillageScene", 100, "VillageScene: the scene is not a level"},
        {"LevelForest_01_Scene", 0, "LevelForest_01_Scene: a budget of 0 states"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        const engine::SolveResult result = solveIn(copy.root(), c.scene, c.budget);
        EXPECT_EQ(result.status, Status::BadInput);
        EXPECT_NE(result.error.find(c.expected), std::string::npos) << result.error;
    }
}

/// Each kind of fault the lint knows, planted in a copy of the levels, is named with its level; the untouched
/// levels beside it pass.
TEST_F(LevelToolsTest, TheLintNamesEachPlantedFault) {
    const std::string level = "LevelForest_01_Scene";
    struct Case {
        const char* what;
        std::function<void(const PlantedAssets&)> plant;
        const char* expected;
    };
    const Case cases[] = {
        {"unknown prefab",
         [&](const PlantedAssets& a) {
             a.edit(a.scene(level), [](std::string& t) { replaceOnce(t, "prefabs/Floor.json", "prefabs/Flor.json"); });
         },
         "Flor.json"},
        {"open board",
         [&](const PlantedAssets& a) {
             a.edit(a.scene(level), [](std::string& t) { replaceOnce(t, "\"#...#####\"", "\"#....####\""); });
             a.edit(a.scene(level), [](std::string& t) { replaceOnce(t, "\"#########\"", "\"####.####\""); });
         },
         "the board is open"},
        {"no hero",
         [&](const PlantedAssets& a) { a.edit(a.scene(level), [](std::string& t) { replaceOnce(t, "\"#H#####C#\"", "\"#.#####C#\""); }); },
         "no object at path \"Player\""},
        {"no exit",
         [&](const PlantedAssets& a) { a.edit(a.scene(level), [](std::string& t) { replaceOnce(t, "\"#H#####C#\"", "\"#H#######\""); }); },
         "no object at path \"Merlin\""},
        {"neither hero nor exit",
         [&](const PlantedAssets& a) {
             a.edit(a.scene(level), [](std::string& t) {
                 replaceOnce(t, "\"#H#####C#\"", "\"#.#######\"");
                 const std::size_t objects = t.find("\"objects\"");
                 t = t.substr(0, objects) + "\"objects\": []\n}\n";
             });
         },
         "the scene is not a level"},
        {"key missing in French",
         [&](const PlantedAssets& a) {
             a.edit(a.root() / "strings" / "ForestTable.fr.json",
                    [](std::string& t) { replaceOnce(t, "\"FOREST_DIALOG_01\"", "\"FOREST_DIALOG_1\""); });
         },
         "(fr): error line"},
        {"unknown sprite",
         [&](const PlantedAssets& a) {
             a.edit(a.scene(level), [](std::string& t) { replaceOnce(t, "\"merlin\"", "\"merlim\""); });
         },
         "(en): error line"},
        {"no solution file", [&](const PlantedAssets& a) { fs::remove(a.solution(level)); }, "has no solution file"},
        {"stale solution",
         [&](const PlantedAssets& a) {
             a.write(a.solution(level), "screen 1920 1080\n2.0 swipe 960 540 up 200\n");
         },
         "the solution does not finish the level"},
        {"walled-off exit",
         [&](const PlantedAssets& a) {
             a.edit(a.scene(level), [](std::string& t) { replaceOnce(t, "\"#.#.....#\"", "\"#.#....##\""); });
         },
         "the solver found no solution within 5000 states"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PlantedAssets copy("lint");
        c.plant(copy);
        leveltools::LintOptions options;
        options.assets = copy.root();
        options.scenes = {level, "LevelForest_02_Scene"};
        options.solverBudget = 5000;
        const std::vector<leveltools::LintFinding> findings = leveltools::lintLevels(options);
        const bool named = std::any_of(findings.begin(), findings.end(), [&](const leveltools::LintFinding& f) {
            return f.fault && f.scene == level && f.message.find(c.expected) != std::string::npos;
        });
        std::string all;
        for (const auto& f : findings) all += (f.fault ? "FAULT " : "note ") + f.message + "\n";
        EXPECT_TRUE(named) << all;
        for (const auto& f : findings) EXPECT_FALSE(f.fault && f.scene != level) << f.message;
    }
}

/// A level whose whole search is cut short still shows the length of a route no longer than the shipped one, marked
/// as a bound, and counts in its region's curve; one the solver finishes shows its shortest.
TEST_F(LevelToolsTest, TheReportShowsABoundWhereTheWholeSearchWasCutShort) {
    leveltools::ReportOptions options;
    options.assets = SIXREALMS_ASSET_DIR;
    options.budget = 3000;
    options.seconds = std::nullopt;
    options.scenes = {"LevelDungeon_01_Scene", "LevelDungeon_11_Scene"};
    const std::string report = leveltools::levelsReport(options);
    EXPECT_NE(report.find("| LevelDungeon_01_Scene | 6 | 6 | 12 | 0 % |"), std::string::npos) << report;
    EXPECT_NE(report.find("| LevelDungeon_11_Scene | 8 | 8* | 3000+ | — |"), std::string::npos) << report;
    EXPECT_NE(report.find("- Dungeon: 7 248 — rises throughout."), std::string::npos) << report;
}

TEST_F(LevelToolsTest, TheReportFingerprintChangesWithALevelsSceneOrSolution) {
    const PlantedAssets copy("report");
    const std::string before = leveltools::reportFingerprint(copy.root());
    EXPECT_EQ(before, leveltools::reportFingerprint(copy.root()));
    copy.edit(copy.solution("LevelForest_03_Scene"), [](std::string& t) { t += "# a note\n"; });
    const std::string afterSolution = leveltools::reportFingerprint(copy.root());
    EXPECT_NE(afterSolution, before);
    copy.edit(copy.scene("LevelForest_05_Scene"), [](std::string& t) { t += "\n"; });
    EXPECT_NE(leveltools::reportFingerprint(copy.root()), afterSolution);
}

/// The suite lints one region per test: together the regions are every level, each once, in build order.
TEST_F(LevelToolsTest, TheRegionsLintedTogetherAreEveryLevelOnce) {
    const fs::path assets = SIXREALMS_ASSET_DIR;
    std::vector<std::string> together;
    for (const char* region : {"Forest", "Desert", "Tundra", "Cave", "Swamp", "Dungeon"}) {
        leveltools::LintOptions options;
        options.assets = assets;
        ASSERT_EQ(leveltools::takeRegion(region, options.regions), std::nullopt);
        for (const std::string& scene : leveltools::lintedScenes(options)) {
            EXPECT_EQ(scene.rfind(std::string("Level") + region + "_", 0), 0u) << scene;
            together.push_back(scene);
        }
    }
    std::vector<std::string> all = leveltools::levelScenes(assets);
    std::sort(all.begin(), all.end());
    std::sort(together.begin(), together.end());
    EXPECT_EQ(together, all);

    leveltools::LintOptions both;
    both.assets = assets;
    both.scenes = {"LevelTundra_02_Scene"};
    ASSERT_EQ(leveltools::takeRegion("Tundra", both.regions), std::nullopt);
    const std::vector<std::string> scenes = leveltools::lintedScenes(both);
    EXPECT_EQ(scenes.front(), "LevelTundra_02_Scene");
    EXPECT_EQ(std::count(scenes.begin(), scenes.end(), "LevelTundra_02_Scene"), 1);
    EXPECT_NE(leveltools::takeRegion("Parameters", both.regions), std::nullopt);
    EXPECT_NE(leveltools::takeRegion("forest", both.regions), std::nullopt);
}

/// The shares of a region that the suite lints apart are the region's levels, each once.
TEST_F(LevelToolsTest, TheSharesOfARegionAreItsLevelsEachOnce) {
    leveltools::LintOptions region;
    region.assets = SIXREALMS_ASSET_DIR;
    region.regions = {"Dungeon"};
    const std::vector<std::string> whole = leveltools::lintedScenes(region);
    ASSERT_GE(whole.size(), 3u);
    std::vector<std::string> shares;
    for (const char* part : {"1/3", "2/3", "3/3"}) {
        ASSERT_EQ(leveltools::takePart(part, region.part), std::nullopt) << part;
        const std::vector<std::string> share = leveltools::lintedScenes(region);
        EXPECT_GE(share.size(), whole.size() / 3) << part;
        shares.insert(shares.end(), share.begin(), share.end());
    }
    std::vector<std::string> sorted = whole;
    std::sort(sorted.begin(), sorted.end());
    std::sort(shares.begin(), shares.end());
    EXPECT_EQ(shares, sorted);

    for (const char* bad : {"0/3", "4/3", "1/0", "3", "/3", "1/", "a/b", "1/3x", "-1/3"}) {
        leveltools::LintPart part{2, 5};
        EXPECT_NE(leveltools::takePart(bad, part), std::nullopt) << bad;
        EXPECT_EQ(part.number, 2) << bad;
        EXPECT_EQ(part.of, 5) << bad;
    }
}

/// A solution may wait long before its presses (a solver's waits are free): the lint replays it for as long as its
/// last line and the closing transition after it take, not only the 20 s a shipped solution gets.
TEST_F(LevelToolsTest, TheLintReplaysALateSolutionToItsEnd) {
    const std::string level = "LevelForest_01_Scene";
    const PlantedAssets copy("late");
    const std::string moves[] = {"up", "up", "right", "right", "down", "right", "right", "right", "right", "down"};
    struct Case {
        const char* what;
        double start;
        bool finishes;
    };
    const Case cases[] = {
        {"the first press at 25 s", 25.0, true},
        {"the first press at 40 s", 40.0, true},
        {"one move short, late", 25.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string script = "screen 1920 1080\n";
        const std::size_t count = std::size(moves) - (c.finishes ? 0 : 1);
        for (std::size_t i = 0; i < count; ++i) {
            script += std::to_string(c.start + 0.5 * static_cast<double>(i)) + " swipe 960 540 " + moves[i] + " 200\n";
        }
        copy.write(copy.solution(level), script);
        leveltools::LintOptions options;
        options.assets = copy.root();
        options.scenes = {level};
        options.solverBudget = 1;
        options.budgetIsNote = true;
        std::string faults;
        for (const leveltools::LintFinding& f : leveltools::lintLevels(options)) {
            if (f.fault) faults += f.message + "\n";
        }
        if (c.finishes) {
            EXPECT_EQ(faults, "");
        } else {
            EXPECT_NE(faults.find("the solution does not finish the level"), std::string::npos) << faults;
        }
    }
}

/// Looking for a solution no longer than the shipped one, the search counts no state past its presses (nor, with
/// waits free, past its time and a margin): too few presses for the level is "no solution within the budget",
/// never a longer solution and never "unsolvable".
TEST_F(LevelToolsTest, ASearchForNoMoreThanTheShippedPressesStaysWithinThem) {
    const fs::path assets = SIXREALMS_ASSET_DIR;
    const std::string scene = "LevelDesert_01_Scene";  // seven tiles to the sheriff, a spike on the way
    const engine::InputScript shipped =
        std::get<engine::InputScript>(engine::loadInputScript(assets / "scenes" / (scene + ".solution")));
    const engine::SolveResult enough = solveIn(assets, scene, 5000, true, shipped);
    ASSERT_EQ(enough.status, Status::Solved) << enough.error;
    EXPECT_LE(enough.swipes(), leveltools::swipeCount(shipped));

    engine::InputScript fewer = shipped;
    while (fewer.events.back().event.action != engine::PointerAction::Down) fewer.events.pop_back();
    fewer.events.pop_back();  // six presses for seven tiles
    ASSERT_EQ(leveltools::swipeCount(fewer), 6u);
    const engine::SolveResult tooFew = solveIn(assets, scene, 5000, true, fewer);
    EXPECT_EQ(tooFew.status, Status::OutOfBudget) << tooFew.swipes() << " presses";
    EXPECT_FALSE(tooFew.complete);
    EXPECT_TRUE(tooFew.moves.empty());
}

/// The sanitizer build's lint: a level not solved within its small budget is a note there, never hidden otherwise.
TEST_F(LevelToolsTest, RunningOutOfTheBudgetIsAFaultUnlessItIsANote) {
    leveltools::LintOptions options;
    options.assets = SIXREALMS_ASSET_DIR;
    options.scenes = {"LevelForest_04_Scene"};
    options.solverBudget = 3;
    const auto outOfBudget = [&] {
        for (const leveltools::LintFinding& f : leveltools::lintLevels(options)) {
            if (f.message.find("no solution within 3 states") != std::string::npos) return f.fault ? "fault" : "note";
        }
        return "nothing";
    };
    EXPECT_STREQ(outOfBudget(), "fault");
    options.budgetIsNote = true;
    EXPECT_STREQ(outOfBudget(), "note");
}

TEST(ToolCommandLineTest, OptionsFlagsHelpAndEachMistake) {
    struct Case {
        std::vector<std::string> arguments;
        std::optional<int> exit;
        std::string out;
        std::string err;
    };
    const Case cases[] = {
        {{"--scene", "A", "--first", "--scene", "B"}, std::nullopt, "", ""},
        {{"--scene", "A", "--help"}, 0, "USAGE", ""},
        {{"-h"}, 0, "USAGE", ""},
        {{"--sceen", "A"}, 2, "", "tool: unknown option --sceen\nUSAGE"},
        {{"--scene"}, 2, "", "tool: --scene needs a value\nUSAGE"},
        {{"--scene", ""}, 2, "", "tool: --scene needs a value\nUSAGE"},
        {{"--scene", "bad"}, 2, "", "tool: --scene wants a good name: bad\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.size() > 1 ? c.arguments[0] + " " + c.arguments[1] : c.arguments[0]);
        std::vector<std::string> scenes;
        bool first = false;
        const std::vector<leveltools::ToolOption> options = {
            {"--scene", true,
             [&](const std::string& value) -> std::optional<std::string> {
                 if (value == "bad") return "--scene wants a good name: " + value;
                 scenes.push_back(value);
                 return std::nullopt;
             }},
            {"--first", false, [&](const std::string&) -> std::optional<std::string> { first = true; return {}; }},
        };
        std::ostringstream out;
        std::ostringstream err;
        EXPECT_EQ(leveltools::readToolCommandLine("tool", c.arguments, options, "USAGE", out, err), c.exit);
        EXPECT_EQ(out.str(), c.out);
        EXPECT_EQ(err.str(), c.err);
        if (!c.exit) {
            EXPECT_EQ(scenes, (std::vector<std::string>{"A", "B"}));
            EXPECT_TRUE(first);
        }
    }
}

}  // namespace
}  // namespace sixrealmstest
