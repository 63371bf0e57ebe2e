// Image.hpp: a sprite drawn over its interface element's rectangle.
#pragma once

#include <string>

#include "engine/core/Math.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Registry.hpp"

namespace engine {

/// Sits beside a UIElement and fills its screenRect(); a button or toggle on the same object swaps `sprite` to show
/// its look. The front end draws it when visible().
class Image : public Component {
public:
    /// A sprite of the catalogue; empty draws a plain rectangle of `color`.
    std::string sprite;
    /// Red, green, blue in x, y, z, each 0 to 1; the sprite's pixels are multiplied by it.
    Vector3 color{1.0f, 1.0f, 1.0f};
    float alpha = 1.0f;
    /// Keep the sprite's proportions inside the rectangle instead of stretching it.
    bool preserveAspect = false;
    /// Degrees the sprite is turned counter-clockwise about the rectangle's centre (the rectangle itself, where
    /// it is touched, does not turn).
    float rotation = 0.0f;

    static void describe(Fields<Image>& f) {
        f("sprite", &Image::sprite)("color", &Image::color)("alpha", &Image::alpha)(
            "preserveAspect", &Image::preserveAspect)("rotation", &Image::rotation);
        f.operation("setSprite", &Image::setSprite);
    }

    void setSprite(const std::string& name) { sprite = name; }
    /// Enabled on an active object and not fully transparent.
    bool visible() const { return isActiveAndEnabled() && alpha > 0.0f; }
};

}  // namespace engine
