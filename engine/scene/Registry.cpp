// Registry.cpp: the process-wide table of component classes.
#include "engine/scene/Registry.hpp"

#include <algorithm>

#include "engine/core/Log.hpp"

namespace engine {

// Keeps one description per component name and finds it again by name or by C++ type. insert asks
// find(name) first: a repeated name returns the stored entry and drops the new one, and each
// lookup that misses gives null.
const FieldDescriptor* ComponentType::field(std::string_view fieldName) const {
    for (const FieldDescriptor& f : fields) {
        if (f.name == fieldName) return &f;
    }
    return nullptr;
}

Registry& Registry::global() {
    static Registry registry;
    return registry;
}

const ComponentType& Registry::insert(ComponentType type) {
    if (const ComponentType* existing = find(type.name)) {
        if (existing->type != type.type) Log::error("component name \"" + type.name + "\" registered twice");
        return *existing;
    }
    // Each description has its own heap allocation, so the pointers in both maps and the returned
    // reference stay valid when types_ grows.
    types_.push_back(std::make_unique<ComponentType>(std::move(type)));
    const ComponentType* stored = types_.back().get();
    byName_.emplace(stored->name, stored);
    // emplace keeps the first entry, so a type added under two names is found by type under the
    // first.
    byType_.emplace(stored->type, stored);
    return *stored;
}

const ComponentType* Registry::find(std::string_view name) const {
    const auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : it->second;
}

const ComponentType* Registry::find(std::type_index type) const {
    const auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

std::vector<std::string> Registry::names() const {
    std::vector<std::string> out;
    for (const auto& t : types_) out.push_back(t->name);
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace engine
