// main.cpp: the sixrealms executable: registers the game's pieces and hands the command line to the runner.
#include <iostream>
#include <string>
#include <variant>
#include <vector>

#include "Scripts/GameComponents.hpp"
#include "engine/EngineComponents.hpp"
#include "engine/headless/HeadlessRunner.hpp"

int main(int argc, char** argv) {
    engine::registerEngineComponents();
    sixrealms::registerGameComponents();

    const std::vector<std::string> arguments(argv + 1, argv + argc);
    auto parsed = engine::parseCommandLine(arguments, SIXREALMS_ASSET_DIR);
    if (auto* error = std::get_if<engine::CommandLineError>(&parsed)) {
        std::cerr << "sixrealms: " << error->message << "\n" << engine::usage();
        return engine::exitBadInput;
    }
    const engine::RunOptions& options = std::get<engine::RunOptions>(parsed);
    if (options.help) {
        std::cout << engine::usage();
        return engine::exitSuccess;
    }
    if (!options.headless) {
        std::cerr << "sixrealms: the window is not built yet; running the scene headless\n";
    }
    return engine::runHeadless(options, std::cout, std::cerr);
}
