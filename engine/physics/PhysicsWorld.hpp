// PhysicsWorld.hpp: the engine's 2D world of axis-aligned boxes: ray casts, circle overlaps and trigger pairs.
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/physics/BucketGrid.hpp"

namespace engine {

/// A world box, min <= max. A box without width or without height is legal but takes part in nothing.
struct Aabb {
    Vector2 min;
    Vector2 max;
};

/// Never 0 for a live proxy; the id of a destroyed proxy may be handed out again.
using ProxyId = std::uint32_t;

struct ProxyDesc {
    Aabb box;
    int layer = 0;  // 0..31; any other layer matches no mask
    bool trigger = false;
    std::uint64_t body = 0;  // 0: not part of a body; otherwise the id of the body it belongs to
    bool enabled = true;     // disabled proxies are invisible to queries and pairs
    std::uint64_t user = 0;  // opaque to the world
};

struct RayHit {
    ProxyId proxy = 0;
    std::uint64_t user = 0;
    float distance = 0.0f;
    bool body = false;  // the proxy belongs to a body

    explicit operator bool() const { return proxy != 0; }
};

/// Always a < b.
struct TriggerPair {
    ProxyId a = 0;
    ProxyId b = 0;

    friend auto operator<=>(const TriggerPair&, const TriggerPair&) = default;
};

struct TriggerChanges {
    std::vector<TriggerPair> exits;
    std::vector<TriggerPair> enters;
};

/// Boxes ("proxies") kept in a grid of one-tile buckets, so a probe costs the cells it crosses and the pair
/// search costs the boxes near each body, never the square of all boxes. Every answer depends only on the
/// sequence of calls, bit for bit. Queries are const but share scratch stamps: one thread at a time.
class PhysicsWorld {
public:
    ProxyId create(const ProxyDesc& desc);
    /// Takes a new box or new flags (a move, a resize, an enable...). Throws std::out_of_range for an id that is
    /// not live.
    void update(ProxyId id, const ProxyDesc& desc);
    /// Removes the proxy; returns the pairs it was touching, sorted, already gone from the touching set, so the
    /// caller can deliver their exits at once. Throws std::out_of_range for an id that is not live.
    std::vector<TriggerPair> destroy(ProxyId id);
    /// Throws std::out_of_range for an id that is not live.
    const ProxyDesc& desc(ProxyId id) const;

    /// The nearest enabled proxy in the mask whose closed box the segment origin -> origin + dir * length
    /// touches, dir being `direction` normalised; distance is the slab entry parameter. A ray starting inside or
    /// on a box reports it at distance 0 whatever its direction; length 0 thus probes the origin point. Equal
    /// distances go to the lowest id. A zero (or non-finite) direction, a negative or NaN length or a
    /// non-finite origin report nothing, at distance 0.
    RayHit rayCast(Vector2 origin, Vector2 direction, float length, std::uint32_t layerMask) const;
    /// Proxies in the mask the circle penetrates: squared distance from the centre to the box strictly below
    /// radius squared. Ascending ids. A radius that is not positive (or NaN) finds nothing.
    std::vector<ProxyId> overlapCircleAll(Vector2 centre, float radius, std::uint32_t layerMask) const;
    /// The lowest id overlapCircleAll would return, or 0.
    ProxyId overlapCircle(Vector2 centre, float radius, std::uint32_t layerMask) const;

    /// Recomputes which pairs touch; returns the pairs that stopped and started touching since the last call,
    /// each list sorted by (a, b). A pair counts when both are enabled, one at least is a trigger, one at least
    /// belongs to a body, they are not parts of the same body and their boxes share a positive area.
    TriggerChanges updatePairs();
    /// Whether the pair touched at the last updatePairs (and neither side was destroyed since).
    bool touching(ProxyId a, ProxyId b) const;
    std::size_t proxyCount() const { return liveCount_; }

private:
    enum class Placement : std::uint8_t { none, grid, oversize };

    struct Slot {
        ProxyDesc desc;
        bool alive = false;
        Placement placement = Placement::none;
        CellRange cells;                  // when placed in the grid
        std::uint32_t oversizeIndex = 0;  // when placed in the oversize list
        std::uint32_t bodyIndex = 0;      // when in the body list
        bool inBodies = false;
        bool stranded = false;            // in the oversize list only because the grid could not reach it
    };
    /// What the hot loops (probes and the pair search) read, packed apart from the rest of the slot.
    struct Shape {
        Aabb box;
        std::uint32_t layerBit = 0;  // 0 when the proxy is not placed
        bool trigger = false;
        std::uint64_t body = 0;
    };
    static Shape shapeOf(const ProxyDesc& desc);
    struct Wanted {
        Placement placement = Placement::none;
        CellRange cells;
    };
    struct RayBest {
        ProxyId proxy = 0;
        float distance = 0.0f;
    };
    struct RayWalk;

    Slot& liveSlot(ProxyId id, const char* operation);
    const Slot& liveSlot(ProxyId id, const char* operation) const;
    ProxyId allocateId();

    static Wanted wantedPlacement(const ProxyDesc& desc);
    void place(ProxyId id, bool mayGrow);
    void unplace(ProxyId id);
    bool growGridFor(const CellRange& cells);
    /// How many cells the grid may hold with the boxes there are now.
    std::int64_t gridCellBudget() const;
    /// Lays the grid out over the stranded boxes too, when the budget now allows it.
    void coverStranded();
    void rebuildPlacements();
    void joinBodies(ProxyId id);
    void leaveBodies(ProxyId id);

    std::uint32_t nextStamp() const;
    bool firstVisit(ProxyId id, std::uint32_t stamp) const;

    void considerRayCandidate(ProxyId id, const RayWalk& walk, RayBest& best) const;
    void walkRayThroughGrid(const RayWalk& walk, RayBest& best) const;
    void scanRayPiece(const RayWalk& walk, Vector2 a, Vector2 b, float pad, RayBest& best) const;

    template <typename Visitor>
    void forEachCircleCandidate(Vector2 centre, float radius, std::uint32_t layerMask, Visitor&& visit) const;

    void collectPairsOf(ProxyId driver, std::uint32_t stamp);
    bool pairCandidate(ProxyId driver, ProxyId other) const;

    std::vector<Slot> slots_ = std::vector<Slot>(1);  // slot 0 stays unused: id 0 means "none"
    std::vector<Shape> shapes_ = std::vector<Shape>(1);
    mutable std::vector<std::uint32_t> visitStamps_ = std::vector<std::uint32_t>(1);
    mutable std::uint32_t stamp_ = 0;
    std::vector<ProxyId> freeIds_;
    std::size_t liveCount_ = 0;

    BucketGrid grid_;
    std::vector<ProxyId> oversize_;  // placed proxies that are too big or too far out for the grid
    std::size_t stranded_ = 0;       // of them, the ones that fit a cell range but lie beyond the grid's budget
    std::size_t strandedSince_ = 0;  // the proxy count when the first of them was left out
    std::vector<ProxyId> bodies_;    // placed proxies with a body: the only ones that search for pairs

    std::vector<TriggerPair> touching_;  // sorted
    std::vector<TriggerPair> found_;     // scratch for updatePairs
    std::vector<TriggerPair> lastSearch_;  // the pairs the last updatePairs met, in the order it met them
    bool touchingIsLastSearch_ = false;    // touching_ is lastSearch_ sorted: no proxy went since
};

}  // namespace engine
