// ScenesRegistration.cpp: the scene-wide services, the swipe pad, the screens and the interface.
#include "Scripts/GameComponents.hpp"
#include "Scripts/Scenes/AdsManager.hpp"
#include "Scripts/Scenes/BoardStateX.hpp"
#include "Scripts/Scenes/GamepadController.hpp"
#include "Scripts/Scenes/InterfaceManager.hpp"
#include "Scripts/Scenes/LevelButtonController.hpp"
#include "Scripts/Scenes/LocalizationController.hpp"
#include "Scripts/Scenes/MagicStickButtonScript.hpp"
#include "Scripts/Scenes/MovementManager.hpp"
#include "Scripts/Scenes/MusicPlayer.hpp"
#include "Scripts/Scenes/ParametersManager.hpp"
#include "Scripts/Scenes/PointerEventRaiser.hpp"
#include "Scripts/Scenes/ResourcesManager.hpp"
#include "Scripts/Scenes/TilemapCamera.hpp"
#include "Scripts/Scenes/TriggerBridge.hpp"
#include "engine/scene/Registry.hpp"

namespace sixrealms {

void registerScenesComponents() {
    engine::Registry& registry = engine::Registry::global();
    // Movement and input.
    registry.add<MovementManager>("MovementManager");
    registry.add<TriggerBridge>("TriggerBridge");
    registry.add<GamepadController>("GamepadController");
    registry.add<PointerEventRaiser>("PointerEventRaiser");
    // The catalogue and the camera.
    registry.add<ResourcesManager>("ResourcesManager");
    registry.add<TilemapCamera>("TilemapCamera");
    // Advertising.
    registry.add<AdsManager>("AdsManager");
    // The in-level interface and the level buttons.
    registry.add<InterfaceManager>("InterfaceManager");
    registry.add<LevelButtonController>("LevelButtonController");
    // Settings, music and language.
    registry.add<ParametersManager>("ParametersManager");
    registry.add<MusicPlayer>("MusicPlayer");
    registry.add<LocalizationController>("LocalizationController");
    // The magic stick that pulls the magnet enemies.
    registry.add<MagicStickButtonScript>("MagicStickButtonScript");
    // What the level tools (solver, lint, undo, hints) read of a level's board.
    BoardStateX::install();
}

}  // namespace sixrealms
