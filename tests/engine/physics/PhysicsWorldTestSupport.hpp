// PhysicsWorldTestSupport.hpp: small builders for physics world tests: tile boxes and proxy descriptions.
#pragma once

#include <bit>
#include <cstdint>
#include <ostream>

#include "engine/physics/PhysicsWorld.hpp"

namespace engine {
inline std::ostream& operator<<(std::ostream& os, const TriggerPair& p) {
    return os << "(" << p.a << "," << p.b << ")";
}
}  // namespace engine

namespace enginetest {

inline constexpr std::uint32_t allLayers = 0xffffffffu;

/// The box of the tile whose lower-left corner is (x, y).
inline engine::Aabb tileBox(float x, float y) { return {{x, y}, {x + 1.0f, y + 1.0f}}; }

inline engine::Aabb boxAt(float x, float y, float width, float height) { return {{x, y}, {x + width, y + height}}; }

inline engine::ProxyDesc solid(engine::Aabb box, int layer = 0) {
    engine::ProxyDesc d;
    d.box = box;
    d.layer = layer;
    return d;
}

inline engine::ProxyDesc trigger(engine::Aabb box, std::uint64_t body = 0) {
    engine::ProxyDesc d;
    d.box = box;
    d.trigger = true;
    d.body = body;
    return d;
}

inline engine::ProxyDesc bodyPart(engine::Aabb box, std::uint64_t body) {
    engine::ProxyDesc d;
    d.box = box;
    d.body = body;
    return d;
}

inline std::uint32_t bitsOf(float f) { return std::bit_cast<std::uint32_t>(f); }

}  // namespace enginetest
