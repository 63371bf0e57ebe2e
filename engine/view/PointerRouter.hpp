// PointerRouter.hpp: sends pointer events to the interface element or world object under the pointer.
#pragma once

#include <map>

#include "engine/input/PointerEvent.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/view/PointerEventData.hpp"

namespace engine {

class GameObject;
class World;

/// Down and move go to the topmost element under the pointer: interface elements first, then world objects
/// through their enabled colliders and the main camera. Up goes to the element that received the down. Exit fires
/// when the pointer leaves an element (and, for a touch, when the finger lifts).
class PointerRouter {
public:
    explicit PointerRouter(World& world) : world_(world) {}

    void dispatch(const PointerEvent& event);
    /// The topmost element under a screen position, or nullptr.
    GameObject* hit(Vector2 screenPosition) const;
    /// Calls the handlers of every active, enabled component of the target (forwarding one element's events to
    /// another's).
    static void send(GameObject& target, const PointerEventData& data);

private:
    struct PointerState {
        Ref<GameObject> pressed;
        Ref<GameObject> hovered;
        Vector2 pressPosition;
    };

    void changeHover(PointerState& state, GameObject* now, const PointerEventData& data);

    World& world_;
    std::map<int, PointerState> pointers_;
};

}  // namespace engine
