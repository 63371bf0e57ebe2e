// PhysicsWorldDifferentialTest.cpp: random worlds where the bucketed queries must equal a scan of every box.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/physics/PhysicsWorld.hpp"
#include "tests/engine/physics/PhysicsWorldTestSupport.hpp"

namespace enginetest {
namespace {

using engine::Aabb;
using engine::ProxyDesc;
using engine::ProxyId;
using engine::RayHit;
using engine::TriggerPair;
using engine::Vector2;

// A passing run builds 2000 worlds, one each for seeds 20240 to 22239. Each world goes through 3
// steps of 8 rays and 4 circles, which makes 48000 rays and 24000 circles compared with the
// oracle.
constexpr std::uint32_t worldCount = 2000;
constexpr std::uint32_t firstSeed = 20240;
constexpr int stepsPerWorld = 3;
constexpr int raysPerStep = 8;
constexpr int circlesPerStep = 4;
constexpr float levelSpan = 24.0f;
constexpr float inf = std::numeric_limits<float>::infinity();

// ---- the oracle: every rule applied to every box, no grid ----

bool hasArea(const Aabb& b) { return b.max.x > b.min.x && b.max.y > b.min.y; }

// The range test has to come before the shift, because shifting a 32-bit value by a negative count
// or by 32 or more is undefined. A layer outside 0 to 31 therefore matches no mask, not even a
// full one.
bool inMask(const ProxyDesc& d, std::uint32_t mask) { return d.layer >= 0 && d.layer < 32 && ((mask >> d.layer) & 1u); }

// Clips the ray against the box one axis at a time and keeps the stretch that lies inside both.
// From (0, 0.5) along (1, 0), a box from (2, 0) to (3, 1) gives enter 2 and exit 3 on x, while y
// only has to lie within 0 to 1, so the distance is 2. The output is written only on a hit.
bool scanSlab(const Aabb& b, Vector2 o, Vector2 dir, float length, float& distance) {
    float enter = -inf;
    float exit = inf;
    const float lows[2] = {b.min.x, b.min.y};
    const float highs[2] = {b.max.x, b.max.y};
    const float origins[2] = {o.x, o.y};
    const float dirs[2] = {dir.x, dir.y};
    for (int axis = 0; axis < 2; ++axis) {
        // A ray parallel to this axis can't be divided through: an origin exactly on an edge would
        // give 0/0, a NaN. It misses when the origin lies outside the closed range and otherwise
        // puts no limit on the stretch.
        if (dirs[axis] == 0.0f) {
            if (origins[axis] < lows[axis] || origins[axis] > highs[axis]) return false;
            continue;
        }
        const float t1 = (lows[axis] - origins[axis]) / dirs[axis];
        const float t2 = (highs[axis] - origins[axis]) / dirs[axis];
        // With a negative direction the high side is met first, so each pair is ordered before it
        // narrows the stretch.
        enter = std::max(enter, std::min(t1, t2));
        exit = std::min(exit, std::max(t1, t2));
    }
    // All three comparisons let equality through: a ray that grazes a corner, ends exactly on a
    // face or starts on the face it is leaving still hits.
    if (enter > exit || exit < 0.0f || enter > length) return false;
    // An origin inside the box has a negative enter, which is reported as distance 0.
    distance = enter > 0.0f ? enter : 0.0f;
    return true;
}

// Mirrors what the world should hold. The map and the set are both ordered, so every list built
// from them comes out in ascending order, and the comparisons rely on that. The touching set is
// the state at the last pair check, less the pairs of proxies destroyed since, and not what the
// boxes do right now.
struct Oracle {
    std::map<ProxyId, ProxyDesc> live;
    std::set<TriggerPair> touching;

    RayHit rayCast(Vector2 origin, Vector2 direction, float length, std::uint32_t mask) const {
        const Vector2 dir = direction.normalized();
        RayHit best;
        // Written as a negated comparison so that a NaN length is refused as well as a negative
        // one. Zero length is allowed and can still hit a box that holds the origin.
        if (dir == Vector2::zero() || !(length >= 0.0f)) return best;
        for (const auto& [id, d] : live) {  // ascending ids: a later equal distance never wins
            float t = 0.0f;
            if (!d.enabled || !hasArea(d.box) || !inMask(d, mask) || !scanSlab(d.box, origin, dir, length, t)) continue;
            if (!best || t < best.distance) best = {id, d.user, t, d.body != 0};
        }
        return best;
    }

