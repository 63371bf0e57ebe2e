// lint_main.cpp: sixrealms-lint: checks every level of the build list (or the named ones).
#include <charconv>
#include <iostream>
#include <string>
#include <vector>

#include "Scripts/GameComponents.hpp"
#include "engine/EngineComponents.hpp"
#include "tools/levels/LevelTools.hpp"

namespace {

std::string usageText() {
    return "usage: sixrealms-lint [--assets DIR] [--scene NAME]... [--budget STATES]\n"
           "\n"
           "Checks each level of the build list: it loads without an error line in English and French, its board\n"
           "is closed, it has a hero and an exit, its .solution exists and finishes it, and the solver finds a\n"
           "solution no longer than the shipped one within the budget (a shorter one is only reported).\n"
           "\n"
           "  --assets DIR      the assets folder (default: the source tree's assets/)\n"
           "  --scene NAME      check only this level (may be repeated)\n"
           "  --budget STATES   states the solver may explore per level (default 20000; more than 0)\n"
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
    const std::vector<std::string> args(argv + 1, argv + argc);
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& option = args[i];
        if (option == "--help" || option == "-h") {
            std::cout << usageText();
            return 0;
        }
        if ((option != "--assets" && option != "--scene" && option != "--budget") || i + 1 >= args.size()) {
            std::cerr << "sixrealms-lint: " << (i + 1 >= args.size() && option.starts_with("--") ? option +
                         " needs a value" : "unknown option " + option) << "\n" << usageText();
            return 2;
        }
        const std::string& value = args[++i];
        if (option == "--assets") {
            options.assets = value;
        } else if (option == "--scene") {
            options.scenes.push_back(value);
        } else {
            if (!leveltools::parseStates(value, options.solverBudget)) {
                std::cerr << "sixrealms-lint: --budget wants a whole number of states above 0: " << value << "\n";
                return 2;
            }
        }
    }
    const std::vector<std::string> scenes =
        options.scenes.empty() ? leveltools::levelScenes(options.assets) : options.scenes;
    if (scenes.empty()) {
        std::cerr << "sixrealms-lint: the build list of " << options.assets.string() << " names no level\n";
        return 1;
    }
    int faults = 0;
    for (const leveltools::LintFinding& finding : leveltools::lintLevels(options)) {
        std::cout << (finding.fault ? "FAULT " : "note  ") << finding.message << "\n";
        if (finding.fault) ++faults;
    }
    std::cout << scenes.size() << " levels checked, " << faults << " faults\n";
    return faults == 0 ? 0 : 1;
}
