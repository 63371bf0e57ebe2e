// BucketGrid.hpp: the physics world's uniform grid of one-tile cells, each holding the ids of the boxes over it.
#pragma once

#include <cstdint>
#include <vector>

namespace engine {

/// An inclusive rectangle of cell coordinates; empty when a first index passes its last.
struct CellRange {
    int x0 = 0;
    int y0 = 0;
    int x1 = -1;
    int y1 = -1;

    bool empty() const { return x0 > x1 || y0 > y1; }
    std::int64_t area() const { return empty() ? 0 : (std::int64_t{x1} - x0 + 1) * (std::int64_t{y1} - y0 + 1); }
    bool contains(const CellRange& o) const { return o.x0 >= x0 && o.x1 <= x1 && o.y0 >= y0 && o.y1 <= y1; }
    bool operator==(const CellRange&) const = default;
};

/// Cells are one world unit wide with cell (i, j) covering [i, i + 1) x [j, j + 1): a tile box then lies in
/// exactly one cell. The grid covers a fixed rectangle of cells that its owner moves or widens by `reset`.
/// Each cell's ids are a list threaded through one shared pool, so laying the grid out anew costs a fill, not
/// an allocation per cell.
class BucketGrid {
public:
    using Id = std::uint32_t;

    /// Drops every entry and covers `bounds` (which may be empty: a grid without cells).
    void reset(const CellRange& bounds);
    const CellRange& bounds() const { return bounds_; }
    bool covers(const CellRange& range) const { return !bounds_.empty() && bounds_.contains(range); }

    /// `range` must be covered by the grid. `layerBit` is kept beside the id so probes can skip other layers
    /// without looking the proxy up.
    void insert(Id id, std::uint32_t layerBit, const CellRange& range);
    void remove(Id id, const CellRange& range);

    /// Calls `visit(id)` for each id filed in cell (x, y), which must be inside the grid.
    template <typename Visitor>
    void forEachIn(int x, int y, Visitor&& visit) const {
        for (std::uint32_t n = heads_[indexOf(x, y)]; n != noNode; n = nodes_[n].next) visit(nodes_[n].id);
    }
    /// The same, for the ids whose layer bit is in `layerMask`.
    template <typename Visitor>
    void forEachInLayers(int x, int y, std::uint32_t layerMask, Visitor&& visit) const {
        for (std::uint32_t n = heads_[indexOf(x, y)]; n != noNode; n = nodes_[n].next) {
            if ((nodes_[n].layerBit & layerMask) != 0) visit(nodes_[n].id);
        }
    }
    /// Marks a cell as seen by the query stamped `stamp`; true the first time for that stamp.
    bool visit(int x, int y, std::uint32_t stamp) const {
        std::uint32_t& seen = visitStamps_[indexOf(x, y)];
        if (seen == stamp) return false;
        seen = stamp;
        return true;
    }
    /// Forgets every visit, for when the query stamp wraps around.
    void clearVisits() const;

private:
    static constexpr std::uint32_t noNode = 0xffffffffu;
    struct Node {
        Id id = 0;
        std::uint32_t layerBit = 0;
        std::uint32_t next = noNode;
    };

    std::size_t indexOf(int x, int y) const {
        return static_cast<std::size_t>(y - bounds_.y0) * width_ + static_cast<std::size_t>(x - bounds_.x0);
    }
    std::uint32_t newNode(Id id, std::uint32_t layerBit, std::uint32_t next);

    CellRange bounds_;
    std::size_t width_ = 0;
    std::vector<std::uint32_t> heads_;  // first node of each cell's list
    std::vector<Node> nodes_;
    std::uint32_t freeNodes_ = noNode;  // list of nodes given back by remove
    mutable std::vector<std::uint32_t> visitStamps_;
};

}  // namespace engine
