// PointerRouter.cpp: hit testing and delivery of pointer events.
#include "engine/view/PointerRouter.hpp"

#include <optional>
#include <vector>

#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Physics2D.hpp"
#include "engine/scene/World.hpp"
#include "engine/view/Camera.hpp"
#include "engine/view/UIElement.hpp"

namespace engine {
namespace {

PointerEventKind kindOf(PointerAction action) {
    switch (action) {
        case PointerAction::Down: return PointerEventKind::Down;
        case PointerAction::Up: return PointerEventKind::Up;
        case PointerAction::Move: return PointerEventKind::Move;
    }
    // Reached only by an action the switch does not list, which is then treated as a plain move.
    return PointerEventKind::Move;
}

}  // namespace

// The cache is keyed by the world's serial and its structureVersion together, and while both match
// the stored raw pointers are used as they are. The vector is refilled in place, so a returned
// reference shows the new list after the next rebuild.
const std::vector<PointerRouter::Target>& PointerRouter::targets() const {
    if (targetsSerial_ == world_.serial() && targetsVersion_ == world_.structureVersion()) return targets_;
    targetsSerial_ = world_.serial();
    targetsVersion_ = world_.structureVersion();
    targets_.clear();
    for (GameObject* root : world_.roots()) {
        root->forEachInHierarchy([&](GameObject& object) {
            for (const auto& component : object.components()) {
                // A component is listed at most once, with exactly one of `element` and `collider`
                // set. hit() relies on this: a null `element` there means `collider` can be
                // dereferenced.
                if (const auto* element = detail::asA<const UIElement>(component.get())) {
                    targets_.push_back({&object, component.get(), element, nullptr});
                } else if (const auto* collider = detail::asA<const BoxCollider>(component.get())) {
                    targets_.push_back({&object, component.get(), nullptr, collider});
                }
            }
        });
    }
    return targets_;
}

GameObject* PointerRouter::hit(Vector2 screenPosition) const {
    // Hierarchy order is drawing order: the last hit in a pre-order walk lies on top. An object that is not active
    // in the hierarchy is skipped with everything under it, as the walk would skip it.
    GameObject* topInterface = nullptr;
    GameObject* topWorld = nullptr;
    // The world's colliders under the pointer are asked of the physics one target at a time.
    std::optional<Vector2> worldPoint;
    // Without a main camera `worldPoint` stays empty and no collider is tested, yet interface
    // elements can still be hit. The physics is synced once here, ahead of all the holdsPoint()
    // calls in the loop.
    if (const Camera* camera = Camera::main(world_)) {
        worldPoint = camera->screenToWorld(screenPosition).xy();
        world_.physics().sync();
    }
    for (const Target& target : targets()) {
        // Activity is tested on every hit because the cached list holds inactive targets too.
        if (!target.object->activeInHierarchy() || !target.component->isActiveAndEnabled()) continue;
        if (target.element) {
            if (target.element->raycastTarget && target.element->screenRect().contains(screenPosition)) {
                topInterface = target.object;
            }
        } else if (worldPoint && world_.physics().holdsPoint(*target.collider, *worldPoint)) {
            topWorld = target.object;
        }
    }
    // An interface hit wins even when a world object comes later in the hierarchy.
    return topInterface ? topInterface : topWorld;
}

void PointerRouter::send(GameObject& target, const PointerEventData& data) {
    const Ref<GameObject> alive(target);
    // Indexed, with the size read again on each pass, so a handler that adds components
    // invalidates no iterator.
    for (std::size_t i = 0; i < target.components().size(); ++i) {
        if (!alive) return;
        Component* c = target.components()[i].get();
        // Asked just before each call, so a component disabled by an earlier handler of the same
        // event is skipped.
        if (!c->isActiveAndEnabled()) continue;
        switch (data.kind) {
            case PointerEventKind::Down: c->onPointerDown(data); break;
            case PointerEventKind::Up: c->onPointerUp(data); break;
            case PointerEventKind::Move: c->onPointerMove(data); break;
            case PointerEventKind::Exit: c->onPointerExit(data); break;
        }
    }
}

void PointerRouter::changeHover(PointerState& state, GameObject* now, const PointerEventData& data) {
    GameObject* before = state.hovered.get();
    if (before == now) return;
    // Stored before the exit is sent, so a handler that leads back here already finds the new
    // hover. The new element gets no event from this method; the caller sends it the down or move.
    state.hovered = Ref<GameObject>(now);
    if (before) {
        PointerEventData exit = data;
        exit.kind = PointerEventKind::Exit;
        send(*before, exit);
    }
}

void PointerRouter::dispatch(const PointerEvent& event) {
    // The first event of a pointer id creates its entry, with nothing pressed or hovered.
    PointerState& state = pointers_[event.pointerId];
    PointerEventData data;
    data.kind = kindOf(event.action);
    data.position = event.position;
    data.pointerId = event.pointerId;
    // Only a down moves the press position. After a down at (10, 10), a move to (40, 10) reports
    // position (40, 10) and pressPosition (10, 10).
    if (event.action == PointerAction::Down) state.pressPosition = event.position;
    data.pressPosition = state.pressPosition;

    switch (event.action) {
        case PointerAction::Down: {
            GameObject* target = hit(event.position);
            changeHover(state, target, data);
            // Stored even when null, so a down on empty space forgets any earlier press.
            state.pressed = Ref<GameObject>(target);
            if (target) send(*target, data);
            break;
        }
        case PointerAction::Move: {
            GameObject* target = hit(event.position);
            changeHover(state, target, data);
            if (target) send(*target, data);
            break;
        }
        case PointerAction::Up: {
            // No hit test here: the pressed object gets the up wherever the pointer is now.
            if (GameObject* pressed = state.pressed.get()) send(*pressed, data);
            state.pressed.reset();
            // A lifted finger hovers over nothing, so its exit follows the up and its entry is
            // dropped; `state` dangles after the erase. A mouse button, with its negative id,
            // keeps its entry and hover for the next move.
            if (event.pointerId >= 0) {
                changeHover(state, nullptr, data);
                pointers_.erase(event.pointerId);
            }
            break;
        }
    }
}

}  // namespace engine
