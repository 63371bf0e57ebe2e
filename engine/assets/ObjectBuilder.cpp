// ObjectBuilder.cpp: making objects from descriptions, prefab instances with their own reference scope, and settling references.
#include "engine/assets/ObjectBuilder.hpp"

#include <algorithm>
#include <typeindex>

#include "engine/assets/PrefabFile.hpp"
#include "engine/assets/PrefabLibrary.hpp"
#include "engine/scene/World.hpp"
#include "engine/core/Log.hpp"

namespace engine {
namespace {

// Turns checked descriptions into live objects in two phases: build first, then settle references.
// Each build goes through buildObject, which creates a plain object or instantiates a prefab and
// then lays the description over it with apply; refine enters at apply directly. Field readers
// call back into deferReference and loadPrefab, and the shared reading_ tells deferReference which
// field is being read. References wait in deferred_ with the index of their scope, so
// resolveReferences must run after the objects are built and the scene roots noted. Scope 0 is the
// scene; each prefab instance gets its own.
constexpr std::size_t sceneScope = 0;
constexpr std::string_view instanceRootPath = ".";

/// Values from files may be long or hold anything: they are quoted as the log quotes them.
std::string inQuotes(std::string_view text) { return quotedForLog(text); }

/// The n-th component of exactly this type among those the object had before the description was applied.
Component* existingComponent(const std::vector<Component*>& existing, const ComponentType& type, std::size_t n) {
    // The match is on the exact dynamic type, so a component of a derived class is not counted.
    // With n = 1 and two matches, the first lowers n to 0 and the second is returned.
    for (Component* component : existing) {
        if (std::type_index(typeid(*component)) != type.type) continue;
        if (n == 0) return component;
        --n;
    }
    return nullptr;
}

// A description may give only x and y; z then keeps its present value. Given (1, 2) over (5, 6,
// 7), the result is (1, 2, 7).
Vector3 merged(Vector3 current, const PartialVector& given) {
    return {given.x, given.y, given.z.value_or(current.z)};
}

}  // namespace

ObjectBuilder::ObjectBuilder(World& world, PrefabLibrary& library) : world_(world), library_(library) {
    // Must be the first scope pushed, so that its index equals sceneScope. Its root stays nullptr,
    // which resolveReferences uses to word its error for the scene.
    scopes_.push_back(Scope{});  // sceneScope
}

GameObject* ObjectBuilder::buildSceneObject(const ObjectDescription& description, const std::string& file, GameObject* parent,
                                            std::string& error) {
    return buildObject(description, file, sceneScope, parent, 0, error);
}

GameObject* ObjectBuilder::buildPrefab(const PrefabFile& prefab, GameObject* parent, std::string& error) {
    return instantiate(prefab, parent, 0, error);
}

bool ObjectBuilder::refine(GameObject& object, const ObjectDescription& description, const std::string& file, std::string& error) {
    return apply(object, description, file, sceneScope, 0, error);
}

GameObject* ObjectBuilder::buildObject(const ObjectDescription& description, const std::string& file, std::size_t scope,
                                       GameObject* parent, int depth, std::string& error) {
    // Depth 256 is still built and 257 refused. Nested children and nested prefabs both add to the
    // same count, so a chain of prefabs without end stops here instead of exhausting the stack.
    if (depth > maximumDepth) {
        error = file + ": objects nested more than " + std::to_string(maximumDepth) + " deep" +
                (parent ? " under " + inQuotes(parent->path()) : std::string());
        return nullptr;
    }
    // The prefab's own description is fully applied inside instantiate, before the apply below
    // lays this one over it, so the values given here win. They are read in the caller's scope: a
    // reference written in the outer file is searched from there, not from inside the instance.
    GameObject* object = description.prefab ? instantiate(*description.prefab, parent, depth + 1, error)
                                     : &world_.createObject(description.name.value_or(defaultObjectName), parent);
    if (!object || !apply(*object, description, file, scope, depth, error)) return nullptr;
    return object;
}

GameObject* ObjectBuilder::instantiate(const PrefabFile& prefab, GameObject* parent, int depth, std::string& error) {
    // Kept as an index, not a Scope reference, because prefabs nested in this one push more scopes
    // and may move the vector. In a new builder the first instance gets 1 and a prefab inside it
    // gets 2.
    const std::size_t scope = scopes_.size();
    scopes_.push_back(Scope{});
    GameObject* root = buildObject(prefab.root(), prefab.path(), scope, parent, depth, error);
    if (root) scopes_[scope].root = root;
    return root;
}

bool ObjectBuilder::apply(GameObject& object, const ObjectDescription& description, const std::string& file, std::size_t scope,
                          int depth, std::string& error) {
    applyLooks(object, description);
    // Components come before children. The first failure ends the whole walk, and nothing here
    // undoes what was already applied.
    if (!applyComponents(object, description, file, scope, error)) return false;
    for (const ObjectDescription& child : description.children) {
        // An empty path means a new child; otherwise the entry changes a descendant that already
        // exists, such as one that came with a prefab.
        if (child.path.empty()) {
            if (!buildObject(child, file, scope, &object, depth + 1, error)) return false;
            continue;
        }
        GameObject* target = object.find(child.path);
        if (!target) {
            error = file + ": object " + inQuotes(object.path()) + ": children: no child at path " +
                    inQuotes(child.path) + " to change";
            return false;
        }
        if (!apply(*target, child, file, scope, depth + 1, error)) return false;
    }
    return true;
}

void ObjectBuilder::applyLooks(GameObject& object, const ObjectDescription& description) {
    if (description.name) object.setName(*description.name);
    if (description.tag) object.setTag(*description.tag);
    if (description.layer) object.setLayer(*description.layer);
    if (description.active) object.setActive(*description.active);
    if (description.position) object.setLocalPosition(merged(object.localPosition(), *description.position));
    if (description.scale) object.setLocalScale(merged(object.localScale(), *description.scale));
}

bool ObjectBuilder::applyComponents(GameObject& object, const ObjectDescription& description, const std::string& file,
                                    std::size_t scope, std::string& error) {
    if (description.components.empty()) return true;
    // Taken before anything is attached, so entries pair only with components the object already
    // had. If it has one of a type and the description lists two, the first entry changes that one
    // and the second attaches a new one.
    std::vector<Component*> existing;
    for (const auto& component : object.components()) existing.push_back(component.get());
    std::vector<std::pair<const ComponentType*, std::size_t>> entriesOfType;
    for (const ComponentEntry& entry : description.components) {
        std::size_t n = 0;
        const auto seen = std::find_if(entriesOfType.begin(), entriesOfType.end(),
                                       [&](const auto& counted) { return counted.first == entry.type; });
        if (seen == entriesOfType.end()) {
            entriesOfType.emplace_back(entry.type, 1);
        } else {
            // Takes the number of earlier entries of this type, then counts this one: the second
            // entry gets 1 and leaves 2.
            n = seen->second++;
        }
        Component* target = existingComponent(existing, *entry.type, n);
        if (!target) target = &object.attach(entry.type->create());
        if (entry.enabled) target->setEnabled(*entry.enabled);
        // Set before the fields are read, since deferReference receives only a path and a function
        // and takes the rest from here.
        reading_ = Reading{&file, scope, &object, target, entry.type, nullptr};
        if (!setFields(*target, entry, error)) return false;
    }
    return true;
}

bool ObjectBuilder::setFields(Component& component, const ComponentEntry& description, std::string& error) {
    for (const ComponentEntry::FieldValue& value : description.fields) {
        reading_.field = value.field;
        // A value set again (an instance over its prefab) must not be overwritten later by the earlier reference.
        if (!deferredByField_.empty()) cancelEarlierReferences(component, *value.field);
        // The read must follow the cancelling: it may defer a new reference under the same
        // component and field, which would otherwise be cancelled too.
        if (auto problem = value.field->read(component, value.value, *this)) {
            error = *reading_.file + ": " + placeOf(*reading_.object, description.type->name, value.field->name) + ": " +
                    *problem;
            return false;
        }
    }
    return true;
}

void ObjectBuilder::cancelEarlierReferences(const Component& component, const FieldDescriptor& field) {
    const auto it = deferredByField_.find({&component, &field});
    if (it == deferredByField_.end()) return;
    // Marked rather than erased, because deferredByField_ holds positions in deferred_ and
    // removing an entry would shift the later ones.
    for (const std::size_t index : it->second) deferred_[index].cancelled = true;
    deferredByField_.erase(it);
}

void ObjectBuilder::deferReference(std::string path,
                                   std::function<std::optional<std::string>(GameObject&)> assign) {
    if (!reading_.object || !reading_.field) return;  // only field readers defer, and only while being read
    // The size before the push below is the index the new entry will have, so these two statements
    // must keep their order. One field may defer several references.
    deferredByField_[{reading_.component, reading_.field}].push_back(deferred_.size());
    deferred_.push_back(Deferred{*reading_.file, reading_.scope, std::move(path), std::move(assign),
                                 reading_.object, reading_.type->name, reading_.field->name, false});
}

std::optional<std::string> ObjectBuilder::loadPrefab(std::string_view path, PrefabRef& out) {
    std::shared_ptr<const PrefabFile> prefab;
    if (auto failure = library_.loadForField(path, prefab)) return failure->text;
    out.asset = prefab;
    return std::nullopt;
}

GameObject* ObjectBuilder::findInScene(std::string_view path) const {
    const std::size_t slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    for (GameObject* root : sceneRoots_) {
        // The first root with this name decides: if the rest of the path is not found under it,
        // later roots of the same name are not tried.
        if (root->name() != first) continue;
        return slash == std::string_view::npos ? root : root->find(path.substr(slash + 1));
    }
    return nullptr;
}

GameObject* ObjectBuilder::resolve(const Deferred& deferred) const {
    GameObject* root = scopes_[deferred.scope].root;
    if (deferred.scope == sceneScope) return findInScene(deferred.path);
    if (!root) return nullptr;
    // "." gives the instance's root itself; other paths are searched from that root, so two
    // instances of one prefab each find their own objects.
    return deferred.path == instanceRootPath ? root : root->find(deferred.path);
}

bool ObjectBuilder::resolveReferences(std::string& error) {
    for (const Deferred& deferred : deferred_) {
        if (deferred.cancelled) continue;
        const std::string place =
            deferred.file + ": " + placeOf(*deferred.object, deferred.componentName, deferred.fieldName);
        GameObject* target = resolve(deferred);
        if (!target) {
            const GameObject* root = scopes_[deferred.scope].root;
            error = place + ": no object at " + inQuotes("@" + deferred.path) +
                    (root ? " in the prefab's instance " + inQuotes(root->path()) : " in the scene");
            return false;
        }
        // The target exists, but the field may still refuse it; its reason is put after the place
        // and the path.
        if (auto problem = deferred.assign(*target)) {
            error = place + ": " + inQuotes("@" + deferred.path) + ": " + *problem;
            return false;
        }
    }
    // Both are emptied together, as one indexes the other. After a failure they are left as they
    // were, and references settled before it stay assigned.
    deferred_.clear();
    deferredByField_.clear();
    return true;
}

std::string ObjectBuilder::placeOf(const GameObject& object, std::string_view componentName,
                                   std::string_view fieldName) {
    return "object " + inQuotes(object.path()) + ", component " + inQuotes(componentName) + ", field " +
           inQuotes(fieldName);
}

}  // namespace engine
