// TestsRegistration.cpp: the debug level tools.
#include "Scripts/GameComponents.hpp"
#include "Scripts/Tests/TestScript.hpp"
#include "engine/scene/Registry.hpp"

namespace sixrealms {

void registerTestsComponents() {
    engine::Registry& registry = engine::Registry::global();
    registry.add<TestScript>("TestScript");
}

}  // namespace sixrealms
