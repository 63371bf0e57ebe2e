// solve_main.cpp: sixrealms-solve: the shortest solution of a level, as an input script.
#include <algorithm>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "Scripts/GameComponents.hpp"
#include "engine/EngineComponents.hpp"
#include "engine/core/Log.hpp"
#include "engine/headless/Solver.hpp"
#include "tools/levels/LevelTools.hpp"
#include "tools/levels/ToolCommandLine.hpp"

namespace {

using Problem = std::optional<std::string>;

// Put into the options before the command line is read, so --budget replaces it. The usage text
// repeats the number and has to change with it.
constexpr std::uint64_t defaultBudget = 200000;
/// The board has pieces whose state the search cannot tell apart yet: nothing is known of its solutions.
constexpr int exitUnmodelled = 3;

std::string usageText() {
    return "usage: sixrealms-solve --scene NAME [--assets DIR] [--budget STATES] [--out FILE]\n"
           "                       [--prefix FILE] [--seconds T] [--first] [--no-longer-than FILE]\n"
           "\n"
           "Searches the swipes (and, on boards with timed pieces, the waits) a player can make on the level,\n"
           "exploring each board state once, and prints the shortest solution as an input script.\n"
           "\n"
           "  --scene NAME      the level scene, e.g. LevelForest_03_Scene\n"
           "  --assets DIR      the assets folder (default: the source tree's assets/)\n"
           "  --budget STATES   states to explore at most (default 200000; more than 0)\n"
           "  --out FILE        write the solution to FILE instead of standard output\n"
           "  --prefix FILE     an input script of play to replay first; the search starts where it leaves\n"
           "                    the board (the game's hints)\n"
           "  --seconds T       give up after T seconds of search\n"
           "  --first           print only the first move (up, down, left, right or wait), or why there is none\n"
           "  --no-longer-than FILE\n"
           "                    a solution of no more presses than this input script's, within its playing\n"
           "                    time, will do (as the lint asks with the level's .solution): the search leaves\n"
           "                    aside what cannot match it, which is far quicker on boards with timed pieces\n"
           "                    or kings and queens; the solution printed is the shortest within those bounds\n"
           "  --help            this text\n"
           "\n"
           "Exit status: 0 solved (states explored on standard error), 1 no solution within the budget,\n"
           "2 bad input (the message names the level), 3 the board has pieces the solver does not model yet\n"
           "(named on standard error; nothing is said of whether the level can be solved).\n";
}

}  // namespace