    std::vector<ProxyId> overlapCircleAll(Vector2 c, float radius, std::uint32_t mask) const {
        std::vector<ProxyId> out;
        for (const auto& [id, d] : live) {
            if (!d.enabled || !hasArea(d.box) || !inMask(d, mask) || !(radius > 0.0f)) continue;
            // Clamping the centre to the box gives the nearest point of the box, and a centre
            // inside gives 0 on both axes. The comparison below is strict: a circle at (2, 0.5)
            // with radius 1 beside a box ending at x = 1 gets 1 < 1 and does not overlap.
            const float dx = c.x - std::min(std::max(c.x, d.box.min.x), d.box.max.x);
            const float dy = c.y - std::min(std::max(c.y, d.box.min.y), d.box.max.y);
            if (dx * dx + dy * dy < radius * radius) out.push_back(id);
        }
        return out;
    }

    // A pair counts when at least one side is a trigger, at least one has a body (0 means none)
    // and they are not parts of one body. The strict comparisons mean that boxes sharing just an
    // edge or a corner do not touch, unlike in the ray test, where edges count.
    static bool touches(const ProxyDesc& a, const ProxyDesc& b) {
        if (!a.enabled || !b.enabled || !hasArea(a.box) || !hasArea(b.box)) return false;
        if (!a.trigger && !b.trigger) return false;
        if (a.body == 0 && b.body == 0) return false;
        if (a.body != 0 && a.body == b.body) return false;
        return a.box.min.x < b.box.max.x && b.box.min.x < a.box.max.x && a.box.min.y < b.box.max.y &&
               b.box.min.y < a.box.max.y;
    }

