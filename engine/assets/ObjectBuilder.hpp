// ObjectBuilder.hpp: turns checked object descriptions into objects and components of a world, then settles references.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/assets/ObjectDescription.hpp"

namespace engine {

class PrefabFile;
class PrefabLibrary;
class World;

/// One builder serves one scene build or one prefab instantiation. Objects are made in description order, so the
/// hierarchy order is the file order; no handler runs here. References ("@Path") are collected while fields are
/// read and settled by resolveReferences() once everything exists: in a scene file from the scene roots, in a
/// prefab file from the root of that prefab's instance ("@." is the root itself).
class ObjectBuilder : public LoadContext {
public:
    /// Hierarchies deeper than this come from prefabs nested without end, not from a level.
    static constexpr int maximumDepth = 256;

    ObjectBuilder(World& world, PrefabLibrary& library);

    /// A new object of a scene file's description, under `parent` (a root when nullptr).
    GameObject* buildSceneObject(const ObjectDescription& description, const std::string& file, GameObject* parent,
                                 std::string& error);
    /// An instance of a prefab on its own, as code asks for one.
    GameObject* buildPrefab(const PrefabFile& prefab, GameObject* parent, std::string& error);
    /// Applies a scene file's refinement to an object that already exists.
    bool refine(GameObject& object, const ObjectDescription& description, const std::string& file, std::string& error);

    /// Scene references and refinements search the roots noted here, first to last.
    void addSceneRoot(GameObject& root) { sceneRoots_.push_back(&root); }
    const std::vector<GameObject*>& sceneRoots() const { return sceneRoots_; }
    GameObject* findInScene(std::string_view path) const;

    bool resolveReferences(std::string& error);

    /// "object \"Path\", component \"Type\", field \"name\"": where a field's mistake sits, for messages.
    static std::string placeOf(const GameObject& object, std::string_view componentName, std::string_view fieldName);

    void deferReference(std::string path, std::function<std::optional<std::string>(GameObject&)> assign) override;
    std::optional<std::string> loadPrefab(std::string_view path, PrefabRef& out) override;

private:
    struct Scope {
        GameObject* root = nullptr;  // nullptr: the scene's roots
    };
    /// What is being read right now, for deferred references and messages.
    struct Reading {
        const std::string* file = nullptr;
        std::size_t scope = 0;
        GameObject* object = nullptr;
        Component* component = nullptr;
        const ComponentType* type = nullptr;
        const FieldDescriptor* field = nullptr;
    };
    struct Deferred {
        std::string file;
        std::size_t scope = 0;
        std::string path;
        std::function<std::optional<std::string>(GameObject&)> assign;
        GameObject* object = nullptr;
        std::string componentName;
        std::string fieldName;
        bool cancelled = false;
    };

    GameObject* buildObject(const ObjectDescription& description, const std::string& file, std::size_t scope, GameObject* parent,
                            int depth, std::string& error);
    GameObject* instantiate(const PrefabFile& prefab, GameObject* parent, int depth, std::string& error);
    bool apply(GameObject& object, const ObjectDescription& description, const std::string& file, std::size_t scope, int depth,
               std::string& error);
    static void applyLooks(GameObject& object, const ObjectDescription& description);
    bool applyComponents(GameObject& object, const ObjectDescription& description, const std::string& file, std::size_t scope,
                         std::string& error);
    bool setFields(Component& component, const ComponentEntry& description, std::string& error);
    void cancelEarlierReferences(const Component& component, const FieldDescriptor& field);
    GameObject* resolve(const Deferred& deferred) const;

    World& world_;
    PrefabLibrary& library_;
    std::vector<Scope> scopes_;
    std::vector<GameObject*> sceneRoots_;
    Reading reading_;
    std::vector<Deferred> deferred_;
    std::map<std::pair<const Component*, const FieldDescriptor*>, std::vector<std::size_t>> deferredByField_;
};

}  // namespace engine
