// SpriteLookX.cpp: catalogue sprites on pieces.
#include "Scripts/Scenes/SpriteLookX.hpp"

#include <cctype>

#include "Scripts/Scenes/ResourcesManager.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/EnumNames.hpp"

namespace sixrealms {

// Builds catalogue names and puts the matching sprite on a piece's drawer. The main show checks
// drawer, catalogue and sprite in that order and reports what is missing; the overload for
// components only prepares the report and calls it.
std::string SpriteLookX::name(std::initializer_list<std::string_view> parts) {
    std::string joined;
    for (const std::string_view part : parts) {
        if (!joined.empty()) joined += '_';
        joined += part;
    }
    return joined;
}

std::string SpriteLookX::regionPack(Region region, std::string_view suffix) {
    std::string pack = engine::enumName(region);
    // The cast to unsigned char is needed because tolower is undefined for negative char values.
    for (char& c : pack) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return pack + std::string(suffix);
}

void SpriteLookX::show(engine::SpriteRenderer* drawer, const std::string& spriteName, const Report& report) {
    if (!drawer) {
        report("no drawer", "has no SpriteRenderer; \"" + spriteName + "\" is not shown");
        return;
    }
    const ResourcesManager* catalogue = ResourcesManager::Instance.get();
    if (!catalogue) {
        // Returning here leaves the drawer's sprite untouched, whereas an unknown name goes on and
        // clears it below.
        report("no catalogue", "finds no ResourcesManager; it keeps its look");
        return;
    }
    const engine::SpriteAsset* sprite = catalogue->findSprite(spriteName);
    if (!sprite) report("no sprite", "finds no sprite \"" + spriteName + "\"; it shows none");
    drawer->sprite = sprite ? sprite->name : std::string();
}

void SpriteLookX::show(const engine::Component& owner, engine::SpriteRenderer* drawer, const std::string& spriteName,
                       engine::ErrorOnce& reported) {
    const std::string where = std::string(owner.typeName()) + " on \"" + owner.gameObject().path() + "\" ";
    // The kind is dropped; the full line, sprite name included, tells one fault from another.
    show(drawer, spriteName, [&](std::string_view, const std::string& line) { reported(where + line); });
}

}  // namespace sixrealms
