// bench_physics_world.cpp: physics world costs in a full-size level: a step of moving triggers, one probe, one circle.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "engine/physics/PhysicsWorld.hpp"

namespace {

using engine::PhysicsWorld;
using engine::ProxyDesc;
using engine::ProxyId;
using engine::Vector2;

// Times a whole physics step and three kinds of single query against a generated level. Each
// benchmark builds its own Level, whose constructor lays the tiles, adds the movers and then draws
// the probes, in that order from one seeded generator, so repeated runs measure the same layout.
// step() moves the triggers, casts rays and updates the pairs; the query benchmarks never call it,
// so their movers stay where they started.
constexpr int levelWidth = 43;
constexpr int levelHeight = 22;
constexpr int floorLayer = 0;
constexpr int innerWallLayer = 6;
constexpr int borderLayer = 7;
// Bits 6 and 7 give 64 + 128 = 192. Floors, on bit 0, stay outside the mask.
constexpr std::uint32_t wallMask = (1u << innerWallLayer) | (1u << borderLayer);
constexpr std::uint32_t borderMask = 1u << borderLayer;
constexpr std::uint32_t everyLayer = 0xffffffffu;
constexpr int innerWallPercent = 10;
constexpr int moverCount = 50;
constexpr float moverSize = 0.8f;
constexpr float moverSpeed = 0.07f;  // world units per step
constexpr int raysPerStep = 20;
constexpr float probeLength = 52.0f;
constexpr float probeRadius = 0.5f;
constexpr std::size_t precomputedProbes = 1024;
constexpr std::uint32_t levelSeed = 4242;

ProxyDesc tile(int x, int y, int layer) {
    ProxyDesc d;
    d.box = {{static_cast<float>(x), static_cast<float>(y)}, {static_cast<float>(x + 1), static_cast<float>(y + 1)}};
    d.layer = layer;
    return d;
}

struct Mover {
    ProxyId id = 0;
    ProxyDesc desc;
    Vector2 velocity;
};

struct Probe {
    Vector2 origin;
    Vector2 direction;
};

/// A 43 x 22 level: walls round the border and scattered inside, a floor tile under every open tile, and 50
/// trigger bodies wandering about. About a thousand static boxes in all.
class Level {
public:
    Level() : rng_(levelSeed) {
        for (int y = 0; y < levelHeight; ++y) {
            for (int x = 0; x < levelWidth; ++x) addTile(x, y);
        }
        for (int i = 0; i < moverCount; ++i) addMover(i);
        for (std::size_t i = 0; i < precomputedProbes; ++i) probes_.push_back(randomProbe());
    }

    void step() {
        for (Mover& m : movers_) move(m);
        for (int i = 0; i < raysPerStep; ++i) {
            const Probe& p = nextProbe();
            benchmark::DoNotOptimize(world_.rayCast(p.origin, p.direction, probeLength, wallMask));
        }
        benchmark::DoNotOptimize(world_.updatePairs());
    }

    // Goes round the probes in a ring: with 1024 of them, the 1025th call returns the first again.
    // The constructor must have filled probes_, since an empty vector would mean a modulo by zero.
    // The reference stays valid because nothing is appended after construction.
    const Probe& nextProbe() { return probes_[cursor_++ % probes_.size()]; }
    PhysicsWorld& world() { return world_; }
    std::size_t staticCount() const { return staticCount_; }

private:
    // Only inner tiles draw a number, and remainders 0 to 9 out of 100 become walls. Drawing one
    // for border tiles as well would shift the sequence and so change the movers and probes made
    // later.
    void addTile(int x, int y) {
        const bool border = x == 0 || y == 0 || x == levelWidth - 1 || y == levelHeight - 1;
        if (border) {
            world_.create(tile(x, y, borderLayer));
        } else if (static_cast<int>(rng_() % 100) < innerWallPercent) {
            world_.create(tile(x, y, innerWallLayer));
        } else {
            world_.create(tile(x, y, floorLayer));
        }
        ++staticCount_;
    }

