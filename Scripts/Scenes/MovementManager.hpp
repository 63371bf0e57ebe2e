// MovementManager.hpp: the scene-wide movement service: the layer masks and the platforms moving right now.
#pragma once

#include <functional>
#include <vector>

#include "engine/scene/Component.hpp"
#include "engine/scene/FieldCodec.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/scene/Registry.hpp"

namespace sixrealms {

/// The first manager created becomes Instance and survives every scene load with its masks; the manager of a
/// later scene only empties the survivor's PlatformInMotion and removes its own object.
class MovementManager : public engine::Component {
public:
    static void describe(engine::Fields<MovementManager>& f) {
        f("WaitingCollider", &MovementManager::WaitingCollider)("MovementCollider", &MovementManager::MovementCollider)(
            "Deathtouch", &MovementManager::Deathtouch)("Railway", &MovementManager::Railway)(
            "DeathtouchEnemy", &MovementManager::DeathtouchEnemy);
    }

    /// The live manager, or empty before the first one is created.
    static inline engine::Ref<MovementManager> Instance;

    /// Platform objects moving right now, one entry per move under way (a platform whose second move starts
    /// before the first has ended is listed twice); pieces parented to a listed platform start no move of their own.
    std::vector<engine::Ref<engine::GameObject>> PlatformInMotion;

    engine::LayerMask WaitingCollider;
    engine::LayerMask MovementCollider;
    engine::LayerMask Deathtouch;
    engine::LayerMask Railway;
    engine::LayerMask DeathtouchEnemy;

    void awake() override { Initialize(); }
    void Initialize();

    /// True when `platform` is listed in PlatformInMotion (false for nullptr).
    bool isInMotion(const engine::GameObject* platform) const;
    /// Lists the platform when a move of it starts, once more each time.
    void addPlatformInMotion(engine::GameObject& platform);
    /// Takes one entry of the platform out when a move of it ends (nothing when it is not listed); entries of
    /// platforms destroyed meanwhile go too.
    void removePlatformInMotion(const engine::GameObject& platform);

    /// Instance's isInMotion, false when there is no manager.
    static bool isParentInMotion(const engine::GameObject& piece);
    /// The carried-platform rule of a piece's tile moves, asked at every frame of its glide.
    static std::function<bool()> carriedPlatformRule(engine::GameObject& piece);
    /// Instance's MovementCollider, the mask of every look ahead and aside; no layer at all without a manager,
    /// so that the probes meet nothing.
    static engine::LayerMask movementColliderMask();

private:
    void resetSurvivorAndLeave(MovementManager& survivor);
    void becomeInstance();
};

}  // namespace sixrealms
