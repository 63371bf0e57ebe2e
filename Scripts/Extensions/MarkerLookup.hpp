// MarkerLookup.hpp: finding the wall or railway marker that stands on a given tile.
#pragma once

#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/scene/World.hpp"

namespace sixrealms {

class MarkerLookup {
public:
    MarkerLookup() = delete;

    static constexpr std::string_view itemsTag = "Items";

    /// Every Marker component under the object tagged "Items" (itself and its children, hierarchy order);
    /// empty when the level has no such object.
    template <class Marker>
    static std::vector<engine::Ref<Marker>> collectUnderItems(const engine::World& world) {
        std::vector<engine::Ref<Marker>> out;
        const engine::GameObject* items = world.findWithTag(itemsTag);
        if (!items) return out;
        for (Marker* marker : items->getComponentsInChildren<Marker>()) out.emplace_back(marker);
        return out;
    }

    /// The marker whose object stands exactly on the tile's x and y (z ignored), or nullptr. Markers destroyed
    /// since they were collected are passed over. At most one marker of a kind stands on a tile.
    template <class Marker>
    static Marker* at(const std::vector<engine::Ref<Marker>>& markers, engine::Vector2 tile) {
        for (const engine::Ref<Marker>& ref : markers) {
            if (Marker* marker = ref.get(); marker && standsOn(*marker, tile)) return marker;
        }
        return nullptr;
    }

    template <class Marker>
    static Marker* at(const std::vector<Marker*>& markers, engine::Vector2 tile) {
        for (Marker* marker : markers) {
            if (marker && standsOn(*marker, tile)) return marker;
        }
        return nullptr;
    }

private:
    template <class Marker>
    static bool standsOn(const Marker& marker, engine::Vector2 tile) {
        const engine::Vector3 p = marker.gameObject().position();
        return p.x == tile.x && p.y == tile.y;
    }
};

}  // namespace sixrealms
