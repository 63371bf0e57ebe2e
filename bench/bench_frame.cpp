// bench_frame.cpp: one drawn frame of a busy level: 1,000 walls, 50 moving trigger pieces, 20 probes a step.
// Target: at least 20,000 simulated frames per second on one core (50 microseconds a frame).
#include <benchmark/benchmark.h>

#include <random>

#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Physics2D.hpp"
#include "engine/scene/World.hpp"

namespace {

using engine::GameObject;
using engine::Vector2;

constexpr int columns = 43;
constexpr int rows = 22;
constexpr int wallCount = 1000;
constexpr int movers = 50;
constexpr int probesPerStep = 20;
constexpr std::uint32_t wallMask = 1u << 6;

/// Walks back and forth along its row, one tile a second, glided per frame like the game's pieces.
class Walker : public engine::Component {
public:
    float speed = 1.0f;
    void update() override {
        engine::Vector3 p = gameObject().position();
        p.x += speed * world().clock().deltaTime();
        if (p.x > columns - 2 || p.x < 1) speed = -speed;
        gameObject().setPosition(p);
    }
};

/// Casts the probes a level's pieces cast on each physics step.
class Prober : public engine::Component {
public:
    float total = 0.0f;
    void fixedUpdate() override {
        const Vector2 directions[] = {Vector2::up(), Vector2::down(), Vector2::left(), Vector2::right()};
        for (int i = 0; i < probesPerStep; ++i) {
            const Vector2 origin{static_cast<float>(1 + (i * 7) % (columns - 2)) + 0.5f,
                                 static_cast<float>(1 + (i * 3) % (rows - 2)) + 0.5f};
            total += world().physics().rayCast(origin, directions[i % 4], 52.0f, wallMask).distance;
        }
    }
};

void buildLevel(engine::World& world) {
    GameObject& items = world.createObject("Items");
    std::mt19937 random(7);
    int placed = 0;
    for (int x = 0; x < columns && placed < wallCount; ++x) {
        for (int y : {0, rows - 1}) {
            GameObject& wall = world.createObject("Wall", &items);
            wall.setPosition(Vector2{static_cast<float>(x), static_cast<float>(y)});
            wall.setLayer(6);
            wall.addComponent<engine::BoxCollider>().setOffset({0.5f, 0.5f});
            ++placed;
        }
    }
    while (placed < wallCount) {
        GameObject& wall = world.createObject("Wall", &items);
        wall.setPosition(Vector2{static_cast<float>(random() % columns), static_cast<float>(1 + random() % (rows - 2))});
        wall.setLayer(6);
        wall.addComponent<engine::BoxCollider>().setOffset({0.5f, 0.5f});
        ++placed;
    }
    for (int i = 0; i < movers; ++i) {
        GameObject& piece = world.createObject("Enemy");
        piece.setPosition(Vector2{static_cast<float>(1 + i % (columns - 2)), static_cast<float>(1 + i % (rows - 2))});
        engine::BoxCollider& c = piece.addComponent<engine::BoxCollider>();
        c.setOffset({0.5f, 0.5f});
        c.setTrigger(true);
        piece.addComponent<engine::Body>();
        piece.addComponent<Walker>().speed = 1.0f + static_cast<float>(i % 5) * 0.25f;
    }
    world.createObject("Probes").addComponent<Prober>();
}

void BM_FrameOfABusyLevel(benchmark::State& state) {
    engine::World world;
    buildLevel(world);
    world.frame(1.0f / 30.0f);
    for (auto _ : state) world.frame(1.0f / 30.0f);
    state.SetItemsProcessed(state.iterations());
    state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FrameOfABusyLevel)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

// One forward probe of the hero through the scene layer (sync check included), in the same level.
// Target: under 1 microsecond.
void BM_RayCastInALevel(benchmark::State& state) {
    engine::World world;
    buildLevel(world);
    world.frame(1.0f / 30.0f);
    const Vector2 directions[] = {Vector2::up(), Vector2::down(), Vector2::left(), Vector2::right()};
    int i = 0;
    for (auto _ : state) {
        const Vector2 origin{static_cast<float>(1 + (i * 7) % (columns - 2)) + 0.5f,
                             static_cast<float>(1 + (i * 3) % (rows - 2)) + 0.5f};
        benchmark::DoNotOptimize(world.physics().rayCast(origin, directions[i % 4], 52.0f, wallMask));
        ++i;
    }
}
BENCHMARK(BM_RayCastInALevel)->Unit(benchmark::kNanosecond);

}  // namespace
