// ISwordManager.hpp: a royal as the sword sees it: a state, a place, a facing and the start of each action.
#pragma once

#include "Scripts/Enemies/KingState.hpp"
#include "Scripts/Extensions/MoveEventHandler.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/view/SpriteRenderer.hpp"

namespace engine {
class GameObject;
}

namespace sixrealms {

/// Implemented (as a further base next to engine::Component) by kings and the queen.
class ISwordManager {
public:
    virtual ~ISwordManager() = default;
    static constexpr const char* interfaceName = "ISwordManager";

    KingState State = KingState::Wait;
    /// Its horizontal flip tells which way the royal faces (true: left).
    engine::Ref<engine::SpriteRenderer> Sprite;
    /// Raised at the start of every action the royal replays; only FlipX is set.
    MoveEventHandler StartMove;

    /// The royal's own object: its position, and the parent the sword is attached to.
    virtual engine::GameObject& swordBearer() = 0;
};

}  // namespace sixrealms
