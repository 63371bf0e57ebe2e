// AdsRegistration.cpp: the advertising manager.
#include "Scripts/GameComponents.hpp"
#include "engine/scene/Registry.hpp"

namespace sixrealms {

void registerAdvertisingComponents() {
    [[maybe_unused]] engine::Registry& registry = engine::Registry::global();
}

}  // namespace sixrealms
