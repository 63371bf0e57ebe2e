// ExtensionsRegistration.cpp: the bottom layer of the game has no components; it names the physics layers and
// the string tables.
#include <string>
#include <vector>

#include "Scripts/Extensions/Layers.hpp"
#include "Scripts/Extensions/LocalizationTable.hpp"
#include "Scripts/GameComponents.hpp"
#include "engine/localization/LocalizationService.hpp"
#include "engine/scene/EnumNames.hpp"
#include "engine/scene/FieldCodec.hpp"

namespace sixrealms {

void registerExtensionsComponents() {
    for (const auto& [name, layer] : engine::EnumNames<Layers>::values) {
        engine::LayerNames::set(layerNumber(layer), std::string(name));
    }
    std::vector<std::string> tables;
    for (const auto& [name, table] : engine::EnumNames<LocalizationTable>::values) tables.emplace_back(name);
    engine::LocalizationService::setGameTableNames(std::move(tables));
}

}  // namespace sixrealms
