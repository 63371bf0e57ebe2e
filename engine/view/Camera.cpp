// Camera.cpp: world <-> screen mapping of the orthographic camera.
#include "engine/view/Camera.hpp"

#include "engine/scene/World.hpp"

namespace engine {

// Converts between world units and screen pixels around the camera object's position, and picks
// the camera to use. Both conversions read the screen size and object position on each call, so
// nothing has to be refreshed after a resize or a move. The aspect ratio falls back to 1 when the
// screen has no height.
float Camera::aspect() const {
    const Vector2 screen = world().screenSize();
    return screen.y > 0.0f ? screen.x / screen.y : 1.0f;
}

Vector2 Camera::worldToScreen(Vector3 worldPosition) const {
    const Vector2 screen = world().screenSize();
    const Vector3 centre = gameObject().position();
    const float halfHeight = orthographicSize;
    const float halfWidth = orthographicSize * aspect();
    // Without a positive size the division below has no meaning, so every point lands mid-screen.
    if (halfHeight <= 0.0f) return {screen.x * 0.5f, screen.y * 0.5f};
    // With size 5 on a 200 x 100 screen, halfWidth is 10, and a point 5 units right of centre
    // gives 15 / 20 * 200 = 150.
    return {(worldPosition.x - centre.x + halfWidth) / (2.0f * halfWidth) * screen.x,
            (worldPosition.y - centre.y + halfHeight) / (2.0f * halfHeight) * screen.y};
}

Vector3 Camera::screenToWorld(Vector2 screenPosition) const {
    const Vector2 screen = world().screenSize();
    const Vector3 centre = gameObject().position();
    const float halfHeight = orthographicSize;
    const float halfWidth = orthographicSize * aspect();
    // This fallback keeps the camera's own z, unlike the normal result, whose z is 0.
    if (screen.x <= 0.0f || screen.y <= 0.0f) return centre;
    return {centre.x - halfWidth + screenPosition.x / screen.x * 2.0f * halfWidth,
            centre.y - halfHeight + screenPosition.y / screen.y * 2.0f * halfHeight, 0.0f};
}

Camera* Camera::main(const World& world) {
    const auto showing = [](const GameObject& o) {
        const Camera* camera = o.getComponent<Camera>();
        return camera && camera->isActiveAndEnabled();
    };
    if (const GameObject* tagged = world.findWithTag("MainCamera", showing)) return tagged->getComponent<Camera>();
    for (Camera* camera : world.findComponents<Camera>()) {
        if (camera->isActiveAndEnabled()) return camera;
    }
    return nullptr;
}

}  // namespace engine
