// report_main.cpp: sixrealms-report: writes the difficulty report, or checks that the committed one is current.
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "Scripts/GameComponents.hpp"
#include "engine/EngineComponents.hpp"
#include "tools/levels/LevelTools.hpp"
#include "tools/levels/ToolCommandLine.hpp"

namespace {

using Problem = std::optional<std::string>;

// The defaults of 20000 states and 15 seconds are restated here as text; the values in force come
// from ReportOptions, so a change there needs one here.
std::string usageText() {
    return "usage: sixrealms-report [--assets DIR] [--budget STATES] [--seconds T]\n"
           "                        [--out FILE | --check FILE]\n"
           "\n"
           "Solves every level of the build list exhaustively and writes the difficulty report as Markdown.\n"
           "\n"
           "  --assets DIR      the assets folder (default: the source tree's assets/)\n"
           "  --budget STATES   states to explore per level (default 20000; more than 0)\n"
           "  --seconds T       seconds to search each level (default 15; a level cut short shows its states\n"
           "                    with a +)\n"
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
    // Empty stands for "not given" in both strings. That works because readToolCommandLine refuses
    // an option whose value is empty.
    std::string out;
    std::string check;
    const std::vector<leveltools::ToolOption> known = {
        {"--assets", true, [&](const std::string& value) -> Problem { options.assets = value; return {}; }},
        {"--budget", true, [&](const std::string& value) { return leveltools::takeStates(value, options.budget); }},
        {"--seconds", true, [&](const std::string& value) { return leveltools::takeSeconds(value, options.seconds); }},
        {"--out", true, [&](const std::string& value) -> Problem { out = value; return {}; }},
        {"--check", true, [&](const std::string& value) -> Problem { check = value; return {}; }},
    };
    if (auto exit = leveltools::readToolCommandLine("sixrealms-report", {argv + 1, argv + argc}, known, usageText(),
                                                    std::cout, std::cerr)) {
        return *exit;
    }
    // --check is looked at before anything is solved, and it wins over --out: with both given,
    // nothing is written.
    if (!check.empty()) {
        std::ifstream file(check);
        std::string first;
        // The fingerprint has to be the first line of the report, and the rest of the file plays
        // no part. A file that cannot be opened gets no message of its own: `first` stays empty
        // and goes into the same comparison.
        std::getline(file, first);
        // The fingerprint is asked for with the assets folder alone, so --budget and --seconds
        // have no bearing on a check.
        if (first == leveltools::reportFingerprint(options.assets)) return 0;
        std::cerr << check << ": stale: the levels changed since it was written; run\n"
                  << "  build/app/sixrealms-report --out docs/levels-report.md\n";
        return 1;
    }
    // The whole report is built before the output file is opened, so an older report stays in
    // place while the levels are being solved.
    const std::string report = leveltools::levelsReport(options);
    if (out.empty()) {
        std::cout << report;
        return 0;
    }
    // Binary mode keeps line ends as they are in the string; on Windows, text mode would turn each
    // "\n" into "\r\n".
    std::ofstream file(out, std::ios::binary | std::ios::trunc);
    file << report;
    // Closing flushes what is still buffered, so the test after it catches a failed open, a failed
    // write and a failed last flush alike.
    file.close();
    if (!file) {
        std::cerr << "sixrealms-report: cannot write " << out << "\n";
        // 2 keeps a failed write apart from the 1 that --check gives for a stale file.
        return 2;
    }
    return 0;
}
