// SettingsRegistration.cpp: the settings screen, the music player, the language start-up and the debug level tools.
#include "Scripts/GameComponents.hpp"
#include "engine/scene/Registry.hpp"

namespace sixrealms {

void registerSettingsComponents() {
    [[maybe_unused]] engine::Registry& registry = engine::Registry::global();
}

}  // namespace sixrealms
