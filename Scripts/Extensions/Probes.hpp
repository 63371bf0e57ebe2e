// Probes.hpp: the three looks a moving piece takes at the tiles around it (ahead, aside, under itself).
#pragma once

#include "engine/core/Math.hpp"
#include "engine/scene/FieldCodec.hpp"

namespace engine {
class BoxCollider;
class GameObject;
class World;
}  // namespace engine

namespace sixrealms {

/// What a ray probe met. Levels are closed by movement colliders, so every ray should hit; a ray that meets
/// nothing all the same reads as a collider at the full probe length (collider empty, `hit()` false), which gives
/// the widest count of free tiles instead of a crash.
struct ProbeHit {
    engine::BoxCollider* collider = nullptr;
    float distance = 0.0f;

    bool hit() const { return collider != nullptr; }
    /// The object of the collider met, or nullptr on a miss.
    engine::GameObject* gameObject() const;
};

struct ForwardProbeResult : ProbeHit {
    /// Whole free tiles before the collider: distance - 0.5 rounded to nearest, ties to even.
    int freeTiles = 0;
    bool open() const { return freeTiles > 0; }
};

struct SideProbeResult : ProbeHit {
    /// Clear when the collider met lies farther than the caller's threshold (0.9 for the hero).
    bool clear(float threshold) const { return distance > threshold; }
};

class Probes {
public:
    Probes() = delete;

    static constexpr float deathtouchRadius = 0.5f;

    /// The tile centre of a grid position (z ignored).
    static engine::Vector2 tileCentre(engine::Vector2 position);
    static engine::Vector2 tileCentre(engine::Vector3 position) { return tileCentre(position.xy()); }

    /// Ray from `origin` (normally a tile centre) along `direction`, `length` long (52 for the hero), against
    /// `mask` (the movement manager's MovementCollider for every piece's look ahead).
    static ForwardProbeResult forward(engine::World& world, engine::Vector2 origin, engine::Vector2 direction,
                                      float length, engine::LayerMask mask);

    /// Ray along one of the four unit directions against `mask` (normally MovementCollider): Vector2X::Max.y long
    /// when vertical, Max.x when horizontal. `origin` is the tile centre or a point derived from it.
    static SideProbeResult side(engine::World& world, engine::Vector2 origin, engine::Vector2 direction,
                                engine::LayerMask mask);
    /// Max.y for a vertical direction, Max.x otherwise.
    static float sideLength(engine::Vector2 direction);

    /// A collider of `mask` that a circle of radius 0.5 at `tileCentre` overlaps, or nullptr.
    static engine::BoxCollider* deathtouch(engine::World& world, engine::Vector2 tileCentre, engine::LayerMask mask);

    /// The free tiles a hit at `distance` leaves: roundToInt(distance - 0.5).
    static int freeTilesAt(float distance);

private:
    static ProbeHit castRay(engine::World& world, engine::Vector2 origin, engine::Vector2 direction, float length,
                            engine::LayerMask mask);
};

}  // namespace sixrealms
