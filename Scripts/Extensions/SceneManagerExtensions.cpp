// SceneManagerExtensions.cpp: scene names of the build list and the first layer of a mask.
#include "Scripts/Extensions/SceneManagerExtensions.hpp"

#include <cstdint>

#include "engine/scene/World.hpp"

namespace sixrealms {

namespace {

constexpr int layerCount = 32;
constexpr int noLayer = -1;

}  // namespace

std::string_view SceneManagerExtensions::sceneNameOfPath(std::string_view path) {
    const std::size_t slash = path.find_last_of("/\\");
    if (slash != std::string_view::npos) path.remove_prefix(slash + 1);
    const std::size_t dot = path.rfind('.');
    if (dot != std::string_view::npos) path = path.substr(0, dot);
    return path;
}

bool SceneManagerExtensions::IsSceneNameExisting(const engine::World& world, std::string_view sceneName) {
    const engine::SceneSource* source = world.sceneSource();
    if (!source) return false;
    for (const std::string& path : source->buildList()) {
        if (sceneNameOfPath(path) == sceneName) return true;
    }
    return false;
}

int SceneManagerExtensions::GetObjectLayer(engine::LayerMask mask) {
    for (int i = 0; i < layerCount; ++i) {
        // Read as a signed 32-bit value: bit 31 alone is negative and so never passes the test.
        const auto bit = static_cast<std::int32_t>(mask.value & (std::uint32_t{1} << i));
        if (bit > 0) return i;
    }
    return noLayer;
}

}  // namespace sixrealms
