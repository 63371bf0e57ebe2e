// TilemapCamera.cpp: the fit of the grid to the screen and the level-scene camera position.
#include "Scripts/Scenes/TilemapCamera.hpp"

#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/scene/World.hpp"

namespace sixrealms {

// Sizes the orthographic camera from columns, rows and aspect ratio. Setters and enabling go
// through RefreshCamera, which finds the camera; update only compares aspects and refits, so it
// does nothing until a camera has been found.
void TilemapCamera::setColumnNumber(float value) {
    if (value == columnNumber_) return;
    columnNumber_ = value;
    RefreshCamera();
}

void TilemapCamera::setRowNumber(float value) {
    if (value == rowNumber_) return;
    rowNumber_ = value;
    RefreshCamera();
}

void TilemapCamera::RefreshCamera() {
    if (!deviceCamera_) deviceCamera_ = getComponent<engine::Camera>();
    engine::Camera* camera = deviceCamera_.get();
    if (!camera) {
        reported_("TilemapCamera on \"" + gameObject().path() + "\": no Camera on the same object");
        return;
    }
    AdjustDeviceCamera(camera->aspect());
}

void TilemapCamera::update() {
    engine::Camera* camera = deviceCamera_.get();
    if (camera && camera->aspect() != lastAspect_.value) AdjustDeviceCamera(camera->aspect());
}

void TilemapCamera::AdjustDeviceCamera(float aspect) {
    // Recorded before the check, so an aspect of 0 is not tried again each frame by update.
    lastAspect_.value = aspect;
    // A screen with no width (a window shrunk to nothing) has no fit; keep the last one until it has a size.
    if (!(aspect > 0.0f) || !std::isfinite(aspect)) {
        reported_("aspect", "TilemapCamera on \"" + gameObject().path() + "\": cannot fit the grid to an aspect "
                            "ratio of " + std::to_string(aspect));
        return;
    }
    engine::Camera& camera = *deviceCamera_;
    // Assigned afresh before the interface height is added, so repeated fits do not accumulate it.
    camera.orthographicSize = halfHeightFor(columnNumber_, rowNumber_, aspect);
    camera.orthographicSize += interfaceHalfHeight;
    if (isLevelScene(world().activeSceneName())) camera.gameObject().setPosition(levelScenePosition);
}

float TilemapCamera::halfHeightFor(float columns, float rows, float aspect) {
    // With 43 columns and 22 rows, aspect 1.6 gives 45 * 0.5 / 1.6 = 14.06, which is kept; aspect
    // 2 gives 11.25, not above 12, so the rows decide: 24 * 0.5 = 12.
    float halfHeight = ((columns + marginTiles) * halfOf) / aspect;
    if (!(halfHeight > rowFitThreshold)) halfHeight = (rows + marginTiles) * halfOf;
    return halfHeight;
}

bool TilemapCamera::isLevelScene(std::string_view sceneName) {
    // The length test keeps the subtraction below from wrapping around on short names.
    return sceneName.size() >= levelSceneSuffix.size() &&
           sceneName.substr(sceneName.size() - levelSceneSuffix.size()) == levelSceneSuffix;
}

}  // namespace sixrealms
