// SettingsRegistration.cpp: the settings screen, the music player, the language start-up and the debug level tools.
#include "Scripts/GameComponents.hpp"
#include "Scripts/Scenes/LocalizationController.hpp"
#include "Scripts/Scenes/MusicPlayer.hpp"
#include "Scripts/Scenes/ParametersManager.hpp"
#include "Scripts/Tests/TestScript.hpp"
#include "engine/scene/Registry.hpp"

namespace sixrealms {

void registerSettingsComponents() {
    engine::Registry& registry = engine::Registry::global();
    registry.add<ParametersManager>("ParametersManager");
    registry.add<MusicPlayer>("MusicPlayer");
    registry.add<LocalizationController>("LocalizationController");
    registry.add<TestScript>("TestScript");
}

}  // namespace sixrealms