    // Visits each pair once. The ids come out of the map in ascending order, so the lower id is
    // always the first of the pair. The pointers refer to entries of the live map, which does not
    // change during the call.
    std::set<TriggerPair> touchingNow() const {
        std::vector<std::pair<ProxyId, const ProxyDesc*>> inPlay;
        for (const auto& [id, d] : live) {
            if (d.enabled && hasArea(d.box)) inPlay.emplace_back(id, &d);
        }
        std::set<TriggerPair> now;
        for (std::size_t i = 0; i < inPlay.size(); ++i) {
            for (std::size_t j = i + 1; j < inPlay.size(); ++j) {
                if (touches(*inPlay[i].second, *inPlay[j].second)) now.insert({inPlay[i].first, inPlay[j].first});
            }
        }
        return now;
    }
};

// ---- random worlds ----

class Dice {
public:
    explicit Dice(std::uint32_t seed) : rng_(seed) {}
    // The bound must be above zero, since the remainder by 0 is undefined; callers that pick from
    // the live boxes check for an empty map first.
    int below(int n) { return static_cast<int>(rng_() % static_cast<std::uint32_t>(n)); }
    bool chance(int percent) { return below(100) < percent; }
    /// Uniform in [lo, hi), from 24 random bits so the values do not depend on the library's distributions.
    float between(float lo, float hi) {
        // A float holds every whole number of 24 bits exactly, so the conversion does not round. A
        // draw of 8388608 lands halfway between the two bounds.
        return lo + (hi - lo) * static_cast<float>(rng_() >> 8) * (1.0f / 16777216.0f);
    }
    // Whole numbers from -3 to 20; the half steps below run from -3 to 20.5. Such coarse values
    // make boxes share exact edges often, which is where strict and non-strict comparisons part.
    float tile() { return static_cast<float>(below(static_cast<int>(levelSpan)) - 3); }
    float halfStep() { return static_cast<float>(below(static_cast<int>(levelSpan) * 2) - 6) * 0.5f; }

private:
    std::mt19937 rng_;
};

// One roll picks the kind, and the thresholds are cumulative: 35% tiles, 20% half-step boxes, 20%
// free ones, 7% large, 8% without area, 5% slivers and 5% far out.
Aabb randomBox(Dice& dice) {
    const int kind = dice.below(100);
    if (kind < 35) return tileBox(dice.tile(), dice.tile());
    if (kind < 55) {
        const float sizes[] = {0.5f, 1.0f, 1.5f, 2.0f};
        return boxAt(dice.halfStep(), dice.halfStep(), sizes[dice.below(4)], sizes[dice.below(4)]);
    }
    if (kind < 75)
        return boxAt(dice.between(-3.0f, levelSpan), dice.between(-3.0f, levelSpan), dice.between(0.01f, 3.0f),
                     dice.between(0.01f, 3.0f));
    if (kind < 82)
        return boxAt(dice.between(-10.0f, levelSpan), dice.between(-10.0f, levelSpan), dice.between(5.0f, 40.0f),
                     dice.between(0.5f, 12.0f));
    if (kind < 90) {  // zero width, zero height or a point
        const int which = dice.below(3);
        return boxAt(dice.halfStep(), dice.halfStep(), which == 1 ? 1.0f : 0.0f, which == 2 ? 1.0f : 0.0f);
    }
    if (kind < 95)
        return boxAt(dice.between(-3.0f, levelSpan), dice.between(-3.0f, levelSpan), dice.between(1e-4f, 1e-3f),
                     dice.between(0.1f, 2.0f));
    // Far out: beyond what the grid will stretch to cover together with the level.
    return tileBox(dice.between(90000.0f, 90010.0f), dice.tile());
}

// Most layers fall in 0 to 3, the same ones randomMask picks for its single-bit masks, so those
// masks often match something. Half of the bodies are 0 and the rest share three numbers, so parts
// of the same body do meet.
ProxyDesc randomDesc(Dice& dice) {
    ProxyDesc d;
    d.box = randomBox(dice);
    d.layer = dice.chance(70) ? dice.below(4) : dice.below(32);
    d.trigger = dice.chance(50);
    const std::uint64_t bodies[] = {0, 0, 0, 1, 2, 3};
    d.body = bodies[dice.below(6)];
    d.enabled = dice.chance(88);
    // Widened before the multiplication, so the value can pass 32 bits and a user value cut short
    // would show up as a mismatch.
    d.user = static_cast<std::uint64_t>(dice.below(1 << 30)) * 7u;
    return d;
}

Vector2 randomPoint(Dice& dice, const Oracle& oracle) {
    const int kind = dice.below(100);
    if (kind < 30) return {dice.tile() + 0.5f, dice.tile() + 0.5f};
    if (kind < 50) return {dice.halfStep(), dice.halfStep()};
    // When no box is live, a roll from 50 to 74 falls through to the free point at the end.
    if (kind < 75 && !oracle.live.empty()) {  // a corner or edge point of a live box
        auto it = oracle.live.begin();
        std::advance(it, dice.below(static_cast<int>(oracle.live.size())));
        const Aabb& b = it->second.box;
        return {dice.chance(50) ? b.min.x : b.max.x, dice.chance(50) ? b.min.y : (b.min.y + b.max.y) * 0.5f};
    }
    return {dice.between(-6.0f, levelSpan + 3.0f), dice.between(-6.0f, levelSpan + 3.0f)};
}

Vector2 randomDirection(Dice& dice) {
    const Vector2 axes[] = {Vector2::right(), Vector2::left(), Vector2::up(), Vector2::down(),
                            {1.0f, 1.0f},     {-1.0f, 1.0f},   {1.0f, -2.0f}, {-3.0f, -1.0f}};
    if (dice.chance(65)) return axes[dice.below(8)];
    return {dice.between(-1.0f, 1.0f), dice.between(-1.0f, 1.0f)};
}

// The 1e5 length is enough to reach the far boxes near x = 90000 from the level, and infinity
// checks that no limit is needed at all.
float randomLength(Dice& dice) {
    const int kind = dice.below(100);
    if (kind < 8) return 0.0f;
    if (kind < 60) return dice.between(0.0f, 30.0f);
    if (kind < 80) return 52.0f;
    if (kind < 95) return 1e5f;
    return inf;
}

std::uint32_t randomMask(Dice& dice) {
    const int kind = dice.below(3);
    if (kind == 0) return allLayers;
    if (kind == 1) return 1u << dice.below(4);
    // The roll is an int and can't cover 32 bits at once, so two 16-bit halves are joined.
    return static_cast<std::uint32_t>(dice.below(1 << 16)) | (static_cast<std::uint32_t>(dice.below(1 << 16)) << 16);
}

float randomRadius(Dice& dice) {
    const int kind = dice.below(100);
    if (kind < 40) return 0.5f;
    if (kind < 90) return dice.between(0.01f, 3.0f);
    return dice.between(20.0f, 60.0f);
}

std::string describe(Vector2 v) { return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ")"; }

// ---- one world ----

class DifferentialRun {
public:
    explicit DifferentialRun(std::uint32_t seed) : dice_(seed) {}

