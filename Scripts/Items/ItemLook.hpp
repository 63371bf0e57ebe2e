// ItemLook.hpp: how board items show themselves: their region's pack and a catalogue sprite.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "Scripts/Extensions/Region.hpp"
#include "engine/core/ErrorOnce.hpp"

namespace engine {
class Component;
class SpriteRenderer;
struct SpriteAsset;
}  // namespace engine

namespace sixrealms {

class ResourcesManager;

/// One name asked of the catalogue: pack, type, an optional group and the index, joined by "_".
struct ItemSprite {
    std::string pack;
    std::string type;
    std::optional<std::string> group;
    int index = 0;

    std::string name() const;
};

class ItemLook {
public:
    ItemLook() = delete;

    /// The region's lower-case name followed by `suffix`: (Forest, "_toggle") -> "forest_toggle".
    static std::string pack(Region region, std::string_view suffix);

    /// Shows the sprite on the renderer. A name the catalogue lacks shows nothing rather than a look that says
    /// the wrong thing; that, a missing renderer and a missing catalogue are each logged once through
    /// `reported` (each missing name once), naming the owner's object.
    static void show(const engine::Component& owner, engine::SpriteRenderer* renderer, const ItemSprite& sprite,
                     engine::ErrorOnce& reported);
    /// The same for a name that `lookup` asks the catalogue by its own parts; `name` is what it asks for.
    static void show(const engine::Component& owner, engine::SpriteRenderer* renderer, const std::string& name,
                     const std::function<const engine::SpriteAsset*(const ResourcesManager&)>& lookup,
                     engine::ErrorOnce& reported);
};

}  // namespace sixrealms
