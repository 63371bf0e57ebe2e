// UIElement.cpp: resolving an interface element's rectangle on the screen.
#include "engine/view/UIElement.hpp"

#include "engine/scene/World.hpp"

namespace engine {

ScreenRect UIElement::screenRect() const {
    ScreenRect parentRect{{0.0f, 0.0f}, world().screenSize()};
    // Stops at the nearest element because its own screenRect() call resolves the ones above it.
    // Objects without an element are passed over, and their scale has no effect.
    for (const GameObject* p = gameObject().parent(); p; p = p->parent()) {
        if (const UIElement* parentElement = p->getComponent<UIElement>()) {
            parentRect = parentElement->screenRect();
            break;
        }
    }
    const Vector2 span = parentRect.max - parentRect.min;
    // On one axis, a parent from 0 to 200 with anchors 0.5 and 1 and offsets 10 and -10 gives 110
    // to 190. A scale of 0.5 then gives 130 to 170.
    ScreenRect rect{{parentRect.min.x + anchorMin.x * span.x + offsetMin.x,
                     parentRect.min.y + anchorMin.y * span.y + offsetMin.y},
                    {parentRect.min.x + anchorMax.x * span.x + offsetMax.x,
                     parentRect.min.y + anchorMax.y * span.y + offsetMax.y}};
    // Local scale is enough, since parentRect already carries the scale of the elements above.
    const Vector3 scale = gameObject().localScale();
    const Vector2 centre = (rect.min + rect.max) * 0.5f;
    const Vector2 half = (rect.max - rect.min) * 0.5f;
    const Vector2 scaledHalf{half.x * scale.x, half.y * scale.y};
    return {centre - scaledHalf, centre + scaledHalf};
}

std::optional<Vector2> UIElement::centreOfTagged(const World& world, std::string_view tag) {
    const GameObject* object = world.findWithTag(tag);
    const UIElement* element = object ? object->getComponent<UIElement>() : nullptr;
    if (!element || !element->isActiveAndEnabled()) return std::nullopt;
    const ScreenRect rect = element->screenRect();
    return (rect.min + rect.max) * 0.5f;
}

}  // namespace engine
