// LevelLint.cpp: each level of the build list loads cleanly, is closed, has a hero and an exit, names only what
// resolves in both languages, ships a solution that finishes it, and the solver finds one no longer.
#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string_view>

#include <nlohmann/json.hpp>

#include "Scripts/Scenes/LevelProgressionX.hpp"
#include "engine/assets/AssetFiles.hpp"
#include "engine/assets/SceneLoader.hpp"
#include "engine/core/Log.hpp"
#include "engine/headless/BoardRun.hpp"
#include "engine/headless/Solver.hpp"
#include "engine/scene/EnumNames.hpp"
#include "engine/scene/World.hpp"
#include "tools/levels/LevelTools.hpp"

namespace leveltools {
namespace {

namespace fs = std::filesystem;
using LP = sixrealms::LevelProgressionX;

/// Game time a solution is replayed for: at least as long as the game's own solution replay plays a shipped one,
/// and as long as the script's last line and the closing transition after it take (a solver's solution may wait
/// long between its presses).
constexpr double replaySeconds = 20.0;
// This margin outgrows the 20 second floor only when a script's last line lies later than 10
// seconds.
constexpr double replayMarginSeconds = 10.0;

// Takes the longer of the floor and the last line plus the margin. A last line at 4 s gives
// max(20, 14) = 20 s, one at 15 s gives 25 s, and no solution at all gives 20 s.
int replayFrames(const std::optional<engine::InputScript>& solution) {
    const double last = solution ? lastLineTime(*solution) : 0.0;
    const double seconds = std::max(replaySeconds, last + replayMarginSeconds);
    // The cast cuts off the fraction, so adding 0.5 rounds to the nearest frame; a quotient a hair
    // below a whole number would otherwise lose one.
    return static_cast<int>(seconds / engine::simulatedFrameSeconds + 0.5);
}
// Each code is put into LC_ALL in turn. The check of where a solution leads runs only for "en", so
// that entry has to stay.
constexpr const char* languages[] = {"en", "fr"};

// Holds LC_ALL at one language for the object's lifetime and puts the old state back at its end.
// The environment belongs to the whole process, so two of these have to nest, and no other thread
// may use the environment meanwhile.
class Language {
public:
    explicit Language(const char* code) {
        // The old value is copied into a string before setenv runs, because the pointer getenv
        // returned may not survive the change.
        if (const char* old = std::getenv("LC_ALL")) previous_ = old;
        ::setenv("LC_ALL", code, 1);
    }
    ~Language() {
        if (previous_) {
            ::setenv("LC_ALL", previous_->c_str(), 1);
        } else {
            ::unsetenv("LC_ALL");
        }
    }
    // A copy would restore the variable a second time, possibly in the middle of another
    // language's run.
    Language(const Language&) = delete;
    Language& operator=(const Language&) = delete;

private:
    // Empty means the variable was not set, which differs from being set to an empty text: the
    // destructor unsets it in the first case and writes the text back in the second.
    std::optional<std::string> previous_;
};

// Matches on the file name without folder and extension, so the scene is given by its bare name;
// the first match in the build list wins.
std::optional<fs::path> scenePath(const fs::path& assets, const std::string& scene) {
    const engine::SceneLoader loader{engine::AssetFiles{assets}};
    for (const std::string& path : loader.buildList()) {
        if (fs::path(path).stem() == scene) return assets / path;
    }
    return std::nullopt;
}

/// The map's rows, and the tile characters whose first piece is a wall.
void checkClosed(const std::string& scene, const fs::path& file, std::vector<LintFinding>& findings) {
    std::ifstream stream(file);
    // With exceptions turned off, a missing or malformed file gives a discarded value instead of a
    // throw.
    const nlohmann::json json = nlohmann::json::parse(stream, nullptr, false);
    if (json.is_discarded() || !json.contains("map")) return;  // the load reports a broken file
    const nlohmann::json& map = json["map"];
    if (!map.contains("rows") || !map.contains("legend")) return;
    std::vector<std::string> rows;
    for (const auto& row : map["rows"]) rows.push_back(row.get<std::string>());
    std::set<char> walls;
    char hero = 0;
    for (const auto& [key, value] : map["legend"].items()) {
        // A legend entry is either one piece or a list of pieces, and a piece is either a path or
        // an object with a "prefab" field. Only the first piece of a list decides whether the tile
        // is a wall.
        const nlohmann::json first = value.is_array() ? value.front() : value;
        const std::string prefab = first.is_string() ? first.get<std::string>()
                                                     : first.value("prefab", std::string());
        // "PlayerWall" contains "Wall" too and has to be let out by name: the flood passes over
        // such a tile as over a floor.
        if (prefab.find("Wall") != std::string::npos && prefab.find("PlayerWall") == std::string::npos) {
            walls.insert(key.front());
        }
        // Searches the entry's whole text, not just its first piece, so the hero is also found
        // when it stands on top of a floor piece.
        if (value.dump().find("prefabs/Player.json") != std::string::npos) hero = key.front();
    }
    // Flood from the hero over every tile that is not a wall: it must never leave the map.
    struct Step {
        int row;
        int column;
        // The tile the flood came from, so that the finding can name the last place on the map and
        // not the hole beyond it.
        int fromRow;
        int fromColumn;
    };
    std::vector<Step> open;
    std::set<std::pair<int, int>> seen;
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        for (int c = 0; c < static_cast<int>(rows[r].size()); ++c) {
            // Every hero tile is a start. Without a hero in the legend no ordinary character
            // matches, the list stays empty and the check ends without a finding.
            if (rows[r][c] == hero) open.push_back({r, c, r, c});
        }
    }
    while (!open.empty()) {
        const Step step = open.back();
        open.pop_back();
        const int r = step.row;
        const int c = step.column;
        // A tile can be pushed by several neighbours but is expanded once, which is what makes the
        // loop end on a closed map.
        if (!seen.insert({r, c}).second) continue;
        // The row is tested before it is used as an index. The column is held against that row's
        // own length, so a shorter row is open at its end, and a space counts as off the map.
        if (r < 0 || r >= static_cast<int>(rows.size()) || c < 0 || c >= static_cast<int>(rows[r].size()) ||
            rows[r][c] == ' ') {
            findings.push_back({scene, true,
                                file.string() + ": the board is open: the hero can walk off the map from row " +
                                    std::to_string(step.fromRow + 1) + ", column " +
                                    std::to_string(step.fromColumn + 1) + " of its rows"});
            return;
        }
        if (walls.count(rows[r][c])) continue;
        // Only the four straight neighbours are followed, so two walls that touch at a corner
        // close the board.
        for (const auto& [dr, dc] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
            open.push_back({r + dr, c + dc, r, c});
        }
    }
}

// Gives the scene a finished level should lead to: the next level if the build list has it,
// otherwise the region's level selection. A name without a region gives an empty text.
std::string expectedNextScene(const fs::path& assets, const std::string& scene) {
    const std::optional<sixrealms::Region> region = LP::readSceneRegion(scene);
    if (!region) return {};
    const int level = LP::readSceneLevel(scene);
    const std::string next = LP::nextLevelSceneName(*region, level);
    const std::vector<std::string> all = levelScenes(assets);
    return std::find(all.begin(), all.end(), next) != all.end() ? next : LP::levelSelectionSceneName(*region);
}

// Checks the map, then the solution file, the replay in each language and at last the solver. A
// missing or unreadable solution is reported but does not stop the rest; a level that is not
// listed or does not open ends its checks there.
void lintLevel(const LintOptions& options, const std::string& scene, const fs::path& scratch,
               std::vector<LintFinding>& findings) {
    const std::optional<fs::path> file = scenePath(options.assets, scene);
    if (!file) {
        findings.push_back({scene, true, scene + ": not in the build list"});
        return;
    }
    checkClosed(scene, *file, findings);
    const fs::path solutionFile = file->parent_path() / (scene + ".solution");
    std::optional<engine::InputScript> solution;
    if (!fs::exists(solutionFile)) {
        findings.push_back({scene, true, solutionFile.string() + ": the level has no solution file"});
    } else {
        auto loaded = engine::loadInputScript(solutionFile);
        if (auto* error = std::get_if<engine::InputScriptError>(&loaded)) {
            findings.push_back({scene, true, error->message});
        } else {
            solution = std::get<engine::InputScript>(loaded);
        }
    }
    engine::RunOptions run;
    run.assets = options.assets;
    run.scene = scene;
    // In each language: the level loads, and its solution plays to the end, without an error line.
    for (const char* language : languages) {
        const Language chosen(language);
        // The capture has to exist before the board opens, so that error lines written during
        // loading are found as well. It is made anew for each language, which keeps the lines
        // apart.
        const engine::LogCapture log;
        std::string error;
        // Without a solution the board opens with an empty script and is only left to settle, so
        // loading is still checked.
        auto board = engine::BoardRun::open(run, solution.value_or(engine::InputScript{}), scratch, error);
        if (!board) {
            findings.push_back({scene, true, error});
            // Leaves the level altogether: neither the second language nor the solver is tried on
            // a board that did not open.
            return;
        }
        if (solution) {
            board->runUntilLeft(replayFrames(solution));
        } else {
            board->settle();
        }
        const std::string ended = board->session().world().activeSceneName();
        for (const auto& line : log.lines()) {
            if (line.level == engine::LogLevel::Error) {
                findings.push_back({scene, true, scene + " (" + language + "): error line: " + line.text});
            }
        }
        // One language is enough for the route, and a failing solution is then reported once
        // instead of twice.
        if (solution && std::string(language) == "en") {
            const std::string next = expectedNextScene(options.assets, scene);
            // Whether the level was left comes first, since the active scene says something about
            // the route only after that.
            if (!board->left()) {
                findings.push_back({scene, true, solutionFile.string() + ": the solution does not finish the level"});
            } else if (ended != next) {
                findings.push_back({scene, true, solutionFile.string() + ": the solution leads to \"" + ended +
                                                     "\", not the next level \"" + next + "\""});
            }
        }
    }
    engine::SolveOptions solve;
    solve.run = run;
    solve.stateBudget = options.solverBudget;
    // With a shipped solution its length and time bound the search; without one only the budgets
    // do.
    if (solution) boundBy(*solution, solve);
    solve.secondsBudget = options.solverSeconds;
    engine::SolveResult result;
    {
        // The solver's log lines go into a capture that is not read, so an error line on one of
        // its tries does not become a finding.
        const engine::LogCapture quiet;
        result = engine::solve(solve);
    }
    // Has to come before the general test below, which would report such a level as a fault
    // instead of a note.
    if (result.status == engine::SolveResult::Status::Unmodelled) {
        findings.push_back({scene, false, result.error});
        return;
    }
    if (result.status != engine::SolveResult::Status::Solved) {
        // The solver's own message goes first. Otherwise the text names the limits: a budget of
        // 20000 without a time limit reads "no solution within 20000 states".
        const std::string why = result.error.empty()
                                    ? "no solution within " + std::to_string(options.solverBudget) + " states" +
                                          (options.solverSeconds ? " or the seconds allowed" : "")
                                    : result.error;
        const bool outOfBudget = result.status == engine::SolveResult::Status::OutOfBudget;
        // Becomes a note only when the search ran out of budget and the option asks for it; any
        // other unsolved end stays a fault.
        findings.push_back({scene, !(outOfBudget && options.budgetIsNote), scene + ": the solver found " + why});
        return;
    }
    if (!solution) return;
    const std::size_t shipped = swipeCount(*solution);
    // Only a strictly shorter solution is worth a note: 5 presses against 7 shipped is reported, 7
    // against 7 is not.
    if (result.swipes() < shipped) {
        findings.push_back({scene, false, scene + ": the solver found a solution of " +
                                              std::to_string(result.swipes()) + " moves; the shipped one has " +
                                              std::to_string(shipped)});
    }
}

}  // namespace

