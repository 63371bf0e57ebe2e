// LevelReport.cpp: the difficulty report: per level the shortest solution, the states, how unforgiving it is and
// which pieces it uses; per region the curve.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <optional>
#include <sstream>
#include <variant>

#include <nlohmann/json.hpp>

#include "Scripts/Scenes/LevelProgressionX.hpp"
#include "engine/assets/AssetFiles.hpp"
#include "engine/assets/SceneLoader.hpp"
#include "engine/core/Log.hpp"
#include "engine/headless/BoardState.hpp"
#include "engine/headless/Solver.hpp"
#include "tools/levels/LevelTools.hpp"

namespace leveltools {
namespace {

namespace fs = std::filesystem;
using LP = sixrealms::LevelProgressionX;

// Reads in binary so that the fingerprint sees the bytes as they are stored. A file that cannot be
// opened gives an empty text, not an error.
std::string readFile(const fs::path& file) {
    std::ifstream stream(file, std::ios::binary);
    std::ostringstream text;
    text << stream.rdbuf();
    return text.str();
}

// Gives an empty path for a scene the build list does not have; piecesOf then shows a dash for it.
fs::path sceneFile(const fs::path& assets, const std::string& scene) {
    const engine::SceneLoader loader{engine::AssetFiles{assets}};
    for (const std::string& path : loader.buildList()) {
        if (fs::path(path).stem() == scene) return assets / path;
    }
    return {};
}

/// The pieces a level's map places, by prefab name, floors and walls left out.
std::string piecesOf(const fs::path& file) {
    std::ifstream stream(file);
    const nlohmann::json json = nlohmann::json::parse(stream, nullptr, false);
    // The set drops repeats and sorts the names, so the order of the legend does not show in the
    // report.
    std::set<std::string> pieces;
    if (!json.is_discarded() && json.contains("map") && json["map"].contains("legend")) {
        // Searching the legend as text finds a prefab at any depth, whether the entry is a path,
        // an object or a list.
        const std::string legend = json["map"]["legend"].dump();
        for (std::size_t at = legend.find("prefabs/"); at != std::string::npos; at = legend.find("prefabs/", at + 1)) {
            const std::size_t end = legend.find(".json", at);
            if (end == std::string::npos) break;
            // The 8 is the length of "prefabs/": "prefabs/Box.json" gives "Box".
            const std::string name = legend.substr(at + 8, end - at - 8);
            // Walls are told by the end of the name here, so a piece with "Wall" in the middle is
            // still listed. The length is tested first because compare throws when its start lies
            // past the end of the name.
            if (name.find("Floor") != std::string::npos || name == "Player" || name == "Character" ||
                (name.size() >= 4 && name.compare(name.size() - 4, 4, "Wall") == 0 && name != "PlayerWall")) {
                continue;
            }
            pieces.insert(name);
        }
    }
    std::string text;
    for (const std::string& piece : pieces) text += (text.empty() ? "" : ", ") + piece;
    return text.empty() ? "—" : text;
}

/// The level's shipped solution, or nothing where it cannot be read (the lint names why).
std::optional<engine::InputScript> shippedSolution(const fs::path& solution) {
    auto loaded = engine::loadInputScript(solution);
    if (!std::holds_alternative<engine::InputScript>(loaded)) return std::nullopt;
    return std::get<engine::InputScript>(std::move(loaded));
}

/// Where the whole search was cut short unsolved, the lint's search for a solution no longer than the shipped one
/// may still find one: its length is a bound on the shortest, not the shortest (0: none found).
std::size_t boundedLength(const engine::SolveOptions& whole, const engine::InputScript& shipped) {
    // The copy keeps the level and both budgets, so this second search may cost as much again as
    // the first.
    engine::SolveOptions bounded = whole;
    bounded.exhaustive = false;
    boundBy(shipped, bounded);
    const engine::LogCapture quiet;
    const engine::SolveResult result = engine::solve(bounded);
    return result.status == engine::SolveResult::Status::Solved ? result.swipes() : 0;
}

// A stream writes 15.0 as "15", where std::to_string would write "15.000000".
std::string formatSeconds(double seconds) {
    std::ostringstream text;
    text << seconds;
    return text.str();
}

}  // namespace

std::string reportFingerprint(const fs::path& assets) {
    // The levels' scene and solution files, and the build list: any change of them makes a new report due.
    engine::BoardHash hash;
    hash.add(readFile(assets / "build-list.json"));
    for (const std::string& scene : levelScenes(assets)) {
        const fs::path file = sceneFile(assets, scene);
        // The name goes in along with the contents, and the order of the build list sets the order
        // of hashing, so any fixed set of files gives the same value each time.
        hash.add(scene);
        hash.add(readFile(file));
        hash.add(readFile(file.parent_path() / (scene + ".solution")));
    }
    char text[64];
    // Zero padding keeps the line at one length: 24 characters, 16 digits and 4 more make 44,
    // which fits the buffer.
    std::snprintf(text, sizeof text, "<!-- levels fingerprint %016llx -->",
                  static_cast<unsigned long long>(hash.value()));
    return text;
}

// Walks the levels once, writing each table row as its search ends and collecting the scores; the
// curves can only be written after that, when each region's levels are known.
std::string levelsReport(const ReportOptions& options) {
    std::ostringstream out;
    out << reportFingerprint(options.assets) << "\n";
    out << "# Levels report\n\n"
           "Written by `build/app/sixrealms-report --out docs/levels-report.md`; the test suite fails when a level's\n"
           "scene or solution changed since. Per level: the shipped solution's swipes, the shortest the solver\n"
           "finds, the board states it can reach (up to "
        << options.budget << (options.seconds ? " or " + formatSeconds(*options.seconds) + " s of search" : std::string())
        << "), the share of live states from which the exit can no\n"
           "longer be reached (how unforgiving the level is), the share of reached states in which the hero\n"
           "dies, and the pieces its map places besides the hero and the character. \"not modelled\": the board\n"
           "has pieces whose state the solver does not tell apart yet; it is not searched and has no place in its\n"
           "region's curve. A length with a * comes from a search for solutions no longer than the shipped one,\n"
           "run where the whole search was cut short unsolved: a route that long exists, a shorter one may too; in\n"
           "the curve such a level counts with the states reached (a lower bound).\n\n";
    std::map<std::string, std::vector<std::pair<std::string, double>>> curves;
    // Keeps the regions in the order they first appear, which the map above would lose by sorting
    // its keys. It also holds regions none of whose levels got a score.
    std::vector<std::string> regions;
    out << "| level | shipped | shortest | states | dead ends | deadly | pieces |\n"
           "|---|---:|---:|---:|---:|---:|---|\n";
    const std::vector<std::string> scenes = options.scenes.empty() ? levelScenes(options.assets) : options.scenes;
    for (const std::string& scene : scenes) {
        const fs::path file = sceneFile(options.assets, scene);
        engine::SolveOptions solve;
        solve.run.assets = options.assets;
        solve.run.scene = scene;
        solve.stateBudget = options.budget;
        solve.secondsBudget = options.seconds;
        // The whole board space is wanted here, not just a solution: the states, dead ends and
        // deadly shares are counted from it.
        solve.exhaustive = true;
        engine::SolveResult result;
        {
            const engine::LogCapture quiet;
            result = engine::solve(solve);
        }
        const std::optional<engine::InputScript> solution = shippedSolution(file.parent_path() / (scene + ".solution"));
        const std::size_t shipped = solution ? swipeCount(*solution) : 0;
        char dead[32] = "—";
        // Only a complete search can call a state a dead end, since in one cut short the way out
        // may simply not have been reached yet. 30 dead ends among 120 live states print as "25
        // %".
        if (result.complete && result.liveStates > 0) {
            std::snprintf(dead, sizeof dead, "%.0f %%", 100.0 * static_cast<double>(result.deadEnds) /
                                                             static_cast<double>(result.liveStates));
        }
        char deadly[32];
        std::snprintf(deadly, sizeof deadly, "%.0f %%",
                      100.0 * static_cast<double>(result.lostStates) /
                          static_cast<double>(std::max<std::uint64_t>(result.explored, 1)));
        // The second search runs only where the first ran out of budget and there is a shipped
        // solution to bound it; 0 stands for no bound.
        const std::size_t bound =
            result.status == engine::SolveResult::Status::OutOfBudget && solution ? boundedLength(solve, *solution) : 0;
        const std::string shortest =
            result.status == engine::SolveResult::Status::Solved       ? std::to_string(result.swipes())
            : bound > 0                                                ? std::to_string(bound) + "*"
            : result.status == engine::SolveResult::Status::Unmodelled ? "not modelled"
                                                                       : "none";
        const bool searched = result.status != engine::SolveResult::Status::Unmodelled;
        // A plus sign marks a count from a search that was cut short: "20000+" means at least that
        // many.
        const std::string states =
            searched ? std::to_string(result.explored) + (result.complete ? "" : "+") : std::string("—");
        out << "| " << scene << " | " << shipped << " | " << shortest << " | " << states << " | " << dead << " | "
            << (searched ? deadly : "—") << " | " << piecesOf(file) << " |\n";
        const std::optional<sixrealms::Region> region = LP::readSceneRegion(scene);
        // Skips the five letters of "Level" and stops before the first underscore, so a name
        // beginning "LevelForest_" gives "Forest".
        const std::string regionName = scene.substr(5, scene.find('_') - 5);
        if (region && std::find(regions.begin(), regions.end(), regionName) == regions.end()) {
            regions.push_back(regionName);
        }
        // A level's difficulty: its shortest route, weighted by how many boards a player may wander through.
        const std::size_t length = bound > 0 ? bound : result.swipes();
        // 6 swipes and 250 states score 6 × (1 + 2.5) = 21.
        const double score = static_cast<double>(length) * (1.0 + static_cast<double>(result.explored) / 100.0);
        // Levels without any length are left out, as a score of 0 would show up as a fall in the
        // curve.
        if (result.status == engine::SolveResult::Status::Solved || bound > 0) curves[regionName].push_back({scene, score});
    }
    out << "\n## The curve of each region\n\n"
           "Difficulty is the shortest solution's length × (1 + states / 100). A region should rise overall.\n\n";
    for (const std::string& region : regions) {
        // For a region without scored levels the lookup makes an empty curve, which the next test
        // handles before front and back are used.
        const auto& curve = curves[region];
        out << "- " << region << ":";
        if (curve.empty()) {
            out << " no level of it is searched yet.\n";
            continue;
        }
        std::vector<std::string> falls;
        for (std::size_t i = 0; i < curve.size(); ++i) {
            char value[32];
            std::snprintf(value, sizeof value, " %.0f", curve[i].second);
            out << value;
            // Compares the unrounded scores, so a fall can be named between two values that print
            // alike. It is the later level of the pair that is listed.
            if (i > 0 && curve[i].second < curve[i - 1].second) falls.push_back(curve[i].first);
        }
        if (falls.empty()) {
            out << " — rises throughout.\n";
        } else {
            out << " — falls at ";
            for (std::size_t i = 0; i < falls.size(); ++i) out << (i ? ", " : "") << falls[i];
            // Only the ends count: 10, 14, 12, 20 falls at the third level yet rises overall.
            // Equal ends do not count as a rise.
            out << (curve.back().second > curve.front().second ? "; rises overall.\n" : "; does not rise overall.\n");
        }
    }
    return out.str();
}

}  // namespace leveltools
