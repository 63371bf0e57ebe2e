// ItemLook.cpp: the catalogue lookups of the board items.
#include "Scripts/Items/ItemLook.hpp"

#include <cctype>

#include "Scripts/Scenes/ResourcesManager.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/EnumNames.hpp"
#include "engine/view/SpriteRenderer.hpp"

namespace sixrealms {

// Builds the names of catalogue sprites and puts the sprite found on a renderer. The ItemSprite
// form of show wraps its parts in a lookup and passes it to the general form, which checks
// renderer, catalogue and sprite in that order and stops at the first one lacking.
std::string ItemSprite::name() const {
    std::string joined = pack + "_" + type;
    // Pack "forest_toggle", type "minibutton", group "up" and index 2 give
    // "forest_toggle_minibutton_up_2"; without a group the same parts give
    // "forest_toggle_minibutton_2".
    if (group) joined += "_" + *group;
    return joined + "_" + std::to_string(index);
}

std::string ItemLook::pack(Region region, std::string_view suffix) {
    std::string name = engine::enumName(region);
    // std::tolower is undefined for negative values other than EOF, so a char, which may be
    // signed, goes through unsigned char first.
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name + std::string(suffix);
}

void ItemLook::show(const engine::Component& owner, engine::SpriteRenderer* renderer, const ItemSprite& sprite,
                    engine::ErrorOnce& reported) {
    // The lambda refers to the caller's sprite without copying it, which holds because the lookup
    // runs before this call returns.
    show(owner, renderer, sprite.name(), [&sprite](const ResourcesManager& catalogue) {
        return sprite.group ? catalogue.GetSprite(sprite.pack, sprite.type, *sprite.group, sprite.index)
                            : catalogue.GetSprite(sprite.pack, sprite.type, sprite.index);
    }, reported);
}

void ItemLook::show(const engine::Component& owner, engine::SpriteRenderer* renderer, const std::string& name,
                    const std::function<const engine::SpriteAsset*(const ResourcesManager&)>& lookup,
                    engine::ErrorOnce& reported) {
    const std::string where = std::string(owner.typeName()) + " on \"" + owner.gameObject().path() + "\": ";
    if (!renderer) {
        reported(where + "no SpriteRenderer in its tree; it shows nothing");
        return;
    }
    const ResourcesManager* catalogue = ResourcesManager::Instance.get();
    if (!catalogue) {
        reported(where + "no ResourcesManager; it keeps its look");
        return;
    }
    const engine::SpriteAsset* found = lookup(*catalogue);
    if (!found) {
        reported(where + "no sprite \"" + name + "\" in the catalogue; it shows none");
        renderer->sprite.clear();
        return;
    }
    // The renderer gets the asset's name; the pointer from the catalogue is not kept.
    renderer->sprite = found->name;
}

}  // namespace sixrealms