// Counts the pointer presses alone; key lines and the other pointer events add nothing.
std::size_t swipeCount(const engine::InputScript& script) {
    return static_cast<std::size_t>(std::count_if(script.events.begin(), script.events.end(), [](const auto& e) {
        return e.event.action == engine::PointerAction::Down;
    }));
}

double lastLineTime(const engine::InputScript& script) {
    double last = script.events.empty() ? 0.0 : script.events.back().time;
    if (!script.keys.empty()) last = std::max(last, script.keys.back().time);
    return last;
}

// Sets just these two limits; the run, the budgets and the exhaustive flag stay as the caller set
// them.
void boundBy(const engine::InputScript& script, engine::SolveOptions& solve) {
    solve.enoughSwipes = swipeCount(script);
    solve.enoughSeconds = lastLineTime(script);
}

// The whole text must be used up, so "20k" fails after its 20. A sign, a leading space or an
// overflowing number fails too. On failure `states` may already be overwritten, as "0" stores 0.
bool parseStates(const std::string& text, std::uint64_t& states) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), states);
    return error == std::errc() && end == text.data() + text.size() && states > 0;
}

std::optional<std::string> takeStates(const std::string& text, std::uint64_t& states) {
    if (parseStates(text, states)) return std::nullopt;
    return "--budget wants a whole number of states above 0: " + text;
}

