// ExtensionsRegistration.cpp: the movement vocabulary has no components of its own; it names the physics layers.
#include <string>

#include "Scripts/Extensions/Layers.hpp"
#include "Scripts/GameComponents.hpp"
#include "engine/scene/EnumNames.hpp"
#include "engine/scene/FieldCodec.hpp"

namespace sixrealms {

void registerExtensionsComponents() {
    for (const auto& [name, layer] : engine::EnumNames<Layers>::values) {
        engine::LayerNames::set(layerNumber(layer), std::string(name));
    }
}

}  // namespace sixrealms
