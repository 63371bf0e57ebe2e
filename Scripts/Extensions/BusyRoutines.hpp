// BusyRoutines.hpp: the routines a piece has under way, so that the level tools wait until they are over, and
// the way a piece names another one in its board state.
#pragma once

#include <vector>

#include "engine/headless/BoardState.hpp"
#include "engine/scene/Routine.hpp"

namespace engine {
class Component;
class GameObject;
}  // namespace engine

namespace sixrealms {

/// Keeps the handles of the routines a piece started (a slide, a sinking, a walk on a tunnel) while they run; a
/// routine that finished before its start returned has no handle and is not kept.
class BusyRoutines {
public:
    /// Starts the routine as one of the owner's, and keeps its handle (forgetting those that have finished).
    void start(engine::Component& owner, engine::Routine routine);
    /// True while one of them still runs in the owner's world.
    bool any(const engine::Component& owner) const;

private:
    mutable std::vector<engine::RoutineHandle> handles_;
};

/// Adds which piece a reference names: none, or its name and where it stands (two pieces of one name never
/// stand on one tile of a settled board).
void addPieceRef(engine::BoardHash& hash, const engine::GameObject* piece);

}  // namespace sixrealms
