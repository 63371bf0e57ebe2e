// ObjectDescription.hpp: an object description as read and checked from a scene or prefab file, ready to be built.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/Registry.hpp"

namespace engine {

class PrefabFile;

/// The name of an object whose description gives none and is no prefab instance.
inline constexpr const char* defaultObjectName = "GameObject";

/// A component entry: fields in file order, each value kept as written, read into the component when built.
/// On an object that already has components of the type (a prefab instance, a refined object), the n-th entry of
/// a type sets the fields of the n-th such component; entries beyond those add components.
struct ComponentEntry {
    struct FieldValue {
        const FieldDescriptor* field = nullptr;
        Json value;
    };

    const ComponentType* type = nullptr;
    std::optional<bool> enabled;
    std::vector<FieldValue> fields;
};

/// [x, y] leaves z as it was; [x, y, z] sets all three.
struct PartialVector {
    float x = 0.0f;
    float y = 0.0f;
    std::optional<float> z;
};

/// What a description says; anything left empty keeps the prefab's value (or the default of a new object).
struct ObjectDescription {
    std::optional<std::string> name;
    std::optional<std::string> tag;
    std::optional<int> layer;
    std::optional<bool> active;
    std::optional<PartialVector> position;
    std::optional<PartialVector> scale;
    /// The prefab this object is an instance of: its content first, then this description on top.
    std::shared_ptr<const PrefabFile> prefab;
    std::vector<ComponentEntry> components;
    /// New children, and changes to children the object already has (those with a path).
    std::vector<ObjectDescription> children;
    /// For refinements of objects that already exist: names joined with '/', from the scene roots (an "objects"
    /// entry) or from the object itself (a child).
    std::string path;
};

}  // namespace engine
