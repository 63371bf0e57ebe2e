// PhysicsWorldQueryTest.cpp: ray casts and circle overlaps of the physics world, as the game's probes use them.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/physics/PhysicsWorld.hpp"
#include "tests/engine/physics/PhysicsWorldTestSupport.hpp"

namespace enginetest {
namespace {

using engine::ProxyId;
using engine::RayHit;
using engine::Vector2;

// Builds small worlds of boxes and checks which proxy and distance a ray reports, which ids a
// circle finds, and how ids and stored descriptions behave. Tests on the fixture start from a
// floor of layer 0 boxes, add walls on layer 6 and cast with a mask that leaves the floor out; the
// others start from an empty world of their own. In the expected values id 0 stands for no result,
// and equal candidates go to the lowest id. Boxes on whole tiles and origins at half tiles give
// distances such as 0.5 or 3.5, which a float holds exactly, so the comparisons need no tolerance.
constexpr int floorLayer = 0;
constexpr int wallLayer = 6;
// Layer n is selected by bit n of a mask, so layer 6 gives 1u << 6 = 64. The floor's layer 0 would
// need bit 0, which is clear here.
constexpr std::uint32_t wallMask = 1u << wallLayer;
constexpr float probeLength = 52.0f;
constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

/// A room floored with tiles on the floor layer, so every probe crosses boxes that the mask must skip.
struct PhysicsWorldProbe : ::testing::Test {
    engine::PhysicsWorld world;

