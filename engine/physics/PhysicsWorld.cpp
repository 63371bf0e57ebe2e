// PhysicsWorld.cpp: keeping proxies in their grid cells, walking rays through the cells, and the pair search.
#include "engine/physics/PhysicsWorld.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>

namespace engine {
namespace {

constexpr float infinity = std::numeric_limits<float>::infinity();
constexpr int layerCount = 32;
// Cell coordinates stay far inside the range where floats hold every integer exactly, so cell walls computed
// from cell indices are exact; boxes reaching further out live in the oversize list.
constexpr double cellCoordinateLimit = 4194304.0;  // 2^22
// A box spanning more cells than this is cheaper to test directly on every query than to file in each cell.
constexpr std::int64_t maxCellsPerProxy = 64;
// The grid may always hold this many cells, and more as boxes come: a level of any size is covered, while a few
// far-flung boxes cannot make it huge (those wait in the oversize list until the boxes are many enough).
constexpr std::int64_t baseGridCells = 65536;
constexpr std::int64_t gridCellsPerProxy = 16;
// Free cells kept around the boxes when the grid is laid out, so small moves do not relay it.
constexpr int gridMargin = 8;
// Rays look this far (relative to the coordinates involved) beside their path, to be sure to see every box the
// float slab test can report, including boxes the ray only grazes at a corner.
constexpr float rayPad = 1.0f / 65536.0f;
// The circle's cell range is computed in double; this floor on the reach keeps centre +- reach exact there.
constexpr double circleReachFloor = 1.0 / 67108864.0;  // 2^-26
// Directions this large or small are scaled before normalising so their squares neither overflow nor vanish.
constexpr float directionScaleHigh = 1e18f;
constexpr float directionScaleLow = 1e-18f;

bool hasArea(const Aabb& box) { return box.max.x > box.min.x && box.max.y > box.min.y; }

bool isFinite(Vector2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

std::uint32_t layerBitOf(int layer) { return layer >= 0 && layer < layerCount ? std::uint32_t{1} << layer : 0u; }

Vector2 unitDirection(Vector2 direction) {
    const float largest = std::max(std::fabs(direction.x), std::fabs(direction.y));
    if (!(largest > 0.0f) || !std::isfinite(largest)) return Vector2::zero();
    if (largest > directionScaleHigh || largest < directionScaleLow) direction = direction / largest;
    return direction.normalized();
}

/// Narrows [enter, exit] to the ray parameters inside one slab; false when the ray runs beside the slab.
bool clipToSlab(float low, float high, float origin, float dir, float& enter, float& exit) {
    if (dir == 0.0f) return origin >= low && origin <= high;
    float near = (low - origin) / dir;
    float far = (high - origin) / dir;
    if (near > far) std::swap(near, far);
    enter = std::max(enter, near);
    exit = std::min(exit, far);
    return true;
}

/// The slab test on a closed box; the distance is the entry parameter, 0 when the ray starts inside or on it.
bool raySlab(const Aabb& box, Vector2 origin, Vector2 dir, float length, float& distance) {
    float enter = -infinity;
    float exit = infinity;
    if (!clipToSlab(box.min.x, box.max.x, origin.x, dir.x, enter, exit) ||
        !clipToSlab(box.min.y, box.max.y, origin.y, dir.y, enter, exit)) {
        return false;
    }
    if (enter > exit || exit < 0.0f || enter > length) return false;
    distance = enter > 0.0f ? enter : 0.0f;
    return true;
}

bool circlePenetrates(const Aabb& box, Vector2 centre, float radiusSquared) {
    const float dx = centre.x - std::clamp(centre.x, box.min.x, box.max.x);
    const float dy = centre.y - std::clamp(centre.y, box.min.y, box.max.y);
    return dx * dx + dy * dy < radiusSquared;
}

bool shareArea(const Aabb& a, const Aabb& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

bool withinCellLimit(double v) { return std::fabs(v) <= cellCoordinateLimit; }

TriggerPair orderedPair(ProxyId a, ProxyId b) { return a < b ? TriggerPair{a, b} : TriggerPair{b, a}; }

CellRange unite(const CellRange& a, const CellRange& b) {
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

CellRange widen(const CellRange& r, int dx, int dy) { return {r.x0 - dx, r.y0 - dy, r.x1 + dx, r.y1 + dy}; }

/// floor(v) held within [lo, hi], without a library call on the walk's hot path. v must not be NaN.
int floorClamped(float v, int lo, int hi) {
    if (v <= static_cast<float>(lo)) return lo;
    if (v >= static_cast<float>(hi)) return hi;
    const int truncated = static_cast<int>(v);
    return static_cast<float>(truncated) > v ? truncated - 1 : truncated;
}

/// The largest integer strictly below v (ceil(v) - 1), held within [lo, hi].
int lastCellBelow(float v, int lo, int hi) {
    int i = floorClamped(v, lo - 1, hi + 1);
    if (static_cast<float>(i) == v) --i;
    return std::clamp(i, lo, hi);
}

/// The wall of cell `index` that a ray stepping by `step` leaves it through.
float cellWall(int index, int step) { return static_cast<float>(step > 0 ? index + 1 : index); }

/// Cells, clipped to `grid`, of the inclusive double range [x0, x1] x [y0, y1]; empty when it misses the grid
/// or holds a NaN.
CellRange clippedSpan(const CellRange& grid, double x0, double y0, double x1, double y1) {
    if (grid.empty() || !(x0 <= grid.x1) || !(x1 >= grid.x0) || !(y0 <= grid.y1) || !(y1 >= grid.y0)) return {};
    return {static_cast<int>(std::max(x0, static_cast<double>(grid.x0))),
            static_cast<int>(std::max(y0, static_cast<double>(grid.y0))),
            static_cast<int>(std::min(x1, static_cast<double>(grid.x1))),
            static_cast<int>(std::min(y1, static_cast<double>(grid.y1)))};
}

/// The cells whose open extent the box's interior crosses: where a box is filed and where its partners lie.
CellRange filingSpan(const CellRange& grid, const Aabb& box) {
    return clippedSpan(grid, std::floor(double{box.min.x}), std::floor(double{box.min.y}),
                       std::ceil(double{box.max.x}) - 1.0, std::ceil(double{box.max.y}) - 1.0);
}

}  // namespace

struct PhysicsWorld::RayWalk {
    Vector2 origin;
    Vector2 dir;
    float length = 0.0f;
    std::uint32_t mask = 0;
    std::uint32_t stamp = 0;

    Vector2 at(float t) const { return {origin.x + dir.x * t, origin.y + dir.y * t}; }
};

PhysicsWorld::Shape PhysicsWorld::shapeOf(const ProxyDesc& desc) {
    return {desc.box, layerBitOf(desc.layer), desc.trigger, desc.body};
}

// ---- proxies ----

ProxyId PhysicsWorld::create(const ProxyDesc& desc) {
    const ProxyId id = allocateId();
    Slot& slot = slots_[id];
    slot = Slot{};
    slot.desc = desc;
    slot.alive = true;
    ++liveCount_;
    place(id, true);
    if (stranded_ > 0 && liveCount_ >= 2 * strandedSince_) coverStranded();
    return id;
}

void PhysicsWorld::update(ProxyId id, const ProxyDesc& desc) {
    Slot& slot = liveSlot(id, "update");
    const Wanted wanted = wantedPlacement(desc);
    slot.desc = desc;
    if (wanted.placement != Placement::none && wanted.placement == slot.placement && wanted.cells == slot.cells &&
        layerBitOf(desc.layer) == shapes_[id].layerBit) {
        // Same cells and layer: only the box and the body membership can have changed; no bucket needs touching.
        shapes_[id] = shapeOf(desc);
        if ((desc.body != 0) != slot.inBodies) {
            if (slot.inBodies) {
                leaveBodies(id);
            } else {
                joinBodies(id);
            }
        }
        return;
    }
    unplace(id);
    place(id, true);
}

std::vector<TriggerPair> PhysicsWorld::destroy(ProxyId id) {
    liveSlot(id, "destroy");
    std::vector<TriggerPair> touched;
    for (const TriggerPair& pair : touching_) {
        if (pair.a == id || pair.b == id) touched.push_back(pair);
    }
    std::erase_if(touching_, [id](const TriggerPair& p) { return p.a == id || p.b == id; });
    touchingIsLastSearch_ = false;
    unplace(id);
    slots_[id] = Slot{};
    shapes_[id] = Shape{};
    freeIds_.push_back(id);
    std::push_heap(freeIds_.begin(), freeIds_.end(), std::greater<>());
    --liveCount_;
    return touched;
}

const ProxyDesc& PhysicsWorld::desc(ProxyId id) const { return liveSlot(id, "desc").desc; }

PhysicsWorld::Slot& PhysicsWorld::liveSlot(ProxyId id, const char* operation) {
    return const_cast<Slot&>(std::as_const(*this).liveSlot(id, operation));
}

const PhysicsWorld::Slot& PhysicsWorld::liveSlot(ProxyId id, const char* operation) const {
    if (id == 0 || id >= slots_.size() || !slots_[id].alive) {
        throw std::out_of_range(std::string("PhysicsWorld::") + operation + ": no live proxy with id " +
                                std::to_string(id));
    }
    return slots_[id];
}

ProxyId PhysicsWorld::allocateId() {
    // The lowest free id: a scene loaded again after its proxies went gets the ids of its first load in the
    // same order, whatever order they went in, so its trigger contacts are delivered in the same order too.
    if (!freeIds_.empty()) {
        std::pop_heap(freeIds_.begin(), freeIds_.end(), std::greater<>());
        const ProxyId id = freeIds_.back();
        freeIds_.pop_back();
        return id;
    }
    if (slots_.size() > std::numeric_limits<ProxyId>::max() - std::size_t{1}) {
        throw std::length_error("PhysicsWorld::create: every proxy id is in use");
    }
    slots_.emplace_back();
    shapes_.emplace_back();
    visitStamps_.push_back(0);
    return static_cast<ProxyId>(slots_.size() - 1);
}

// ---- placement in the grid ----

PhysicsWorld::Wanted PhysicsWorld::wantedPlacement(const ProxyDesc& desc) {
    if (!desc.enabled || !hasArea(desc.box)) return {};
    const double x0 = std::floor(double{desc.box.min.x});
    const double y0 = std::floor(double{desc.box.min.y});
    const double x1 = std::ceil(double{desc.box.max.x}) - 1.0;
    const double y1 = std::ceil(double{desc.box.max.y}) - 1.0;
    if (!withinCellLimit(x0) || !withinCellLimit(y0) || !withinCellLimit(x1) || !withinCellLimit(y1)) {
        return {Placement::oversize, {}};
    }
    const CellRange cells{static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1), static_cast<int>(y1)};
    if (cells.area() > maxCellsPerProxy) return {Placement::oversize, {}};
    return {Placement::grid, cells};
}

void PhysicsWorld::place(ProxyId id, bool mayGrow) {
    Slot& slot = slots_[id];
    Wanted wanted = wantedPlacement(slot.desc);
    if (wanted.placement == Placement::none) return;
    if (wanted.placement == Placement::grid && !grid_.covers(wanted.cells)) {
        if (mayGrow && growGridFor(wanted.cells)) return;  // the relaying placed every proxy, this one too
        wanted = {Placement::oversize, {}};
        slot.stranded = true;
        if (stranded_++ == 0) strandedSince_ = liveCount_;
    }
    shapes_[id] = shapeOf(slot.desc);
    slot.placement = wanted.placement;
    slot.cells = wanted.cells;
    if (wanted.placement == Placement::grid) {
        grid_.insert(id, layerBitOf(slot.desc.layer), wanted.cells);
    } else {
        slot.oversizeIndex = static_cast<std::uint32_t>(oversize_.size());
        oversize_.push_back(id);
    }
    if (slot.desc.body != 0) joinBodies(id);
}

void PhysicsWorld::unplace(ProxyId id) {
    Slot& slot = slots_[id];
    if (slot.placement == Placement::grid) {
        grid_.remove(id, slot.cells);
    } else if (slot.placement == Placement::oversize) {
        const ProxyId last = oversize_.back();
        oversize_[slot.oversizeIndex] = last;
        slots_[last].oversizeIndex = slot.oversizeIndex;
        oversize_.pop_back();
    }
    if (slot.inBodies) leaveBodies(id);
    if (slot.stranded) --stranded_;
    slot.stranded = false;
    slot.placement = Placement::none;
    slot.cells = {};
}

std::int64_t PhysicsWorld::gridCellBudget() const {
    return std::max(baseGridCells, gridCellsPerProxy * static_cast<std::int64_t>(liveCount_));
}

bool PhysicsWorld::growGridFor(const CellRange& cells) {
    const CellRange& old = grid_.bounds();
    const CellRange needed = widen(old.empty() ? cells : unite(old, cells), gridMargin, gridMargin);
    // Growing by half again keeps a box drifting outwards from relaying the grid at every step.
    const CellRange roomy = widen(needed, (needed.x1 - needed.x0 + 1) / 2, (needed.y1 - needed.y0 + 1) / 2);
    const std::int64_t budget = gridCellBudget();
    if (roomy.area() <= budget) {
        grid_.reset(roomy);
    } else if (needed.area() <= budget) {
        grid_.reset(needed);
    } else {
        return false;
    }
    rebuildPlacements();
    return true;
}

void PhysicsWorld::coverStranded() {
    // The boxes are now twice as many as when the first was left out: the budget may cover them all.
    // The cells of every box that belongs in the grid, not the grid's roomy bounds: only they need covering.
    CellRange all;
    for (ProxyId id = 1; id < slots_.size(); ++id) {
        const Slot& slot = slots_[id];
        if (slot.placement != Placement::grid && !slot.stranded) continue;
        const CellRange cells = slot.stranded ? wantedPlacement(slot.desc).cells : slot.cells;
        all = all.empty() ? cells : unite(all, cells);
    }
    const CellRange needed = widen(all, gridMargin, gridMargin);
    if (needed.area() > gridCellBudget()) {
        strandedSince_ = liveCount_;
        return;
    }
    grid_.reset(needed);
    rebuildPlacements();
}

void PhysicsWorld::rebuildPlacements() {
    // A box left out before is still waiting from then on, not from this relaying.
    const std::size_t waitingSince = stranded_ > 0 ? strandedSince_ : liveCount_;
    oversize_.clear();
    bodies_.clear();
    stranded_ = 0;
    for (Slot& slot : slots_) {
        slot.placement = Placement::none;
        slot.cells = {};
        slot.inBodies = false;
        slot.stranded = false;
    }
    for (ProxyId id = 1; id < slots_.size(); ++id) {
        if (slots_[id].alive) place(id, false);
    }
    if (stranded_ > 0) strandedSince_ = std::min(strandedSince_, waitingSince);
}

void PhysicsWorld::joinBodies(ProxyId id) {
    Slot& slot = slots_[id];
    slot.bodyIndex = static_cast<std::uint32_t>(bodies_.size());
    slot.inBodies = true;
    bodies_.push_back(id);
}

void PhysicsWorld::leaveBodies(ProxyId id) {
    Slot& slot = slots_[id];
    const ProxyId last = bodies_.back();
    bodies_[slot.bodyIndex] = last;
    slots_[last].bodyIndex = slot.bodyIndex;
    bodies_.pop_back();
    slot.inBodies = false;
}

// ---- query stamps ----

std::uint32_t PhysicsWorld::nextStamp() const {
    if (++stamp_ == 0) {
        std::fill(visitStamps_.begin(), visitStamps_.end(), 0u);
        grid_.clearVisits();
        stamp_ = 1;
    }
    return stamp_;
}

bool PhysicsWorld::firstVisit(ProxyId id, std::uint32_t stamp) const {
    if (visitStamps_[id] == stamp) return false;
    visitStamps_[id] = stamp;
    return true;
}

// ---- ray casts ----

RayHit PhysicsWorld::rayCast(Vector2 origin, Vector2 direction, float length, std::uint32_t layerMask) const {
    const Vector2 dir = unitDirection(direction);
    if (!(length >= 0.0f) || !isFinite(origin) || dir == Vector2::zero()) return {};
    const RayWalk walk{origin, dir, length, layerMask, nextStamp()};
    RayBest best;
    for (ProxyId id : oversize_) considerRayCandidate(id, walk, best);
    walkRayThroughGrid(walk, best);
    if (best.proxy == 0) return {};
    const ProxyDesc& hit = slots_[best.proxy].desc;
    return {best.proxy, hit.user, best.distance, hit.body != 0};
}

void PhysicsWorld::considerRayCandidate(ProxyId id, const RayWalk& walk, RayBest& best) const {
    const Shape& shape = shapes_[id];
    if ((shape.layerBit & walk.mask) == 0) return;
    float distance = 0.0f;
    if (!raySlab(shape.box, walk.origin, walk.dir, walk.length, distance)) return;
    if (best.proxy == 0 || distance < best.distance || (distance == best.distance && id < best.proxy)) {
        best = {id, distance};
    }
}

void PhysicsWorld::walkRayThroughGrid(const RayWalk& walk, RayBest& best) const {
    const CellRange& g = grid_.bounds();
    if (g.empty()) return;
    // Only the stretch of ray over the grid (and one cell around it) can meet a filed box.
    float enter = -infinity;
    float exit = infinity;
    if (!clipToSlab(static_cast<float>(g.x0 - 1), static_cast<float>(g.x1 + 2), walk.origin.x, walk.dir.x, enter,
                    exit) ||
        !clipToSlab(static_cast<float>(g.y0 - 1), static_cast<float>(g.y1 + 2), walk.origin.y, walk.dir.y, enter,
                    exit)) {
        return;
    }
    float from = std::max(enter, 0.0f);
    const float end = std::min(exit, walk.length);
    if (from > end) return;
    // One pad for the whole walk, sized for its far end.
    const float pad = rayPad * (1.0f + std::max(std::fabs(walk.origin.x), std::fabs(walk.origin.y)) + end);

    Vector2 pieceStart = walk.at(from);
    int ix = floorClamped(pieceStart.x, g.x0 - 1, g.x1 + 1);
    int iy = floorClamped(pieceStart.y, g.y0 - 1, g.y1 + 1);
    const int stepX = walk.dir.x > 0.0f ? 1 : (walk.dir.x < 0.0f ? -1 : 0);
    const int stepY = walk.dir.y > 0.0f ? 1 : (walk.dir.y < 0.0f ? -1 : 0);
    // Each cell wall is found from the cell index directly, so nothing drifts over a long walk.
    const auto wallX = [&] { return stepX == 0 ? infinity : (cellWall(ix, stepX) - walk.origin.x) / walk.dir.x; };
    const auto wallY = [&] { return stepY == 0 ? infinity : (cellWall(iy, stepY) - walk.origin.y) / walk.dir.y; };
    float toX = wallX();
    float toY = wallY();
    for (;;) {
        const float to = std::max(from, std::min({toX, toY, end}));
        const Vector2 pieceEnd = walk.at(to);
        scanRayPiece(walk, pieceStart, pieceEnd, pad, best);
        // Whatever lies in cells further on is entered beyond `to`.
        if (best.proxy != 0 && best.distance < to) return;
        if (to >= end) return;
        const bool crossesX = toX <= to;
        const bool crossesY = toY <= to;
        if (crossesX) {
            ix += stepX;
            toX = wallX();
        }
        if (crossesY) {
            iy += stepY;
            toY = wallY();
        }
        if (ix < g.x0 - 1 || ix > g.x1 + 1 || iy < g.y0 - 1 || iy > g.y1 + 1) return;
        from = to;
        pieceStart = pieceEnd;
    }
}

void PhysicsWorld::scanRayPiece(const RayWalk& walk, Vector2 a, Vector2 b, float pad, RayBest& best) const {
    const CellRange& g = grid_.bounds();
    // Closed cells touching the padded piece: a box ending exactly where the piece starts is still seen.
    const int x0 = lastCellBelow(std::min(a.x, b.x) - pad, g.x0, g.x1 + 1);
    const int y0 = lastCellBelow(std::min(a.y, b.y) - pad, g.y0, g.y1 + 1);
    const int x1 = floorClamped(std::max(a.x, b.x) + pad, g.x0 - 1, g.x1);
    const int y1 = floorClamped(std::max(a.y, b.y) + pad, g.y0 - 1, g.y1);
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            if (!grid_.visit(x, y, walk.stamp)) continue;
            grid_.forEachInLayers(x, y, walk.mask, [&](ProxyId id) {
                if (firstVisit(id, walk.stamp)) considerRayCandidate(id, walk, best);
            });
        }
    }
}

// ---- circle overlaps ----

template <typename Visitor>
void PhysicsWorld::forEachCircleCandidate(Vector2 centre, float radius, std::uint32_t layerMask,
                                          Visitor&& visit) const {
    if (!(radius > 0.0f) || !isFinite(centre)) return;
    const float radiusSquared = radius * radius;
    const auto test = [&](ProxyId id) {
        const Shape& shape = shapes_[id];
        if ((shape.layerBit & layerMask) != 0 && circlePenetrates(shape.box, centre, radiusSquared)) visit(id);
    };
    for (ProxyId id : oversize_) test(id);
    if (grid_.bounds().empty()) return;
    // A penetrated box reaches strictly inside (centre - radius, centre + radius) on each axis.
    const double reach =
        std::max(double{radius}, std::max(std::fabs(double{centre.x}), std::fabs(double{centre.y})) * circleReachFloor);
    const CellRange cells = clippedSpan(grid_.bounds(), std::floor(centre.x - reach), std::floor(centre.y - reach),
                                        std::ceil(centre.x + reach) - 1.0, std::ceil(centre.y + reach) - 1.0);
    if (cells.area() > static_cast<std::int64_t>(slots_.size())) {
        // A circle over more cells than there are proxies is quicker checked proxy by proxy.
        for (ProxyId id = 1; id < slots_.size(); ++id) {
            if (slots_[id].placement == Placement::grid) test(id);
        }
        return;
    }
    const std::uint32_t stamp = nextStamp();
    for (int y = cells.y0; y <= cells.y1; ++y) {
        for (int x = cells.x0; x <= cells.x1; ++x) {
            grid_.forEachInLayers(x, y, layerMask, [&](ProxyId id) {
                if (firstVisit(id, stamp)) test(id);
            });
        }
    }
}

std::vector<ProxyId> PhysicsWorld::overlapCircleAll(Vector2 centre, float radius, std::uint32_t layerMask) const {
    std::vector<ProxyId> found;
    forEachCircleCandidate(centre, radius, layerMask, [&](ProxyId id) { found.push_back(id); });
    std::sort(found.begin(), found.end());
    return found;
}

ProxyId PhysicsWorld::overlapCircle(Vector2 centre, float radius, std::uint32_t layerMask) const {
    ProxyId lowest = 0;
    forEachCircleCandidate(centre, radius, layerMask, [&](ProxyId id) {
        if (lowest == 0 || id < lowest) lowest = id;
    });
    return lowest;
}

// ---- trigger pairs ----

TriggerChanges PhysicsWorld::updatePairs() {
    found_.clear();
    // Only proxies of bodies look for partners; two static proxies never meet here at all.
    for (ProxyId driver : bodies_) collectPairsOf(driver, nextStamp());
    // The search met the same pairs in the same order as last time: nothing started or stopped, and a board at
    // rest costs no sort of all its pairs.
    if (touchingIsLastSearch_ && found_ == lastSearch_) return {};
    lastSearch_ = found_;
    touchingIsLastSearch_ = true;
    std::sort(found_.begin(), found_.end());
    TriggerChanges changes;
    std::set_difference(touching_.begin(), touching_.end(), found_.begin(), found_.end(),
                        std::back_inserter(changes.exits));
    std::set_difference(found_.begin(), found_.end(), touching_.begin(), touching_.end(),
                        std::back_inserter(changes.enters));
    touching_.swap(found_);
    return changes;
}

void PhysicsWorld::collectPairsOf(ProxyId driver, std::uint32_t stamp) {
    const Aabb& box = shapes_[driver].box;
    visitStamps_[driver] = stamp;
    const auto consider = [&](ProxyId other) {
        if (shareArea(box, shapes_[other].box) && pairCandidate(driver, other)) {
            found_.push_back(orderedPair(driver, other));
        }
    };
    for (ProxyId other : oversize_) {
        if (other != driver) consider(other);
    }
    const CellRange cells = filingSpan(grid_.bounds(), box);
    for (int y = cells.y0; y <= cells.y1; ++y) {
        for (int x = cells.x0; x <= cells.x1; ++x) {
            grid_.forEachIn(x, y, [&](ProxyId other) {
                if (firstVisit(other, stamp)) consider(other);
            });
        }
    }
}

bool PhysicsWorld::pairCandidate(ProxyId driver, ProxyId other) const {
    const Shape& a = shapes_[driver];
    const Shape& b = shapes_[other];
    // Two bodies meet from both sides; the lower id speaks for the pair.
    if (b.body != 0 && (b.body == a.body || other < driver)) return false;
    return a.trigger || b.trigger;
}

bool PhysicsWorld::touching(ProxyId a, ProxyId b) const {
    return std::binary_search(touching_.begin(), touching_.end(), orderedPair(a, b));
}

}  // namespace engine
