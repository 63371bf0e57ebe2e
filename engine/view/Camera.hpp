// Camera.hpp: the orthographic camera that maps the world to the screen.
#pragma once

#include "engine/core/Math.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Registry.hpp"

namespace engine {

/// Looks at its object's position; shows `orthographicSize` world units above and below the centre, and as much
/// sideways as the screen's aspect ratio allows.
class Camera : public Component {
public:
    float orthographicSize = 5.0f;

    static void describe(Fields<Camera>& f) { f("orthographicSize", &Camera::orthographicSize); }

    /// Width over height of the screen the world draws to.
    float aspect() const;
    Vector2 worldToScreen(Vector3 worldPosition) const;
    Vector3 screenToWorld(Vector2 screenPosition) const;

    /// The camera on the object tagged "MainCamera", else the first active camera; nullptr when none.
    static Camera* main(const World& world);
};

}  // namespace engine