std::optional<std::string> takeSeconds(const std::string& text, std::optional<double>& seconds) {
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Written as a negated comparison so that "nan", which from_chars can read, is refused as
    // well. The result reaches `seconds` only after this test.
    if (error != std::errc() || end != text.data() + text.size() || !(value > 0.0)) {
        return "--seconds wants a number of seconds above 0: " + text;
    }
    seconds = value;
    return std::nullopt;
}

std::optional<std::string> takeRegion(const std::string& text, std::vector<std::string>& regions) {
    const std::optional<sixrealms::Region> region = engine::enumFromName<sixrealms::Region>(text);
    // Parameters is a value of the enum but is refused here, and is left out of the names listed
    // in the message.
    if (!region || *region == sixrealms::Region::Parameters) {
        std::string known;
        for (const auto& [name, value] : engine::EnumNames<sixrealms::Region>::values) {
            if (value != sixrealms::Region::Parameters) known += (known.empty() ? "" : ", ") + std::string(name);
        }
        return "--region wants the name of a region with levels (" + known + "): " + text;
    }
    regions.push_back(text);
    return std::nullopt;
}

// "2/5" gives number 2 of 5. "3/" fails on the empty second half and "1/2/3" on the unread "/3".
// `part` keeps its old value unless everything fits.
std::optional<std::string> takePart(const std::string& text, LintPart& part) {
    const std::size_t slash = text.find('/');
    const auto whole = [](std::string_view digits, int& value) {
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        return !digits.empty() && error == std::errc() && end == digits.data() + digits.size();
    };
    LintPart read;
    // The missing slash is tested first, so that the halves are cut only where there are two.
    if (slash == std::string::npos || !whole(std::string_view(text).substr(0, slash), read.number) ||
        !whole(std::string_view(text).substr(slash + 1), read.of) || read.of < 1 || read.number < 1 ||
        read.number > read.of) {
        return "--part wants K/N, the K-th of N shares of the levels (1 <= K <= N): " + text;
    }
    part = read;
    return std::nullopt;
}

