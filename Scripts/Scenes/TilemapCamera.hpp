// TilemapCamera.hpp: sizes the level camera so the grid of tiles fits the screen, whatever its aspect ratio.
#pragma once

#include <string_view>

#include "engine/core/ErrorOnce.hpp"
#include "engine/core/Math.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/ReadOnlyField.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/scene/Registry.hpp"
#include "engine/view/Camera.hpp"

namespace sixrealms {

/// Shows `columnNumber` columns plus a tile of margin on each side, unless that would show fewer rows than the
/// default grid: then it shows `rowNumber` rows plus a tile above and below. Three more units of height make room
/// for the interface. Level scenes (names ending "_Scene") put the camera on the level origin. Refits when
/// enabled, when the columns or rows change, and on the frame after the screen's aspect ratio changes.
class TilemapCamera : public engine::Component {
public:
    static constexpr float defaultColumnNumber = 43.0f;
    static constexpr float defaultRowNumber = 22.0f;
    /// One tile of margin on each side.
    static constexpr float marginTiles = 2.0f;
    static constexpr float halfOf = 0.5f;
    /// The row fit of the default 22 rows; a column fit at or below it gives way to the row fit.
    static constexpr float rowFitThreshold = 12.0f;
    /// Half of the three world units of height the interface takes.
    static constexpr float interfaceHalfHeight = 1.5f;
    static constexpr engine::Vector3 levelScenePosition{0.5f, -1.0f, -1.0f};
    static constexpr std::string_view levelSceneSuffix = "_Scene";

    static void describe(engine::Fields<TilemapCamera>& f) {
        f("columnNumber", &TilemapCamera::columnNumber_)("rowNumber", &TilemapCamera::rowNumber_)(
            "lastAspect", &TilemapCamera::lastAspect_);
    }

    float ColumnNumber() const { return columnNumber_; }
    /// A different value is stored and refits the camera; the same value does nothing.
    void setColumnNumber(float value);
    float RowNumber() const { return rowNumber_; }
    void setRowNumber(float value);

    /// Finds the camera on this object if not known yet, then fits it to its current aspect ratio.
    void RefreshCamera();

    void onEnable() override { RefreshCamera(); }
    void update() override;

private:
    void AdjustDeviceCamera(float aspect);
    static float halfHeightFor(float columns, float rows, float aspect);
    static bool isLevelScene(std::string_view sceneName);

    engine::Ref<engine::Camera> deviceCamera_;
    engine::ReadOnly<float> lastAspect_;
    float columnNumber_ = defaultColumnNumber;
    float rowNumber_ = defaultRowNumber;
    engine::ErrorOnce reported_;
};

}  // namespace sixrealms
