// UIElement.hpp: a screen-anchored interface rectangle that can receive pointer events.
#pragma once

#include <optional>
#include <string_view>

#include "engine/core/Math.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Registry.hpp"

namespace engine {

struct ScreenRect {
    Vector2 min;
    Vector2 max;
    bool operator==(const ScreenRect&) const = default;
    bool contains(Vector2 point) const {
        return max.x > min.x && max.y > min.y && point.x >= min.x && point.x <= max.x && point.y >= min.y &&
               point.y <= max.y;
    }
};

/// Anchors are fractions of the parent rectangle (the nearest interface element up the hierarchy, else the
/// screen); offsets are pixels added to the anchored corners. The rectangle then scales about its centre with the
/// object's world scale, so scale 0 leaves nothing to touch. Later elements in the hierarchy lie on top.
class UIElement : public Component {
public:
    Vector2 anchorMin{0.0f, 0.0f};
    Vector2 anchorMax{1.0f, 1.0f};
    Vector2 offsetMin{0.0f, 0.0f};
    Vector2 offsetMax{0.0f, 0.0f};
    bool raycastTarget = true;

    static void describe(Fields<UIElement>& f) {
        f("anchorMin", &UIElement::anchorMin)("anchorMax", &UIElement::anchorMax)("offsetMin", &UIElement::offsetMin)(
            "offsetMax", &UIElement::offsetMax)("raycastTarget", &UIElement::raycastTarget);
    }

    ScreenRect screenRect() const;

    /// The centre of the rectangle of the first element on an object with `tag`, where held keys press it; nothing
    /// when no such object is there or its element is inactive or disabled.
    static std::optional<Vector2> centreOfTagged(const World& world, std::string_view tag);
};

}  // namespace engine
