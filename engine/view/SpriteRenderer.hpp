// SpriteRenderer.hpp: draws one sprite of the catalogue at its object's place.
#pragma once

#include <string>
#include <utility>

#include "engine/core/Math.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Registry.hpp"

namespace engine {

/// The sprite covers `size` world units, scaled by the object's world scale, with its `pivot` (a fraction of its
/// size; (0, 0), the lower-left corner, by default, as tile pieces stand) on the object's position; `flipX` mirrors
/// it (a piece facing left). Higher `sortingOrder` draws on top.
class SpriteRenderer : public Component {
public:
    std::string sprite;
    bool flipX = false;
    Vector2 size{1.0f, 1.0f};
    /// Red, green, blue in x, y, z of the first three; alpha is `alpha`.
    Vector3 color{1.0f, 1.0f, 1.0f};
    float alpha = 1.0f;
    int sortingOrder = 0;
    Vector2 pivot{0.0f, 0.0f};

    static void describe(Fields<SpriteRenderer>& f) {
        f("sprite", &SpriteRenderer::sprite)("flipX", &SpriteRenderer::flipX)("size", &SpriteRenderer::size)(
            "color", &SpriteRenderer::color)("alpha", &SpriteRenderer::alpha)("sortingOrder",
                                                                                &SpriteRenderer::sortingOrder)(
            "pivot", &SpriteRenderer::pivot);
    }

    /// The world corners the sprite spans: its lower-left one and the one across from it (below or left of the
    /// first where the object's scale is negative).
    std::pair<Vector2, Vector2> worldCorners() const {
        const Vector3 position = gameObject().position();
        const Vector3 scale = gameObject().lossyScale();
        const Vector2 extent{size.x * scale.x, size.y * scale.y};
        const Vector2 origin{position.x - pivot.x * extent.x, position.y - pivot.y * extent.y};
        return {origin, origin + extent};
    }

    /// Drawn this frame: enabled on an active object, with a sprite, not fully transparent, and not scaled to 0.
    bool visible() const {
        if (!isActiveAndEnabled() || sprite.empty() || alpha <= 0.0f) return false;
        const Vector3 scale = gameObject().lossyScale();
        return scale.x != 0.0f && scale.y != 0.0f;
    }
};

}  // namespace engine