    // Pairs are checked before the queries, and the world is changed last, so the next step judges
    // what shuffleWorld did. The failure tests in the loops are needed because an ASSERT in
    // createOne leaves only that method.
    void run() {
        const int start = dice_.chance(2) ? 150 : 5 + dice_.below(45);
        for (int i = 0; i < start && !::testing::Test::HasFailure(); ++i) createOne();
        for (int step = 0; step < stepsPerWorld && !::testing::Test::HasFailure(); ++step) {
            SCOPED_TRACE("step " + std::to_string(step));
            checkPairs();
            checkQueries();
            shuffleWorld();
        }
    }

private:
    void createOne() {
        const ProxyDesc d = randomDesc(dice_);
        const ProxyId id = world_.create(d);
        ASSERT_NE(id, 0u);
        ASSERT_EQ(oracle_.live.count(id), 0u) << "id " << id << " handed out twice";
        oracle_.live[id] = d;
    }

    // Works out the expected changes as two set differences. If pairs P and Q touched before and Q
    // and R touch now, P is an exit and R an enter. Both inputs are sorted, as set_difference
    // requires, and so are its results, so the comparison checks the order of the world's lists
    // too.
    void checkPairs() {
        const std::set<TriggerPair> now = oracle_.touchingNow();
        std::vector<TriggerPair> exits;
        std::vector<TriggerPair> enters;
        std::set_difference(oracle_.touching.begin(), oracle_.touching.end(), now.begin(), now.end(),
                            std::back_inserter(exits));
        std::set_difference(now.begin(), now.end(), oracle_.touching.begin(), oracle_.touching.end(),
                            std::back_inserter(enters));
        const engine::TriggerChanges changes = world_.updatePairs();
        EXPECT_EQ(changes.exits, exits);
        EXPECT_EQ(changes.enters, enters);
        oracle_.touching = now;
        // Asked with the ids swapped, since the answer must not depend on their order.
        for (const TriggerPair& p : now) EXPECT_TRUE(world_.touching(p.b, p.a)) << p;
    }

    void checkQueries() {
        for (int i = 0; i < raysPerStep; ++i) {
            const Vector2 origin = randomPoint(dice_, oracle_);
            const Vector2 dir = randomDirection(dice_);
            const float length = randomLength(dice_);
            const std::uint32_t mask = randomMask(dice_);
            const RayHit expected = oracle_.rayCast(origin, dir, length, mask);
            const RayHit got = world_.rayCast(origin, dir, length, mask);
            EXPECT_EQ(got.proxy, expected.proxy) << "ray from " << describe(origin) << " along " << describe(dir)
                                                 << " length " << length << " mask " << std::hex << mask;
            // Compared by bits, so a difference in the last digit fails even where printed values
            // look alike.
            EXPECT_EQ(bitsOf(got.distance), bitsOf(expected.distance))
                << got.distance << " vs " << expected.distance << " from " << describe(origin) << " along "
                << describe(dir);
            EXPECT_EQ(got.user, expected.user);
            EXPECT_EQ(got.body, expected.body);
        }
        for (int i = 0; i < circlesPerStep; ++i) {
            const Vector2 centre = randomPoint(dice_, oracle_);
            const float radius = randomRadius(dice_);
            const std::uint32_t mask = randomMask(dice_);
            const std::vector<ProxyId> expected = oracle_.overlapCircleAll(centre, radius, mask);
            EXPECT_EQ(world_.overlapCircleAll(centre, radius, mask), expected)
                << "circle at " << describe(centre) << " radius " << radius;
            // The single-result query must give the lowest id of the full list, or 0 when nothing
            // overlaps.
            EXPECT_EQ(world_.overlapCircle(centre, radius, mask), expected.empty() ? 0u : expected.front());
        }
    }

