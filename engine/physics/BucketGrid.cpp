// BucketGrid.cpp: filling and emptying the physics grid's cells.
#include "engine/physics/BucketGrid.hpp"

#include <algorithm>

namespace engine {

void BucketGrid::reset(const CellRange& bounds) {
    bounds_ = bounds;
    const std::size_t cells = static_cast<std::size_t>(bounds.area());
    width_ = bounds.empty() ? 0 : static_cast<std::size_t>(bounds.x1 - bounds.x0 + 1);
    heads_.assign(cells, noNode);
    visitStamps_.assign(cells, 0);
    nodes_.clear();
    freeNodes_ = noNode;
}

std::uint32_t BucketGrid::newNode(Id id, std::uint32_t layerBit, std::uint32_t next) {
    if (freeNodes_ == noNode) {
        nodes_.push_back({id, layerBit, next});
        return static_cast<std::uint32_t>(nodes_.size() - 1);
    }
    const std::uint32_t n = freeNodes_;
    freeNodes_ = nodes_[n].next;
    nodes_[n] = {id, layerBit, next};
    return n;
}

void BucketGrid::insert(Id id, std::uint32_t layerBit, const CellRange& range) {
    for (int y = range.y0; y <= range.y1; ++y) {
        for (int x = range.x0; x <= range.x1; ++x) {
            std::uint32_t& head = heads_[indexOf(x, y)];
            head = newNode(id, layerBit, head);
        }
    }
}

void BucketGrid::remove(Id id, const CellRange& range) {
    for (int y = range.y0; y <= range.y1; ++y) {
        for (int x = range.x0; x <= range.x1; ++x) {
            for (std::uint32_t* link = &heads_[indexOf(x, y)]; *link != noNode; link = &nodes_[*link].next) {
                if (nodes_[*link].id != id) continue;
                const std::uint32_t gone = *link;
                *link = nodes_[gone].next;
                nodes_[gone].next = freeNodes_;
                freeNodes_ = gone;
                break;
            }
        }
    }
}

void BucketGrid::clearVisits() const { std::fill(visitStamps_.begin(), visitStamps_.end(), 0u); }

}  // namespace engine
