// Handle.cpp: the process-wide handle table (single game thread, nothing locked).
#include "engine/core/Handle.hpp"

#include <vector>

namespace engine {
namespace {

struct Slot {
    Object* object = nullptr;
    std::uint32_t generation = 1;
};

struct Table {
    std::vector<Slot> slots{Slot{}};  // slot 0 is never handed out, so a default handle is empty
    std::vector<std::uint32_t> freeSlots;
};

Table& table() {
    static Table instance;
    return instance;
}

}  // namespace

HandleId HandleTable::acquire(Object* object) {
    Table& t = table();
    std::uint32_t index;
    if (!t.freeSlots.empty()) {
        index = t.freeSlots.back();
        t.freeSlots.pop_back();
    } else {
        index = static_cast<std::uint32_t>(t.slots.size());
        t.slots.push_back({});
    }
    t.slots[index].object = object;
    return {index, t.slots[index].generation};
}

void HandleTable::release(HandleId id) {
    Table& t = table();
    if (id.index == 0 || id.index >= t.slots.size()) return;
    Slot& slot = t.slots[id.index];
    if (slot.generation != id.generation) return;
    slot.object = nullptr;
    ++slot.generation;
    if (slot.generation == 0) slot.generation = 1;  // a handle of generation 0 would never match
    t.freeSlots.push_back(id.index);
}

Object* HandleTable::resolve(HandleId id) {
    const Table& t = table();
    if (id.index == 0 || id.index >= t.slots.size()) return nullptr;
    const Slot& slot = t.slots[id.index];
    return slot.generation == id.generation ? slot.object : nullptr;
}

Object::Object() : handle_(HandleTable::acquire(this)) {}
Object::~Object() { HandleTable::release(handle_); }

}  // namespace engine