std::vector<std::string> levelScenes(const fs::path& assets) {
    const engine::SceneLoader loader{engine::AssetFiles{assets}};
    std::vector<std::string> scenes;
    for (const std::string& path : loader.buildList()) {
        const std::string name = fs::path(path).stem().string();
        if (LP::isLevelSceneName(name)) scenes.push_back(name);
    }
    return scenes;
}

namespace {

// Starts with the named scenes exactly as given; a name the build list lacks gets its finding
// later, in lintLevel. Region levels follow, without those already there, so a level asked for
// both ways is linted once.
std::vector<std::string> askedScenes(const LintOptions& options) {
    if (options.scenes.empty() && options.regions.empty()) return levelScenes(options.assets);
    std::vector<std::string> scenes = options.scenes;
    for (const std::string& scene : levelScenes(options.assets)) {
        const std::optional<sixrealms::Region> region = LP::readSceneRegion(scene);
        const bool asked = region && std::any_of(options.regions.begin(), options.regions.end(), [&](const auto& r) {
                               return engine::enumFromName<sixrealms::Region>(r) == region;
                           });
        if (asked && std::find(scenes.begin(), scenes.end(), scene) == scenes.end()) scenes.push_back(scene);
    }
    return scenes;
}

}  // namespace

// Takes every N-th scene from the K-th on: with 7 scenes, part 2/3 takes indexes 1 and 4. The
// parts 1 to N together cover each entry once. Both numbers must be at least 1, as takePart
// ensures: a step of 0 would never end.
std::vector<std::string> lintedScenes(const LintOptions& options) {
    const std::vector<std::string> asked = askedScenes(options);
    std::vector<std::string> share;
    for (std::size_t i = static_cast<std::size_t>(options.part.number - 1); i < asked.size();
         i += static_cast<std::size_t>(options.part.of)) {
        share.push_back(asked[i]);
    }
    return share;
}

// The levels run one after another and share one scratch folder; a faulty level does not keep the
// next from being linted.
std::vector<LintFinding> lintLevels(const LintOptions& options) {
    const engine::ScratchFolder scratch("lint");
    std::vector<LintFinding> findings;
    for (const std::string& scene : lintedScenes(options)) lintLevel(options, scene, scratch.path(), findings);
    return findings;
}

}  // namespace leveltools