    PhysicsWorldProbe() {
        // The loops place 18 x 18 = 324 unit boxes that cover -6 to 12 on both axes. The fixture's
        // finite ray origins lie on this floor, so a cast that ignored the mask would report a
        // floor box at distance 0 instead of the wall.
        for (int y = -6; y < 12; ++y) {
            for (int x = -6; x < 12; ++x) {
                world.create(solid(tileBox(static_cast<float>(x), static_cast<float>(y)), floorLayer));
            }
        }
    }
    ProxyId wall(float x, float y) { return world.create(solid(tileBox(x, y), wallLayer)); }
};

struct ForwardProbe {
    Vector2 direction;
    int tiles;  // how many tiles ahead the wall stands
    float distance;
};

// Each case puts one wall the given number of tiles ahead and a second one directly behind it, so
// the nearer must win. For the hero at (2, 3) facing left with tiles = 2, the wall fills x from 0
// to 1 and the ray starts at x = 2.5, which leaves 1.5 to the face at x = 1.
TEST_F(PhysicsWorldProbe, ForwardProbeFromTileCentreMeetsWallsAtHalfTiles) {
    const std::vector<ForwardProbe> probes = {
        {Vector2::right(), 1, 0.5f}, {Vector2::right(), 2, 1.5f}, {Vector2::right(), 3, 2.5f},
        {Vector2::left(), 1, 0.5f},  {Vector2::left(), 2, 1.5f},  {Vector2::left(), 3, 2.5f},
        {Vector2::up(), 1, 0.5f},    {Vector2::up(), 2, 1.5f},    {Vector2::up(), 3, 2.5f},
        {Vector2::down(), 1, 0.5f},  {Vector2::down(), 2, 1.5f},  {Vector2::down(), 3, 2.5f},
    };
    const Vector2 hero{2.0f, 3.0f};
    for (const ForwardProbe& p : probes) {
        SCOPED_TRACE("direction (" + std::to_string(p.direction.x) + ", " + std::to_string(p.direction.y) + ") wall " +
                     std::to_string(p.tiles) + " tiles ahead");
        const Vector2 at = hero + p.direction * static_cast<float>(p.tiles);
        const ProxyId near = wall(at.x, at.y);
        const Vector2 behind = hero + p.direction * static_cast<float>(p.tiles + 1);
        const ProxyId far = wall(behind.x, behind.y);
        // A longer direction vector must not stretch the distance.
        const RayHit hit = world.rayCast(hero + Vector2{0.5f, 0.5f}, p.direction * 3.0f, probeLength, wallMask);
        EXPECT_EQ(hit.proxy, near);
        // Comparing bit patterns demands the very same float, where a tolerance would let a
        // rounding error through.
        EXPECT_EQ(bitsOf(hit.distance), bitsOf(p.distance)) << hit.distance;
        // Both walls go before the next case; one left standing could be hit first by a later
        // probe in the same direction.
        world.destroy(near);
        world.destroy(far);
    }
}

// The farther wall is created first and so holds the lower id. Distance has to be compared before
// the id: the wall at x = 4 wins with 4 - 0.5 = 3.5, and the one at x = 9 is reported once the
// nearer is destroyed.
TEST_F(PhysicsWorldProbe, ProbeStopsAtNearestWallNotFirstCreated) {
    const ProxyId far = wall(9.0f, 0.0f);
    const ProxyId near = wall(4.0f, 0.0f);
    const RayHit hit = world.rayCast({0.5f, 0.5f}, Vector2::right(), probeLength, wallMask);
    EXPECT_EQ(hit.proxy, near);
    EXPECT_EQ(hit.distance, 3.5f);
    world.destroy(near);
    EXPECT_EQ(world.rayCast({0.5f, 0.5f}, Vector2::right(), probeLength, wallMask).proxy, far);
}

struct StartOnBox {
    const char* where;
    Vector2 origin;
};

// Box edges belong to the box for rays, so an origin on a face or corner hits at once, even when
// the direction leads away from it. An origin at (4, 3.5) heading right still reports the box.
TEST_F(PhysicsWorldProbe, RayStartingInsideOrOnTheBoxReportsItAtZeroWhateverItsDirection) {
    const ProxyId box = wall(3.0f, 3.0f);
    const std::vector<StartOnBox> starts = {
        {"centre", {3.5f, 3.5f}},
        {"left edge", {3.0f, 3.5f}},
        {"right edge", {4.0f, 3.5f}},
        {"bottom edge", {3.5f, 3.0f}},
        {"top edge", {3.5f, 4.0f}},
        {"lower-left corner", {3.0f, 3.0f}},
        {"upper-right corner", {4.0f, 4.0f}},
        {"inside off-centre", {3.9f, 3.1f}},
    };
    const std::vector<Vector2> directions = {Vector2::right(), Vector2::left(), Vector2::up(),
                                             Vector2::down(),  {1.0f, 1.0f},    {-0.3f, 0.7f}};
    for (const StartOnBox& s : starts) {
        for (Vector2 dir : directions) {
            SCOPED_TRACE(std::string(s.where) + " towards (" + std::to_string(dir.x) + ", " + std::to_string(dir.y) +
                         ")");
            const RayHit hit = world.rayCast(s.origin, dir, probeLength, wallMask);
            EXPECT_EQ(hit.proxy, box);
            // A plain float comparison treats -0.0 and 0.0 as equal. The bit comparison also
            // rejects a negative zero, which multiplying a zero offset by a negative direction
            // could produce.
            EXPECT_EQ(bitsOf(hit.distance), bitsOf(0.0f)) << "distance " << hit.distance;
        }
    }
}

// Each ray fails for one reason. The wall's left face is 3 - 0.5 = 2.5 from the usual origin, so a
// length of 2.49 stops short. The diagonal ray drops 0.1 per unit of x: it is at y = 1.35 when x =
// 3 and at 1.25 when x = 4, above the wall's top at 1.
TEST_F(PhysicsWorldProbe, RayThatPassesBesideOrFallsShortMisses) {
    wall(3.0f, 0.0f);
    struct Miss {
        const char* what;
        Vector2 origin;
        Vector2 direction;
        float length;
    };
    const std::vector<Miss> misses = {
        {"pointing away", {0.5f, 0.5f}, Vector2::left(), probeLength},
        {"one row above", {0.5f, 1.5f}, Vector2::right(), probeLength},
        {"just above the top edge", {0.5f, 1.0001f}, Vector2::right(), probeLength},
        {"too short", {0.5f, 0.5f}, Vector2::right(), 2.49f},
        {"diagonal past the corner", {0.5f, 1.6f}, {1.0f, -0.1f}, probeLength},
    };
    for (const Miss& m : misses) {
        SCOPED_TRACE(m.what);
        const RayHit hit = world.rayCast(m.origin, m.direction, m.length, wallMask);
        EXPECT_FALSE(hit);
        // A miss carries distance 0, the same value as a hit from inside a box. Callers have to
        // test the hit itself before they read the distance.
        EXPECT_EQ(hit.distance, 0.0f);
    }
}

// Both limits are inclusive for rays: a length of exactly 2.5 reaches the face at x = 3, and a ray
// at y = 1 that runs along the top edge counts as a hit. Circles follow the opposite rule, where
// mere touching is not an overlap.
TEST_F(PhysicsWorldProbe, RayEndingExactlyOnTheFaceOrGrazingAnEdgeHits) {
    const ProxyId box = wall(3.0f, 0.0f);
    EXPECT_EQ(world.rayCast({0.5f, 0.5f}, Vector2::right(), 2.5f, wallMask).proxy, box) << "length reaches the face";
    const RayHit along = world.rayCast({0.5f, 1.0f}, Vector2::right(), probeLength, wallMask);
    EXPECT_EQ(along.proxy, box) << "running along the top edge";
    EXPECT_EQ(along.distance, 2.5f);
}

TEST_F(PhysicsWorldProbe, DiagonalThroughATileCornerHitsTheBoxesMeetingThere) {
    // The ray crosses from tile (0,0) to tile (1,1) through their shared corner, never inside (1,0) or (0,1).
    const ProxyId right = wall(1.0f, 0.0f);
    const ProxyId above = wall(0.0f, 1.0f);
    const Vector2 dir{1.0f, 1.0f};
    const RayHit hit = world.rayCast({0.5f, 0.5f}, dir, probeLength, wallMask);
    EXPECT_EQ(hit.proxy, right) << "tie at the corner goes to the lowest id";
    // The corner (1, 1) is 0.5 away on each axis, so the distance along the ray is 0.5 divided by
    // the x part of the unit direction, about 0.707. The expected value is built with that same
    // division, because another route to the number, such as a square root, could differ in the
    // last bit.
    EXPECT_EQ(bitsOf(hit.distance), bitsOf(0.5f / dir.normalized().x));
    world.destroy(right);
    EXPECT_EQ(world.rayCast({0.5f, 0.5f}, dir, probeLength, wallMask).proxy, above);
}

// Two identical boxes tie at distance 4.5, and the id alone must settle it. The second half gives
// the lowest id to the youngest box, so that age and id point to different winners.
TEST_F(PhysicsWorldProbe, EqualDistanceGoesToLowestIdWhateverTheCreationOrder) {
    const ProxyId first = wall(5.0f, 0.0f);
    const ProxyId second = wall(5.0f, 0.0f);
    EXPECT_EQ(world.rayCast({0.5f, 0.5f}, Vector2::right(), probeLength, wallMask).proxy, first);
    // Free the lowest id and give it to a box created last: it still wins the tie.
    const ProxyId placeholder = world.create(solid(tileBox(0.0f, 0.0f), floorLayer));
    // With the placeholder above both walls, destroying the first wall leaves its id as the lowest
    // of the three and free for the next wall.
    ASSERT_GT(placeholder, second);
    world.destroy(first);
    const ProxyId reused = wall(5.0f, 0.0f);
    ASSERT_EQ(reused, first) << "the freed id is handed out again";
    // Updating the second wall with an unchanged box makes it the one touched last. The winner
    // must not depend on the order in which boxes were last stored.
    world.update(second, solid(tileBox(5.0f, 0.0f), wallLayer));
    EXPECT_EQ(world.rayCast({0.5f, 0.5f}, Vector2::right(), probeLength, wallMask).proxy, reused);
}

// Unusable input yields an ordinary miss, not an exception or a hit. Walls fill x from 0 to 1 and
// from 2 to 3, so the origin at x = 0.5 is inside a box and the one at x = 1.5 is in the gap
// between them. A zero direction, a negative length or a NaN length must miss even from inside,
// where a valid cast would report distance 0.
TEST_F(PhysicsWorldProbe, DegenerateCastsReportNothingAtZero) {
    wall(0.0f, 0.0f);
    wall(2.0f, 0.0f);
    struct Degenerate {
        const char* what;
        Vector2 origin;
        Vector2 direction;
        float length;
    };
    const std::vector<Degenerate> casts = {
        {"zero direction inside a box", {0.5f, 0.5f}, Vector2::zero(), probeLength},
        {"zero direction outside", {1.5f, 0.5f}, Vector2::zero(), probeLength},
        {"NaN direction", {1.5f, 0.5f}, {nan, 1.0f}, probeLength},
        {"infinite direction", {1.5f, 0.5f}, {inf, 0.0f}, probeLength},
        {"negative length", {0.5f, 0.5f}, Vector2::right(), -1.0f},
        {"NaN length", {0.5f, 0.5f}, Vector2::right(), nan},
        {"NaN origin", {nan, 0.5f}, Vector2::right(), probeLength},
        {"infinite origin", {-inf, 0.5f}, Vector2::right(), probeLength},
        {"length 0 outside every box", {1.5f, 0.5f}, Vector2::right(), 0.0f},
    };
    for (const Degenerate& c : casts) {
        SCOPED_TRACE(c.what);
        const RayHit hit = world.rayCast(c.origin, c.direction, c.length, wallMask);
        EXPECT_FALSE(hit);
        EXPECT_EQ(hit.distance, 0.0f);
    }
}

// With a usable direction, length 0 turns the cast into a point test. It finds the box around the
// origin and counts its edge as inside, so x = 1 still belongs to the tile from 0 to 1.
TEST_F(PhysicsWorldProbe, LengthZeroProbesTheOriginPoint) {
    const ProxyId box = wall(0.0f, 0.0f);
    const RayHit inside = world.rayCast({0.5f, 0.5f}, Vector2::right(), 0.0f, wallMask);
    EXPECT_EQ(inside.proxy, box);
    EXPECT_EQ(inside.distance, 0.0f);
    EXPECT_EQ(world.rayCast({1.0f, 0.5f}, Vector2::right(), 0.0f, wallMask).proxy, box) << "on the edge";
}

// Squaring these components in float breaks down at the ends: 1e-30 squared underflows to 0 and
// 1e30 squared overflows to infinity. A direction normalised that way would look like a zero or
// infinite one and miss, yet each scale must give the same 2.5.
TEST_F(PhysicsWorldProbe, TinyAndHugeDirectionVectorsStillProbe) {
    const ProxyId box = wall(3.0f, 0.0f);
    for (float scale : {1e-30f, 1e-3f, 1e3f, 1e30f}) {
        const RayHit hit = world.rayCast({0.5f, 0.5f}, Vector2{scale, 0.0f}, probeLength, wallMask);
        EXPECT_EQ(hit.proxy, box) << "scale " << scale;
        EXPECT_EQ(hit.distance, 2.5f) << "scale " << scale;
    }
}

// Boxes on layers 3, 4 and 31 stand in a row along the ray, so the mask decides which is met
// first. With bits 4 and 31 set, the trigger at x = 2 hides the solid box at x = 3. Layer 31
// covers the top bit of the 32-bit mask.
TEST(PhysicsWorldRay, MaskPicksLayersAndTriggersCount) {
    engine::PhysicsWorld world;
    const ProxyId nearLayer3 = world.create(solid(tileBox(1.0f, 0.0f), 3));
    engine::ProxyDesc sensor = trigger(tileBox(2.0f, 0.0f));
    sensor.layer = 4;
    const ProxyId triggerLayer4 = world.create(sensor);
    const ProxyId farLayer31 = world.create(solid(tileBox(3.0f, 0.0f), 31));
    // The box on layer 40 surrounds the ray's origin, so it would win at distance 0 if it matched.
    // Were the layer wrapped to 40 - 32 = 8, the full mask would pick it up.
    const ProxyId badLayer = world.create(solid(tileBox(0.0f, 0.0f), 40));
    struct MaskCase {
        std::uint32_t mask;
        ProxyId expected;
    };
    const std::vector<MaskCase> cases = {
        {allLayers, nearLayer3},
        {1u << 4, triggerLayer4},
        {1u << 31, farLayer31},
        {(1u << 4) | (1u << 31), triggerLayer4},
        {0u, 0},
        {1u << 5, 0},
    };
    for (const MaskCase& c : cases) {
        EXPECT_EQ(world.rayCast({0.5f, 0.5f}, Vector2::right(), probeLength, c.mask).proxy, c.expected)
            << "mask " << std::hex << c.mask;
    }
    // The circle reaches from 0.3 to 0.7 and stays within tile (0, 0), so the layer 40 box is the
    // one candidate it could find.
    EXPECT_EQ(world.overlapCircle({0.5f, 0.5f}, 0.2f, allLayers), 0u) << "layer 40 matches no mask";
    EXPECT_EQ(world.desc(badLayer).layer, 40) << "the stored layer is kept as given";
}

// Four boxes that must be skipped stand between the origin and the mover at x = 4. Had one of them
// counted, the distance would be at most 1.3 instead of 3.5. The user value needs 48 bits, so a
// copy through a 32-bit field would show up, and body 77 must come back as a true flag.
TEST(PhysicsWorldRay, HitCarriesUserAndBodyAndIgnoresDisabledAndZeroSizeBoxes) {
    engine::PhysicsWorld world;
    engine::ProxyDesc disabled = solid(tileBox(1.0f, 0.0f));
    disabled.enabled = false;
    world.create(disabled);
    world.create(solid(boxAt(1.5f, 0.0f, 0.0f, 1.0f)));  // no width
    world.create(solid(boxAt(1.7f, 0.5f, 1.0f, 0.0f)));  // no height, lying along the ray
    world.create(solid(boxAt(1.8f, 0.5f, 0.0f, 0.0f)));  // a point on the ray
    engine::ProxyDesc mover = bodyPart(tileBox(4.0f, 0.0f), 77);
    mover.user = 0xfeedbeefcafeull;
    const ProxyId moverId = world.create(mover);

    const RayHit hit = world.rayCast({0.5f, 0.5f}, Vector2::right(), probeLength, allLayers);
    EXPECT_EQ(hit.proxy, moverId);
    EXPECT_EQ(hit.user, 0xfeedbeefcafeull);
    EXPECT_TRUE(hit.body);
    EXPECT_EQ(hit.distance, 3.5f);
}

// One box keeps its id while it moves, grows and shrinks, and every cast must use its latest
// bounds. The grown box spans -20 to 40 and contains the origin, hence distance 0. After the last
// move its face is 30 - 0.5 = 29.5 away, so a length of 29 misses, as would not happen if the big
// box had left something behind.
TEST(PhysicsWorldRay, MovedAndResizedBoxesAreSeenWhereTheyAreNow) {
    engine::PhysicsWorld world;
    const ProxyId box = world.create(solid(tileBox(5.0f, 0.0f)));
    world.update(box, solid(tileBox(2.0f, 0.0f)));
    EXPECT_EQ(world.rayCast({0.5f, 0.5f}, Vector2::right(), probeLength, allLayers).distance, 1.5f);
    world.update(box, solid(boxAt(-20.0f, -20.0f, 60.0f, 60.0f)));  // now far bigger than a cell
    EXPECT_EQ(world.rayCast({0.5f, 0.5f}, Vector2::right(), probeLength, allLayers).distance, 0.0f);
    world.update(box, solid(tileBox(30.0f, 0.0f)));
    EXPECT_EQ(world.rayCast({0.5f, 0.5f}, Vector2::right(), probeLength, allLayers).distance, 29.5f);
    EXPECT_FALSE(world.rayCast({0.5f, 0.5f}, Vector2::right(), 29.0f, allLayers));
}

// Coordinates in the millions must neither lose boxes nor mix them up. The values suit float
// precision: near 5,000,000 neighbouring floats are 0.5 apart, so whole and half tiles are still
// exact. From 199990.5 the face at 200000 is exactly 9.5 away.
TEST(PhysicsWorldRay, BoxesFarApartAreAllFound) {
    engine::PhysicsWorld world;
    const ProxyId home = world.create(solid(tileBox(3.0f, 0.0f)));
    const ProxyId faraway = world.create(solid(tileBox(200000.0f, 0.0f)));
    const ProxyId outThere = world.create(solid(tileBox(-3.0e6f, 5.0e6f)));
    EXPECT_EQ(world.rayCast({0.5f, 0.5f}, Vector2::right(), probeLength, allLayers).proxy, home);
    const RayHit far = world.rayCast({199990.5f, 0.5f}, Vector2::right(), probeLength, allLayers);
    EXPECT_EQ(far.proxy, faraway);
    EXPECT_EQ(far.distance, 9.5f);
    EXPECT_EQ(world.rayCast({-3.0e6f + 0.5f, 5.0e6f - 10.0f}, Vector2::up(), probeLength, allLayers).proxy, outThere);
    // Infinity is a valid length, unlike an infinite origin or direction. The ray starts at x =
    // 4.5, just past the home box that ends at 4, and has to cross almost 200000 empty units.
    EXPECT_EQ(world.rayCast({4.5f, 0.5f}, Vector2::right(), inf, allLayers).proxy, faraway) << "an endless ray";
    EXPECT_EQ(world.overlapCircleAll({200000.5f, 0.5f}, 0.5f, allLayers), std::vector<ProxyId>{faraway});
}

TEST(PhysicsWorldRay, ABoardWiderThanTheFirstGridIsProbedRightAsItFillsAndEmpties) {
    // Two islands of walls far apart, the far one placed while the grid cannot reach it, then the near one filled.
    constexpr int columns = 1200;
    constexpr int rows = 64;
    constexpr int islandWidth = 150;
    engine::PhysicsWorld world;
    const ProxyId corner = world.create(solid(tileBox(0.0f, 0.0f), wallLayer));
    const ProxyId farCorner = world.create(solid(tileBox(columns - 1, rows - 1), wallLayer));
    std::vector<ProxyId> farWalls;
    for (int y = 0; y < rows; y += 2) {
        // Columns 1050 to 1194 in steps of 3 on every second row make 49 x 32 = 1568 walls. The
        // first stored is tile (1050, 0) and the last is tile (1194, 62); the probes below rely on
        // that order.
        for (int x = columns - islandWidth; x < columns - 4; x += 3) {
            farWalls.push_back(world.create(solid(tileBox(x, y), wallLayer)));
        }
    }
    std::vector<ProxyId> nearWalls;
    for (int y = 0; y < rows; ++y) {
        // The near island adds 148 x 64 = 9472 walls. Column 1 stays empty, which leaves room to
        // start a ray at x = 1.5, between the corner wall and the island.
        for (int x = 2; x < islandWidth; ++x) nearWalls.push_back(world.create(solid(tileBox(x, y), wallLayer)));
    }
    const ProxyId hero = world.create(trigger(boxAt(columns - 1.9f, rows - 0.9f, 0.8f, 0.8f), 1));

    struct Probe {
        const char* what;
        Vector2 origin;
        Vector2 direction;
        float length;
        ProxyId expected;
        float distance;
    };
    // The distances follow from the layout. The ray over the middle leaves at x = 150.5 and meets
    // the far island at 1050, which is 899.5. In row 62 the last far wall ends at x = 1195, 4.5
    // from the origin at 1199.5.
    const std::vector<Probe> probes = {
        {"from the first corner", {0.5f, 0.5f}, Vector2::right(), probeLength, corner, 0.0f},
        {"past the corner to the near island", {1.5f, 0.5f}, Vector2::right(), probeLength, nearWalls.front(), 0.5f},
        {"over the empty middle to the far island", {islandWidth + 0.5f, 0.5f}, Vector2::right(), inf,
         farWalls.front(), columns - islandWidth - islandWidth - 0.5f},
        {"down the last column onto the far corner", {columns - 0.5f, rows + 4.5f}, Vector2::down(), probeLength,
         farCorner, 4.5f},
        {"along the far island's top row", {columns - 0.5f, rows - 1.5f}, Vector2::left(), probeLength,
         farWalls.back(), 4.5f},
    };
    for (const Probe& p : probes) {
        const RayHit hit = world.rayCast(p.origin, p.direction, p.length, wallMask);
        EXPECT_EQ(hit.proxy, p.expected) << p.what;
        EXPECT_EQ(hit.distance, p.distance) << p.what;
    }
    EXPECT_EQ(world.overlapCircle({columns - 0.5f, rows - 0.5f}, 0.5f, wallMask), farCorner);
    // The new trigger fills x from 1198 to 1199 and contains the hero's box, while it merely
    // touches the corner wall at x = 1199. One pair is expected, so that touching face must not
    // count as a meeting.
    world.create(trigger(tileBox(columns - 2.0f, rows - 1.0f)));
    const engine::TriggerChanges met = world.updatePairs();
    ASSERT_EQ(met.enters.size(), 1u) << "the hero at the far corner meets the trigger beside it";
    EXPECT_TRUE(met.enters.front().a == hero || met.enters.front().b == hero);

    // Emptied again down to the corners, the board still answers the same.
    for (const ProxyId wall : nearWalls) world.destroy(wall);
    for (const ProxyId wall : farWalls) world.destroy(wall);
    // With both islands gone, the endless ray in row 0 has nothing ahead: one corner wall lies
    // behind its origin and the other stands in row 63.
    EXPECT_EQ(world.rayCast({1.5f, 0.5f}, Vector2::right(), inf, wallMask).proxy, ProxyId{0});
    EXPECT_EQ(world.rayCast({columns - 0.5f, rows + 4.5f}, Vector2::down(), probeLength, wallMask).proxy, farCorner);
}

// ---- circle overlaps ----

struct CircleCase {
    const char* what;
    Vector2 centre;
    float radius;
    bool overlaps;
};

// An overlap needs the nearest point of the box to be closer than the radius, not just as close.
// From (1.5, 2.5) the face at x = 2 is 0.5 away, so radius 0.5 misses and 0.5001 hits. From (1.5,
// 1.5) the corner is about 0.707 away. The radius must also be positive: 0 finds nothing even with
// its centre inside the box, whereas infinity is accepted.
TEST(PhysicsWorldCircle, CountsOnlyPositivePenetration) {
    const engine::Aabb box = tileBox(2.0f, 2.0f);
    const std::vector<CircleCase> cases = {
        {"centre inside", {2.5f, 2.5f}, 0.1f, true},
        {"tile centre beside, touching the face", {1.5f, 2.5f}, 0.5f, false},
        {"tile centre beside, a hair deeper", {1.5f, 2.5f}, 0.5001f, true},
        {"tile centre diagonal, radius 0.5", {1.5f, 1.5f}, 0.5f, false},
        {"touching the corner exactly", {1.0f, 2.0f}, 1.0f, false},
        {"reaching past the corner", {1.0f, 2.0f}, 1.01f, true},
        {"centre on the edge", {2.0f, 2.5f}, 0.01f, true},
        {"far away", {10.5f, 2.5f}, 3.0f, false},
        {"huge circle", {-50.0f, -50.0f}, 100.0f, true},
        {"zero radius inside", {2.5f, 2.5f}, 0.0f, false},
        {"negative radius", {2.5f, 2.5f}, -1.0f, false},
        {"NaN radius", {2.5f, 2.5f}, nan, false},
        {"NaN centre", {nan, 2.5f}, 1.0f, false},
        {"infinite radius", {2.5f, 2.5f}, inf, true},
    };
    engine::PhysicsWorld world;
    const ProxyId id = world.create(solid(box));
    for (const CircleCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<ProxyId> expected = c.overlaps ? std::vector<ProxyId>{id} : std::vector<ProxyId>{};
        EXPECT_EQ(world.overlapCircleAll(c.centre, c.radius, allLayers), expected);
        EXPECT_EQ(world.overlapCircle(c.centre, c.radius, allLayers), c.overlaps ? id : 0u);
    }
}

TEST(PhysicsWorldCircle, ZeroSizeAndDisabledBoxesNeverOverlap) {
    engine::PhysicsWorld world;
    world.create(solid(boxAt(0.5f, 0.0f, 0.0f, 1.0f)));
    world.create(solid(boxAt(0.0f, 0.5f, 1.0f, 0.0f)));
    world.create(solid(boxAt(0.5f, 0.5f, 0.0f, 0.0f)));
    engine::ProxyDesc off = solid(tileBox(0.0f, 0.0f));
    off.enabled = false;
    const ProxyId offId = world.create(off);
    EXPECT_TRUE(world.overlapCircleAll({0.5f, 0.5f}, 2.0f, allLayers).empty());
    // Enabling goes through an update with the whole description, and the box becomes visible to
    // queries under the id it already had.
    off.enabled = true;
    world.update(offId, off);
    EXPECT_EQ(world.overlapCircleAll({0.5f, 0.5f}, 2.0f, allLayers), std::vector<ProxyId>{offId});
}

// The tiles are created from right to left, so ascending ids differ from the order in space. The
// circle spans x from 0.3 to 2.7 and overlaps the tiles at 0, 1 and 2 and the big box; the tile at
// 3 starts too late and the one at -1 ends at 0.
TEST(PhysicsWorldCircle, AllComeInAscendingIdsAndTheSingleFormPicksTheLowest) {
    engine::PhysicsWorld world;
    std::vector<ProxyId> ids;
    for (float x : {4.0f, 3.0f, 2.0f, 1.0f, 0.0f, -1.0f}) ids.push_back(world.create(solid(tileBox(x, 0.0f), 2)));
    const ProxyId big = world.create(solid(boxAt(-30.0f, -30.0f, 70.0f, 70.0f), 2));
    const ProxyId otherLayer = world.create(solid(tileBox(1.0f, 0.0f), 3));
    // Reuse the lowest id for a box created last.
    world.destroy(ids[0]);
    const ProxyId last = world.create(solid(tileBox(1.0f, 0.0f), 2));
    ASSERT_EQ(last, ids[0]);

    const std::vector<ProxyId> found = world.overlapCircleAll({1.5f, 0.5f}, 1.2f, 1u << 2);
    EXPECT_EQ(found, (std::vector<ProxyId>{last, ids[2], ids[3], ids[4], big}));
    EXPECT_EQ(world.overlapCircle({1.5f, 0.5f}, 1.2f, 1u << 2), last);
    EXPECT_EQ(world.overlapCircle({1.5f, 0.5f}, 0.4f, 1u << 3), otherLayer);
    EXPECT_EQ(world.overlapCircle({1.5f, 0.5f}, 0.4f, 0u), 0u);
}

// ---- proxies ----

TEST(PhysicsWorldProxies, IdsAreNeverZeroAndComeBackAfterDestroy) {
    engine::PhysicsWorld world;
    engine::ProxyDesc d = trigger(tileBox(1.0f, 2.0f), 9);
    d.layer = 12;
    d.user = 1234;
    const ProxyId a = world.create(d);
    const ProxyId b = world.create(solid(tileBox(0.0f, 0.0f)));
    EXPECT_NE(a, 0u);
    EXPECT_NE(b, 0u);
    EXPECT_NE(a, b);
    EXPECT_EQ(world.proxyCount(), 2u);
    EXPECT_EQ(world.desc(a).user, 1234u);
    EXPECT_EQ(world.desc(a).layer, 12);
    EXPECT_EQ(world.desc(a).body, 9u);
    EXPECT_TRUE(world.desc(a).trigger);
    EXPECT_EQ(world.desc(a).box.max.y, 3.0f);
    world.destroy(a);
    EXPECT_EQ(world.proxyCount(), 1u);
    // The destroyed id is the sole free one, so the next box must receive it. Code that keeps an
    // id after destroying its proxy may thus end up addressing a different box.
    EXPECT_EQ(world.create(solid(tileBox(5.0f, 5.0f))), a);
    EXPECT_EQ(world.proxyCount(), 2u);
}

TEST(PhysicsWorldProxies, UnknownIdsAreRefusedWithTheirNumber) {
    engine::PhysicsWorld world;
    const ProxyId gone = world.create(solid(tileBox(0.0f, 0.0f)));
    world.destroy(gone);
    // The helper passes only if the call throws std::out_of_range and the message names both the
    // operation and the id. Any other exception type is not caught here and fails the test.
    const auto expectRefused = [](const auto& call, const std::string& operation, ProxyId id) {
        try {
            call();
            ADD_FAILURE() << operation << " accepted id " << id;
        } catch (const std::out_of_range& e) {
            EXPECT_NE(std::string(e.what()).find(operation), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(std::to_string(id)), std::string::npos) << e.what();
        }
    };
    // Three kinds of unknown id are tried: the reserved 0, one that was valid until it was
    // destroyed, and one that was not handed out.
    for (ProxyId id : {ProxyId{0}, gone, ProxyId{99}}) {
        expectRefused([&] { world.update(id, solid(tileBox(1.0f, 1.0f))); }, "update", id);
        expectRefused([&] { world.destroy(id); }, "destroy", id);
        expectRefused([&] { (void)world.desc(id); }, "desc", id);
    }
    // A refused update must not create a proxy as a side effect, so the world is still empty.
    EXPECT_EQ(world.proxyCount(), 0u);
    EXPECT_FALSE(world.rayCast({0.5f, 0.5f}, Vector2::right(), probeLength, allLayers));
}

}  // namespace
}  // namespace enginetest
