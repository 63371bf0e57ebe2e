// LevelTools.hpp: the level lint and the difficulty report, level by level from the build list.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/headless/Solver.hpp"
#include "engine/input/InputScript.hpp"

namespace leveltools {

/// The swipes of a script: its presses, as a hand-written solution has one per move.
std::size_t swipeCount(const engine::InputScript& script);
/// The game time of a script's last line (0 for an empty script).
double lastLineTime(const engine::InputScript& script);
/// Asks the solve for a solution no longer than the script (its presses, within its playing time), as the lint
/// asks with a level's shipped solution.
void boundBy(const engine::InputScript& script, engine::SolveOptions& solve);
/// A number of states for --budget: a whole number above 0.
bool parseStates(const std::string& text, std::uint64_t& states);
/// The same for a tool's command line: what is wrong with the value, if anything.
std::optional<std::string> takeStates(const std::string& text, std::uint64_t& states);
/// A number of seconds above 0 for --seconds; what is wrong with it, if anything.
std::optional<std::string> takeSeconds(const std::string& text, std::optional<double>& seconds);
/// A region's name for --region ("Forest"), added to `regions`; what is wrong with it, if anything.
std::optional<std::string> takeRegion(const std::string& text, std::vector<std::string>& regions);
/// One of so many shares of the levels asked for.
struct LintPart {
    int number = 1;  ///< from 1
    int of = 1;
};
/// A share for --part, "K/N" with 1 <= K <= N; what is wrong with it, if anything.
std::optional<std::string> takePart(const std::string& text, LintPart& part);

/// The level scenes of the build list ("Level…_Scene"), in build order.
std::vector<std::string> levelScenes(const std::filesystem::path& assets);

struct LintOptions {
    std::filesystem::path assets;
    /// The levels named, and those of the regions named; both empty: every level of the build list.
    std::vector<std::string> scenes;
    std::vector<std::string> regions;
    /// States the solver may explore per level.
    std::uint64_t solverBudget = 20000;
    /// Seconds the solver may search each level; none: no limit (the budget of states alone decides).
    std::optional<double> solverSeconds;
    /// A level the solver does not solve within the budget (of states or seconds) is a note, not a fault.
    bool budgetIsNote = false;
    /// Only this share of the levels asked for: the K-th, the K+N-th, … (a suite spreads a slow region over runs).
    LintPart part;
};

struct LintFinding {
    std::string scene;
    bool fault = true;  ///< false: only reported (a shorter solution than the shipped one)
    std::string message;
};

/// The levels the options ask for, in the order given (the regions' in build order after the named ones).
std::vector<std::string> lintedScenes(const LintOptions& options);
std::vector<LintFinding> lintLevels(const LintOptions& options);

struct ReportOptions {
    std::filesystem::path assets;
    /// States the exhaustive search may explore per level.
    std::uint64_t budget = 20000;
    /// Seconds the search may take per level; none: no limit (the budget of states alone decides). The timed
    /// levels can reach far more states than a report run should wait for.
    std::optional<double> seconds = 15.0;
    /// Only these levels, in build order; empty: every level of the build list. The fingerprint is always of
    /// every level.
    std::vector<std::string> scenes;
};

/// The difficulty report as Markdown; its first lines carry a fingerprint of every level's files.
std::string levelsReport(const ReportOptions& options);
/// The fingerprint line the report of today's levels starts with (cheap: no search).
std::string reportFingerprint(const std::filesystem::path& assets);

}  // namespace leveltools
