// report_main.cpp: sixrealms-report: writes the difficulty report, or checks that the committed one is current.
#include <charconv>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "Scripts/GameComponents.hpp"
#include "engine/EngineComponents.hpp"
#include "tools/levels/LevelTools.hpp"

namespace {

std::string usageText() {
    return "usage: sixrealms-report [--assets DIR] [--budget STATES] [--out FILE | --check FILE]\n"
           "\n"
           "Solves every level of the build list exhaustively and writes the difficulty report as Markdown.\n"
           "\n"
           "  --assets DIR      the assets folder (default: the source tree's assets/)\n"
           "  --budget STATES   states to explore per level (default 50000; more than 0)\n"
           "  --out FILE        write the report to FILE (default: standard output)\n"
           "  --check FILE      solve nothing: exit 1 unless FILE is the report of today's levels\n"
           "  --help            this text\n";
}

}  // namespace

int main(int argc, char** argv) {
    engine::registerEngineComponents();
    sixrealms::registerGameComponents();
    leveltools::ReportOptions options;
    options.assets = SIXREALMS_ASSET_DIR;
    std::string out;
    std::string check;
    const std::vector<std::string> args(argv + 1, argv + argc);
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& option = args[i];
        if (option == "--help" || option == "-h") {
            std::cout << usageText();
            return 0;
        }
        if ((option != "--assets" && option != "--budget" && option != "--out" && option != "--check") ||
            i + 1 >= args.size()) {
            std::cerr << "sixrealms-report: bad option " << option << "\n" << usageText();
            return 2;
        }
        const std::string& value = args[++i];
        if (option == "--assets") {
            options.assets = value;
        } else if (option == "--out") {
            out = value;
        } else if (option == "--check") {
            check = value;
        } else {
            if (!leveltools::parseStates(value, options.budget)) {
                std::cerr << "sixrealms-report: --budget wants a whole number of states above 0: " << value << "\n";
                return 2;
            }
        }
    }
    if (!check.empty()) {
        std::ifstream file(check);
        std::string first;
        std::getline(file, first);
        if (first == leveltools::reportFingerprint(options.assets)) return 0;
        std::cerr << check << ": stale: the levels changed since it was written; run\n"
                  << "  build/app/sixrealms-report --out docs/levels-report.md\n";
        return 1;
    }
    const std::string report = leveltools::levelsReport(options);
    if (out.empty()) {
        std::cout << report;
        return 0;
    }
    std::ofstream file(out, std::ios::binary | std::ios::trunc);
    file << report;
    file.close();
    if (!file) {
        std::cerr << "sixrealms-report: cannot write " << out << "\n";
        return 2;
    }
    return 0;
}
