// IDirectionsManager.hpp: a royal that records the hero's actions to replay them.
#pragma once

#include <vector>

#include "engine/core/Math.hpp"

namespace sixrealms {

/// Implemented (as a second base next to engine::Component) by kings and the queen. At most one royal saves at
/// a time; the hero appends each action to the saving one.
class IDirectionsManager {
public:
    virtual ~IDirectionsManager() = default;
    static constexpr const char* interfaceName = "IDirectionsManager";

    bool IsSaving = false;
    /// Oldest first: a unit vector is a one-tile step, the zero vector a pause.
    std::vector<engine::Vector2> Directions;
};

}  // namespace sixrealms
