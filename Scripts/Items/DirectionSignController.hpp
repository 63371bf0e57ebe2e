// DirectionSignController.hpp: a sign on the board that tells walkers which way to turn where two ways are open.
#pragma once

#include "engine/core/Math.hpp"
#include "engine/view/SpriteRenderer.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/scene/Registry.hpp"

namespace sixrealms {

/// Has no behaviour of its own: walkers that reach a junction look for a sign on the tile just behind or just
/// ahead of them and take its Direction. At scene start the sign shows the arrow of its Direction.
class DirectionSignController : public engine::Component {
public:
    static void describe(engine::Fields<DirectionSignController>& f) {
        f("Direction", &DirectionSignController::Direction);
    }

    /// (1, 0), (-1, 0), (0, 1) or (0, -1); any other value keeps the authored picture.
    engine::Vector2 Direction{1.0f, 0.0f};

    void start() override { UpdateDirectionSprite(); }
    void UpdateDirectionSprite();

private:
    engine::Ref<engine::SpriteRenderer> spriteRenderer_;
};

}  // namespace sixrealms
