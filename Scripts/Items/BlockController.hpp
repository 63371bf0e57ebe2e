// BlockController.hpp: a breakable barrier that breaks as soon as the sword comes near it.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/ErrorOnce.hpp"
#include "engine/headless/BoardState.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/scene/Registry.hpp"
#include "engine/scene/Routine.hpp"
#include "engine/view/Animator.hpp"

namespace sixrealms {

class SwordController;

/// Wherever the sword is, carried or lying, within `reach` of the block on both axes: the carrier swings it, the
/// block plays "Die" and lets pieces through for good. A carried sword reaches it from any of the eight tiles
/// around it.
class BlockController : public engine::Component, public engine::BoardStatePart {
public:
    static void describe(engine::Fields<BlockController>&) {}

    static constexpr float reach = 1.9f;
    static constexpr float breakSeconds = 0.5f;

    void start() override;
    void update() override;
    /// Broken or whole.
    void addBoardState(engine::BoardHash& hash) const override { hash.add(isPressed_); }

    bool isPressed() const { return isPressed_; }

private:
    engine::Routine breakOpen();

    bool isPressed_ = false;
    engine::Ref<engine::BoxCollider> boxCollider_;
    engine::Ref<engine::Animator> animator_;
    engine::Ref<SwordController> swordController_;
    engine::ErrorOnce reported_;
};

}  // namespace sixrealms
