// lint_main.cpp: sixrealms-lint: checks every level of the build list (or the named ones).
#include <iostream>
#include <string>
#include <vector>

#include "Scripts/GameComponents.hpp"
#include "engine/EngineComponents.hpp"
#include "tools/levels/LevelTools.hpp"
#include "tools/levels/ToolCommandLine.hpp"

namespace {

using Problem = std::optional<std::string>;

// Printed for --help and after a mistyped option. The 20000 here is plain text: this file sets no
// budget of its own, so the number has to be kept in step with the default in LintOptions by hand.
std::string usageText() {
    return "usage: sixrealms-lint [--assets DIR] [--scene NAME]... [--region NAME]... [--budget STATES]\n"
           "                      [--seconds T] [--budget-is-note] [--part K/N]\n"
           "\n"
           "Checks each level of the build list: it loads without an error line in English and French, its board\n"
           "is closed, it has a hero and an exit, its .solution exists and finishes it, and the solver finds a\n"
           "solution no longer than the shipped one within the budget (a shorter one is only reported).\n"
           "\n"
           "  --assets DIR      the assets folder (default: the source tree's assets/)\n"
           "  --scene NAME      check only this level (may be repeated)\n"
           "  --region NAME     check only the levels of this region, e.g. Forest (may be repeated)\n"
           "  --budget STATES   states the solver may explore per level (default 20000; more than 0)\n"
           "  --seconds T       seconds the solver may search each level (default: no limit)\n"
           "  --budget-is-note  a level the solver does not solve within the budget (of states or seconds) is\n"
           "                    a note, not a fault (the sanitizer build's small budget)\n"
           "  --part K/N        check only the K-th of N shares of those levels (the K-th, the K+N-th, ...)\n"
           "  --help            this text\n"
           "\n"
           "Exit status: 0 no fault, 1 some fault (each on its own line), 2 bad command line.\n";
}

}  // namespace

int main(int argc, char** argv) {
    engine::registerEngineComponents();
    sixrealms::registerGameComponents();
    leveltools::LintOptions options;
    options.assets = SIXREALMS_ASSET_DIR;
    // Each lambda writes straight into `options` through its reference capture, so `options` has
    // to be declared before this table and outlive it. --scene and --region append, so "--scene A
    // --scene B" leaves two entries, while a plain assignment such as --assets keeps the last
    // value. The lambdas that return {} spell out `-> Problem` because a return type cannot be
    // deduced from empty braces.
    const std::vector<leveltools::ToolOption> known = {
        {"--assets", true, [&](const std::string& value) -> Problem { options.assets = value; return {}; }},
        {"--scene", true, [&](const std::string& value) -> Problem { options.scenes.push_back(value); return {}; }},
        {"--region", true, [&](const std::string& value) { return leveltools::takeRegion(value, options.regions); }},
        {"--budget", true, [&](const std::string& value) { return leveltools::takeStates(value, options.solverBudget); }},
        {"--seconds", true, [&](const std::string& value) { return leveltools::takeSeconds(value, options.solverSeconds); }},
        {"--part", true, [&](const std::string& value) { return leveltools::takePart(value, options.part); }},
        {"--budget-is-note", false, [&](const std::string&) -> Problem { options.budgetIsNote = true; return {}; }},
    };
    // The optional is tested for holding a value, not for being nonzero: the 0 that --help gives
    // also ends the program here.
    if (auto exit = leveltools::readToolCommandLine("sixrealms-lint", {argv + 1, argv + argc}, known, usageText(),
                                                    std::cout, std::cerr)) {
        return *exit;
    }
    // This list serves the test for emptiness and the count in the summary; lintLevels is handed
    // the options, not the list.
    const std::vector<std::string> scenes = leveltools::lintedScenes(options);
    // Without this stop an empty selection could yield no findings and end as a pass with "0
    // levels checked, 0 faults".
    if (scenes.empty()) {
        std::cerr << "sixrealms-lint: the build list of " << options.assets.string() << " names no level"
                  << (options.regions.empty() ? "" : " of the regions asked for") << "\n";
        return 1;
    }
    int faults = 0;
    for (const leveltools::LintFinding& finding : leveltools::lintLevels(options)) {
        std::cout << (finding.fault ? "FAULT " : "note  ") << finding.message << "\n";
        // Notes are printed but do not count: two notes and one fault print three lines and give
        // "1 faults" and exit status 1.
        if (finding.fault) ++faults;
    }
    std::cout << scenes.size() << " levels checked, " << faults << " faults\n";
    // The count is reduced to 0 or 1 because POSIX systems keep just the low eight bits of an exit
    // status, where 256 faults would read as 0.
    return faults == 0 ? 0 : 1;
}
