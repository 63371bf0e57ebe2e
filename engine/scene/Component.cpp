// Component.cpp: enabling, routines and the registered name of a component.
#include "engine/scene/Component.hpp"

#include <string>

#include "engine/core/Log.hpp"
#include "engine/scene/Registry.hpp"
#include "engine/scene/World.hpp"

namespace engine {

// Logs before aborting, since the abort itself would not say which type was dereferenced.
void failEmptyReference(const char* typeName) {
    Log::error(std::string("dereferenced an empty reference to ") + typeName);
    std::abort();
}

World& Component::world() const { return gameObject_->world(); }

// The flag changes before the world is told, so whatever the world runs in response sees the new
// state. Without an object only the flag is stored.
void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (gameObject_) gameObject_->world().onComponentEnabledChanged(*this);
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && !destroyRequested_ && gameObject_ && gameObject_->activeInHierarchy() &&
           !gameObject_->destroyRequested();
}

// A refused start logs an error and returns an empty handle. enabled_ is not tested, so a disabled
// component on an active object may still start one.
RoutineHandle Component::startRoutine(Routine routine) {
    if (!gameObject_ || !gameObject_->activeInHierarchy() || destroyRequested_) {
        Log::error("a routine cannot start on the inactive object \"" + (gameObject_ ? gameObject_->path() : "") + "\"");
        return {};
    }
    // This handle marks the routine's owner; stopAllRoutines() passes the same handle to find it
    // again.
    return world().routines().start(handle(), std::move(routine));
}

void Component::stopRoutine(RoutineHandle routine) { world().routines().stop(routine); }

void Component::stopAllRoutines() { world().routines().stopAllOwnedBy(handle()); }

std::string_view Component::typeName() const {
    // typeid on the dereferenced polymorphic object gives the derived class, not Component.
    const ComponentType* type = Registry::global().find(typeid(*this));
    return type ? std::string_view(type->name) : std::string_view();
}

}  // namespace engine