    // Makes between 1 and the live count plus 3 changes, stopping early if no box is left. The
    // description is a reference into the oracle, so an edit changes the oracle first and the
    // update at the end passes it to the world.
    void shuffleWorld() {
        const int changes = 1 + dice_.below(static_cast<int>(oracle_.live.size()) + 3);
        for (int i = 0; i < changes && !oracle_.live.empty(); ++i) {
            auto it = oracle_.live.begin();
            std::advance(it, dice_.below(static_cast<int>(oracle_.live.size())));
            const ProxyId id = it->first;
            ProxyDesc& d = it->second;
            const int what = dice_.below(100);
            if (what < 45) {
                moveALittle(d);
            } else if (what < 55) {
                d.box = randomBox(dice_);
            } else if (what < 65) {
                d.enabled = !d.enabled;
            } else if (what < 75) {
                const ProxyDesc fresh = randomDesc(dice_);
                d.trigger = fresh.trigger;
                d.body = fresh.body;
                d.layer = fresh.layer;
            } else if (what < 88) {
                destroyOne(id);
                // The entry is erased by now and the reference into it dangles, so the shared
                // update must be skipped.
                continue;
            } else {
                createOne();
                continue;
            }
            world_.update(id, d);
        }
    }

    // Each axis moves by -1, 0 or 1 steps, so an update that changes nothing also occurs. Steps of
    // 0.5, 1 and 0.25 are exact in binary and keep aligned edges aligned; 0.1 is not and pulls
    // them apart.
    void moveALittle(ProxyDesc& d) {
        const float steps[] = {0.5f, 1.0f, 0.25f, 0.1f};
        const float step = steps[dice_.below(4)];
        const Vector2 delta{step * static_cast<float>(dice_.below(3) - 1),
                            step * static_cast<float>(dice_.below(3) - 1)};
        d.box.min += delta;
        d.box.max += delta;
    }

    // Expects the pairs from the last pair check, even if the boxes have moved since. They are
    // then dropped from the oracle, so the next checkPairs does not expect a second exit for them.
    void destroyOne(ProxyId id) {
        std::vector<TriggerPair> expected;
        for (const TriggerPair& p : oracle_.touching) {
            if (p.a == id || p.b == id) expected.push_back(p);
        }
        EXPECT_EQ(world_.destroy(id), expected) << "destroying " << id;
        std::erase_if(oracle_.touching, [id](const TriggerPair& p) { return p.a == id || p.b == id; });
        oracle_.live.erase(id);
        EXPECT_EQ(world_.proxyCount(), oracle_.live.size());
    }

    Dice dice_;
    engine::PhysicsWorld world_;
    Oracle oracle_;
};

TEST(PhysicsWorldDifferential, BucketedQueriesAndPairsEqualAFullScan) {
    for (std::uint32_t seed = firstSeed; seed < firstSeed + worldCount; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        DifferentialRun(seed).run();
        if (::testing::Test::HasFailure()) break;  // one world's worth of messages is enough to debug
    }
}

// Runs one scripted sequence twice from a fresh world and compares the recorded ids and distance
// bits. It shows that the answers repeat, not that they are right, so the oracle plays no part.
TEST(PhysicsWorldDifferential, SameCallsGiveTheSameAnswersBitForBit) {
    constexpr std::uint32_t seed = 777;
    const auto transcript = [] {
        Dice dice(seed);
        engine::PhysicsWorld world;
        // Stays empty, so randomPoint never aims at a live box here and its points depend on the
        // dice alone.
        Oracle none;
        std::vector<std::uint32_t> out;
        std::vector<ProxyId> ids;
        for (int i = 0; i < 80; ++i) ids.push_back(world.create(randomDesc(dice)));
        for (int step = 0; step < 6; ++step) {
            // Nothing is destroyed in this sequence, so all 80 ids stay valid for the updates.
            for (int i = 0; i < 10; ++i) world.update(ids[static_cast<std::size_t>(dice.below(80))], randomDesc(dice));
            const engine::TriggerChanges c = world.updatePairs();
            for (const TriggerPair& p : c.enters) out.insert(out.end(), {p.a, p.b});
            for (const TriggerPair& p : c.exits) out.insert(out.end(), {p.a, p.b});
            for (int i = 0; i < 20; ++i) {
                const RayHit h =
                    world.rayCast(randomPoint(dice, none), randomDirection(dice), randomLength(dice), allLayers);
                out.insert(out.end(), {h.proxy, bitsOf(h.distance)});
            }
        }
        return out;
    };
    SCOPED_TRACE("seed " + std::to_string(seed));
    EXPECT_EQ(transcript(), transcript());
}

}  // namespace
}  // namespace enginetest