// The command line fills one SolveOptions, a single call to engine::solve does the search, and the
// rest turns its status into text and an exit status. With --first that is one line on standard
// output; otherwise the script goes to standard output or to the --out file, and failures and
// statistics go to standard error.
int main(int argc, char** argv) {
    engine::registerEngineComponents();
    sixrealms::registerGameComponents();
    engine::SolveOptions options;
    options.run.assets = SIXREALMS_ASSET_DIR;
    options.stateBudget = defaultBudget;
    // Unset means standard output.
    std::optional<std::string> out;
    bool first = false;
    const std::vector<leveltools::ToolOption> known = {
        {"--scene", true, [&](const std::string& value) -> Problem { options.run.scene = value; return {}; }},
        {"--assets", true, [&](const std::string& value) -> Problem { options.run.assets = value; return {}; }},
        {"--out", true, [&](const std::string& value) -> Problem { out = value; return {}; }},
        {"--first", false, [&](const std::string&) -> Problem { first = true; return {}; }},
        {"--prefix", true,
         [&](const std::string& value) -> Problem {
             // The script is loaded while the options are being read, so an unreadable one ends
             // the program before any search. The error case is tested first because std::get
             // throws when the variant holds the other type. The message is copied into the
             // returned optional, so it outlives `loaded`.
             auto loaded = engine::loadInputScript(value);
             if (auto* error = std::get_if<engine::InputScriptError>(&loaded)) return error->message;
             options.prefix = std::get<engine::InputScript>(loaded);
             return {};
         }},
        {"--no-longer-than", true,
         [&](const std::string& value) -> Problem {
             auto loaded = engine::loadInputScript(value);
             if (auto* error = std::get_if<engine::InputScriptError>(&loaded)) return error->message;
             // The script itself is not kept: boundBy gets it together with the options, and the
             // search is later run from those options.
             leveltools::boundBy(std::get<engine::InputScript>(loaded), options);
             return {};
         }},
        {"--seconds", true, [&](const std::string& value) { return leveltools::takeSeconds(value, options.secondsBudget); }},
        {"--budget", true,
         [&](const std::string& value) -> Problem {
             // 0 is read, and refused by the solver with the level's name.
             if (value == "0") {
                 // Just the exact text "0" comes this way; other spellings, "00" included, go to
                 // parseStates.
                 options.stateBudget = 0;
                 return {};
             }
             // parseStates answers whether it could read the value and is given the budget to
             // fill. Returning {} means nothing is wrong; the message below it becomes the
             // refusal, with the tool's name put before it.
             if (leveltools::parseStates(value, options.stateBudget)) return {};
             return "--budget wants a whole number of states: " + value;
         }},
    };
    if (auto exit = leveltools::readToolCommandLine("sixrealms-solve", {argv + 1, argv + argc}, known, usageText(),
                                                    std::cout, std::cerr)) {
        return *exit;
    }
    // The option table has no way to mark an option as required, so a missing --scene is caught
    // here, after --help has had its chance to end the program.
    if (options.run.scene.empty()) {
        std::cerr << "sixrealms-solve: --scene NAME is needed\n" << usageText();
        return engine::exitBadInput;
    }
    // Declared outside the block so that it outlives the log capture, which ends at the closing
    // brace. The capture needs a name: an unnamed temporary would be destroyed before the search
    // began.
    engine::SolveResult result;
    {
        // The game's own log lines (a missing sprite, a level without music) are no concern of the solver's.
        const engine::LogCapture quiet;
        result = engine::solve(options);
    }
    using Status = engine::SolveResult::Status;
    // The reason for having no move goes to standard output as well, so a caller reads one stream
    // and tells the cases apart by the exit status. --out is not used on this path.
    if (first) {
        // One word for the game's hint: the move, or why there is none.
        switch (result.status) {
            case Status::Solved:
                // No moves at all means the board needs none, for instance when --prefix already
                // finishes the level. The test for empty must come first, since front() on an
                // empty list is undefined.
                std::cout << (result.moves.empty() ? "solved" : engine::boardMoveName(result.moves.front())) << "\n";
                return engine::exitSuccess;
            case Status::Lost: std::cout << "the board is lost\n"; break;
            case Status::OutOfBudget: std::cout << "out of time\n"; break;
            case Status::Unsolvable: std::cout << "the exit can no longer be reached\n"; break;
            // These three share the printing of the solver's own message and are separated again
            // below by their exit status.
            case Status::BadInput:
            case Status::Inconsistent:
            case Status::Unmodelled: std::cout << result.error << "\n"; break;
        }
        // Solved has already returned, so what arrives here is a failure. Unmodelled gives 3,
        // BadInput gives exitBadInput, and Lost, OutOfBudget, Unsolvable and Inconsistent give
        // exitFailure.
        if (result.status == Status::Unmodelled) return exitUnmodelled;
        return result.status == Status::BadInput ? engine::exitBadInput : engine::exitFailure;
    }
    // There is no default case, so a compiler that checks switches over enums can point out a
    // newly added status here and in the switch above.
    switch (result.status) {
        case Status::BadInput:
            std::cerr << "sixrealms-solve: " << result.error << "\n";
            return engine::exitBadInput;
        case Status::Inconsistent:
            std::cerr << "sixrealms-solve: " << result.error << "\n";
            return engine::exitFailure;
        case Status::Unmodelled:
            std::cerr << "sixrealms-solve: " << result.error << "\n";
            return exitUnmodelled;
        case Status::Lost:
        case Status::OutOfBudget:
            std::cerr << options.run.scene << ": no solution within " << options.stateBudget << " states\n";
            return engine::exitFailure;
        // Unlike running out of budget, this is a definite answer, so the line adds how much was
        // searched: 512 explored states under the default budget read "no solution within 200000
        // states (all 512 reachable states explored)".
        case Status::Unsolvable:
            std::cerr << options.run.scene << ": no solution within " << options.stateBudget << " states (all "
                      << result.explored << " reachable states explored)\n";
            return engine::exitFailure;
        // The one status that leaves the switch without returning; everything below may rely on a
        // solved result.
        case Status::Solved: break;
    }
    const std::string script = engine::solutionScript(result, options.run.scene);
    if (out) {
        std::ofstream file(*out, std::ios::binary | std::ios::trunc);
        file << script;
        file.close();
        // Tested after close() because a full disk may show up when the buffer is flushed. The
        // level was solved, yet the exit status is exitBadInput, as the script did not reach its
        // file.
        if (!file) {
            std::cerr << "sixrealms-solve: cannot write " << *out << "\n";
            return engine::exitBadInput;
        }
    } else {
        std::cout << script;
    }
    const auto waits = std::count(result.moves.begin(), result.moves.end(), engine::BoardMove::Wait);
    // The statistics go to standard error so that standard output holds nothing but the script and
    // can be redirected straight into a file.
    std::cerr << options.run.scene << ": " << result.swipes() << " moves (" << waits << " waits), " << result.explored
              << " states explored (" << result.reloads << " loads, " << result.walkBacks
              << " moves walking back)\n";
    return engine::exitSuccess;
}
