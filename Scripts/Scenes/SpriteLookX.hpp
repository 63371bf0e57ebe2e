// SpriteLookX.hpp: showing a catalogue sprite on a piece, and saying once what is missing for it.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "Scripts/Extensions/Region.hpp"
#include "engine/core/ErrorOnce.hpp"
#include "engine/view/SpriteRenderer.hpp"

namespace engine {
class Component;
}  // namespace engine

namespace sixrealms {

class SpriteLookX {
public:
    SpriteLookX() = delete;

    /// Told what is missing; a piece passes its ErrorOnce, so that each fault is logged once.
    using Report = std::function<void(std::string_view kind, const std::string& line)>;

    /// Names joined by the catalogue's rule: ("king", "spawn", "3") gives "king_spawn_3".
    static std::string name(std::initializer_list<std::string_view> parts);
    /// A region's pack: its lower-case name and the suffix, (Dungeon, "_toggle") giving "dungeon_toggle".
    static std::string regionPack(Region region, std::string_view suffix);

    /// Shows the sprite called `spriteName` on `drawer`. A drawer, a catalogue or a sprite that is missing is
    /// reported; a missing sprite leaves the drawer showing nothing rather than a look that says the wrong thing.
    static void show(engine::SpriteRenderer* drawer, const std::string& spriteName, const Report& report);
    /// The same for a piece that keeps no report of its own: each line names the owner's object and is logged
    /// once through `reported`, every missing name once (a piece whose looks change can miss several).
    static void show(const engine::Component& owner, engine::SpriteRenderer* drawer, const std::string& spriteName,
                     engine::ErrorOnce& reported);
};

}  // namespace sixrealms
