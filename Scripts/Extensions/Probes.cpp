// Probes.cpp: the forward, side and death-touch probes on the engine's 2D physics.
#include "Scripts/Extensions/Probes.hpp"

#include "Scripts/Extensions/Vector2X.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Physics2D.hpp"
#include "engine/scene/World.hpp"

namespace sixrealms {

namespace {

// A ray one tile long that hits a filled tile at its near edge: the tile centre is half a tile from the edge.
constexpr float tileCentreToEdge = 0.5f;

}  // namespace

engine::GameObject* ProbeHit::gameObject() const { return collider ? &collider->gameObject() : nullptr; }

engine::Vector2 Probes::tileCentre(engine::Vector2 position) { return position + Vector2X::Half; }

int Probes::freeTilesAt(float distance) { return engine::roundToInt(distance - tileCentreToEdge); }

float Probes::sideLength(engine::Vector2 direction) {
    return direction.x == 0.0f && direction.y != 0.0f ? Vector2X::Max.y : Vector2X::Max.x;
}

ForwardProbeResult Probes::forward(engine::World& world, engine::Vector2 origin, engine::Vector2 direction,
                                   float length, engine::LayerMask mask) {
    ForwardProbeResult result;
    static_cast<ProbeHit&>(result) = castRay(world, origin, direction, length, mask);
    result.freeTiles = freeTilesAt(result.distance);
    return result;
}

SideProbeResult Probes::side(engine::World& world, engine::Vector2 origin, engine::Vector2 direction,
                             engine::LayerMask mask) {
    SideProbeResult result;
    static_cast<ProbeHit&>(result) = castRay(world, origin, direction, sideLength(direction), mask);
    return result;
}

engine::BoxCollider* Probes::deathtouch(engine::World& world, engine::Vector2 centre, engine::LayerMask mask) {
    return world.physics().overlapCircle(centre, deathtouchRadius, mask.value);
}

ProbeHit Probes::castRay(engine::World& world, engine::Vector2 origin, engine::Vector2 direction, float length,
                         engine::LayerMask mask) {
    const engine::RaycastHit2D hit = world.physics().rayCast(origin, direction, length, mask.value);
    if (!hit) return ProbeHit{nullptr, length};
    return ProbeHit{hit.collider, hit.distance};
}

}  // namespace sixrealms
