// main.cpp: the sixrealms executable: registers the game's pieces and hands the command line to the runner.
#include <chrono>
#include <filesystem>
#include <iostream>
#include <string>
#include <variant>
#include <vector>

#include "Scripts/GameComponents.hpp"
#include "Scripts/Scenes/GamepadController.hpp"
#include "Scripts/Scenes/InterfaceManager.hpp"
#include "Scripts/Scenes/MagicStickButtonScript.hpp"
#include "Scripts/Scenes/ResourcesManager.hpp"
#include "engine/EngineComponents.hpp"
#include "engine/core/Log.hpp"
#include "engine/headless/HeadlessRunner.hpp"
#include "engine/scene/World.hpp"

#if SIXREALMS_HAS_WINDOW
#include "engine/sdl/platform/SdlFrontEnd.hpp"
#endif

namespace {

#if SIXREALMS_HAS_WINDOW
/// Sprites are found through the game's catalogue, which knows every sprite's file.
std::optional<std::string> catalogueSpritePath(const std::string& sprite) {
    const sixrealms::ResourcesManager* catalogue = sixrealms::ResourcesManager::Instance.get();
    if (!catalogue) return std::nullopt;
    const engine::SpriteAsset* asset = catalogue->findSprite(sprite);
    if (!asset) return std::nullopt;
    return asset->path;
}

/// R retries through the interface, closing animation included, as its retry button does; a scene without an
/// interface has nothing to retry.
void retryLevel(engine::World& world) { sixrealms::InterfaceManager::retry(world); }

/// Escape is the go-back button's click, so it leads exactly where the button does.
void goBack(engine::World& world) {
    if (sixrealms::InterfaceManager::pressGoBack(world)) return;
    engine::Log::info("Escape: the scene \"" + world.activeSceneName() + "\" has no go-back button to press");
}

int runWithWindow(const engine::RunOptions& options, std::chrono::steady_clock::time_point start) {
    engine::FrontEndHooks hooks;
    hooks.spritePath = catalogueSpritePath;
    hooks.retry = retryLevel;
    hooks.goBack = goBack;
    hooks.padCentre = sixrealms::GamepadController::screenCentre;
    hooks.holdButtonCentre = sixrealms::MagicStickButtonScript::screenCentre;
    hooks.processStart = start;
    if (options.screenshot) return engine::runScreenshot(options, hooks, std::cout, std::cerr);
    return engine::runWindowed(options, hooks, std::cout, std::cerr);
}
#endif

}  // namespace

int main(int argc, char** argv) {
    const auto start = std::chrono::steady_clock::now();
    engine::registerEngineComponents();
    sixrealms::registerGameComponents();

    const std::vector<std::string> arguments(argv + 1, argv + argc);
    auto parsed = engine::parseCommandLine(arguments, SIXREALMS_ASSET_DIR);
    if (auto* error = std::get_if<engine::CommandLineError>(&parsed)) {
        std::cerr << "sixrealms: " << error->message << "\n" << engine::usage();
        return engine::exitBadInput;
    }
    engine::RunOptions& options = std::get<engine::RunOptions>(parsed);
    // Hints ask the solver that is built beside the game, in a process of its own.
    options.hintSolver = std::filesystem::path(argv[0]).parent_path() / "sixrealms-solve";
    options.showHint = [](engine::World& world, std::optional<engine::Vector2> direction) {
        sixrealms::InterfaceManager::showHint(world, direction);
    };
    if (options.help) {
        std::cout << engine::usage();
        return engine::exitSuccess;
    }
    if (options.headless) return engine::runHeadless(options, std::cout, std::cerr);
#if SIXREALMS_HAS_WINDOW
    return runWithWindow(options, start);
#else
    (void)start;
    std::cerr << "sixrealms: this build has no window (SDL2 was not found when it was configured); run it with "
                 "--headless, or install SDL2 with tools/deps.sh and build again\n";
    return engine::exitFailure;
#endif
}