    void addMover(int index) {
        Mover m;
        // The remainder is 0 to 40, so x starts at 1 to 41 and the box ends at 41.8 at most, short
        // of the border column at 42.
        const float x = 1.0f + static_cast<float>(rng_() % (levelWidth - 2));
        const float y = 1.0f + static_cast<float>(rng_() % (levelHeight - 2));
        m.desc.box = {{x, y}, {x + moverSize, y + moverSize}};
        m.desc.trigger = true;
        // Bodies are numbered 1 to 50, so no two movers share one.
        m.desc.body = static_cast<std::uint64_t>(index) + 1;
        const Vector2 dirs[] = {Vector2::right(), Vector2::left(), Vector2::up(), Vector2::down()};
        m.velocity = dirs[rng_() % 4] * moverSpeed;
        m.id = world_.create(m.desc);
        movers_.push_back(m);
    }

    void move(Mover& m) {
        // Bounce inside the border so every mover keeps crossing tiles.
        const Vector2 next = m.desc.box.min + m.velocity;
        // The flipped velocity is applied in the same step, so the box turns before it enters the
        // border. At x = 41.14 moving right by 0.07, the far edge would reach 42.01, past 42, so
        // the box goes back to 41.07 instead.
        if (next.x < 1.0f || next.x + moverSize > levelWidth - 1.0f) m.velocity.x = -m.velocity.x;
        if (next.y < 1.0f || next.y + moverSize > levelHeight - 1.0f) m.velocity.y = -m.velocity.y;
        m.desc.box.min += m.velocity;
        m.desc.box.max += m.velocity;
        world_.update(m.id, m.desc);
    }

    // Starts at a tile's centre, x from 1.5 to 41.5 and y from 1.5 to 20.5, and that tile may
    // itself be an inner wall. The last four directions are slanted and longer than one unit; they
    // are passed on as they stand.
    Probe randomProbe() {
        const float x = 1.5f + static_cast<float>(rng_() % (levelWidth - 2));
        const float y = 1.5f + static_cast<float>(rng_() % (levelHeight - 2));
        const Vector2 dirs[] = {Vector2::right(), Vector2::left(), Vector2::up(), Vector2::down(),
                                {1.0f, 1.0f},     {-1.0f, 1.0f},   {2.0f, -1.0f}, {-1.0f, -3.0f}};
        return {{x, y}, dirs[rng_() % 8]};
    }

    std::mt19937 rng_;
    PhysicsWorld world_;
    std::vector<Mover> movers_;
    std::vector<Probe> probes_;
    std::size_t cursor_ = 0;
    std::size_t staticCount_ = 0;
};

void BM_LevelStepWithMovingTriggers(benchmark::State& state) {
    Level level;
    for (auto _ : state) level.step();
    state.counters["static_boxes"] = static_cast<double>(level.staticCount());
}
BENCHMARK(BM_LevelStepWithMovingTriggers);

void BM_RayCastLength52(benchmark::State& state) {
    Level level;
    for (auto _ : state) {
        const Probe& p = level.nextProbe();
        benchmark::DoNotOptimize(level.world().rayCast(p.origin, p.direction, probeLength, wallMask));
    }
}
BENCHMARK(BM_RayCastLength52);

/// The longest walk a probe makes here: across the whole level, past inner walls and floors the mask skips.
void BM_RayCastAcrossTheLevelToTheBorder(benchmark::State& state) {
    Level level;
    for (auto _ : state) {
        const Probe& p = level.nextProbe();
        // Only the probe's y is used. From x = 1.5 the right border begins at 42, which is 40.5
        // away and within the 52 allowed.
        benchmark::DoNotOptimize(level.world().rayCast({1.5f, p.origin.y}, Vector2::right(), probeLength, borderMask));
    }
}
BENCHMARK(BM_RayCastAcrossTheLevelToTheBorder);

void BM_OverlapCircleRadiusHalf(benchmark::State& state) {
    Level level;
    for (auto _ : state) {
        const Probe& p = level.nextProbe();
        // A radius of 0.5 round a tile's centre just reaches the tile's four sides: from 1.5 it
        // spans 1 to 2.
        benchmark::DoNotOptimize(level.world().overlapCircle(p.origin, probeRadius, everyLayer));
    }
}
BENCHMARK(BM_OverlapCircleRadiusHalf);

}  // namespace
