// BusyRoutines.cpp: the handles kept while their routines run, and a reference as the board hash holds it.
#include "Scripts/Extensions/BusyRoutines.hpp"

#include <algorithm>
#include <utility>

#include "engine/scene/Component.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/World.hpp"

namespace sixrealms {

void BusyRoutines::start(engine::Component& owner, engine::Routine routine) {
    any(owner);
    if (const engine::RoutineHandle handle = owner.startRoutine(std::move(routine))) handles_.push_back(handle);
}

bool BusyRoutines::any(const engine::Component& owner) const {
    const engine::RoutineScheduler& routines = owner.world().routines();
    std::erase_if(handles_, [&routines](engine::RoutineHandle handle) { return !routines.isRunning(handle); });
    return !handles_.empty();
}

void addPieceRef(engine::BoardHash& hash, const engine::GameObject* piece) {
    hash.add(piece != nullptr);
    if (!piece) return;
    hash.add(std::string_view(piece->name()));
    hash.add(piece->position());
}

}  // namespace sixrealms
