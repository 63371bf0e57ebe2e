// PointerRouter.hpp: sends pointer events to the interface element or world object under the pointer.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "engine/input/PointerEvent.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/view/PointerEventData.hpp"

namespace engine {

class BoxCollider;
class Component;
class GameObject;
class UIElement;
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

    /// A component a pointer can hit: an interface element or a collider.
    struct Target {
        GameObject* object = nullptr;
        const Component* component = nullptr;
        const UIElement* element = nullptr;
        const BoxCollider* collider = nullptr;
    };
    void changeHover(PointerState& state, GameObject* now, const PointerEventData& data);
    /// Every element and collider of the world in hierarchy order, inactive ones too, found again only when the
    /// world changed shape (a walk with a type test per component is what a hit test would cost otherwise).
    const std::vector<Target>& targets() const;

    World& world_;
    std::map<int, PointerState> pointers_;
    mutable std::vector<Target> targets_;
    mutable std::uint64_t targetsSerial_ = 0;
    mutable std::uint64_t targetsVersion_ = 0;
};

}  // namespace engine
