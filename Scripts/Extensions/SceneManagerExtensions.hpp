// SceneManagerExtensions.hpp: questions about the build's scenes and about layer masks.
#pragma once

#include <string_view>

#include "engine/scene/FieldCodec.hpp"

namespace engine {
class World;
}

namespace sixrealms {

class SceneManagerExtensions {
public:
    SceneManagerExtensions() = delete;

    /// True when a scene of the build list, its folders and extension stripped, is named exactly `sceneName`
    /// (case counts). False when the world has no scene source.
    static bool IsSceneNameExisting(const engine::World& world, std::string_view sceneName);

    /// The lowest layer index 0..31 set in the mask, or -1. The test is a signed greater-than-zero one on 32
    /// bits, so bit 31 alone never counts.
    static int GetObjectLayer(engine::LayerMask mask);

    /// The scene name a build-list path stands for: "scenes/Forest/Level_1.json" -> "Level_1".
    static std::string_view sceneNameOfPath(std::string_view path);
};

}  // namespace sixrealms
