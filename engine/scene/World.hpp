// World.hpp: the running game: the scene's objects, the frame loop, routines, physics, pointers and scene loads.
#pragma once

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/input/PointerEvent.hpp"
#include "engine/platform/PlatformServices.hpp"
#include "engine/scene/Clock.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/Routine.hpp"

namespace engine {

class Physics2D;
class PreferenceStore;
class PointerRouter;
class PrefabAsset;
class World;

/// Builds a scene's objects into a world. The asset loader implements it; tests may too.
class SceneSource {
public:
    virtual ~SceneSource() = default;
    /// The build list: scene paths, in build-index order.
    virtual const std::vector<std::string>& buildList() const = 0;
    /// Creates the named scene's objects as new roots of the world (no handlers run). On failure returns false,
    /// with a message naming the file and the place; the objects it made are thrown away by the caller.
    virtual bool build(World& world, std::string_view sceneName, std::string& error) = 0;
};

/// One frame, in order: fixed physics steps (each: the physics-step handlers in object order, then the physics
/// update and its trigger notices), pointer events, frame handlers, the routine pass, deferred destruction, at most
/// one pending scene load, drawing.
class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // --- objects -------------------------------------------------------------------------------------------
    /// A new root object (or a child of `parent`). Created in the scene: active and findable at once.
    GameObject& createObject(std::string name, GameObject* parent = nullptr);
    /// Destroys at the end of the frame; the object and its components read as empty from then on.
    void destroy(GameObject& object);
    void destroy(Component& component);
    /// Root objects only: keeps the object (fields, routines, subscriptions) across scene loads.
    void keepAcrossSceneLoads(GameObject& object);

    const std::vector<GameObject*>& roots() const { return roots_; }
    /// Active objects, in hierarchy order.
    GameObject* findWithTag(std::string_view tag) const;
    /// The first active object with the tag, in hierarchy order, that the predicate accepts.
    GameObject* findWithTag(std::string_view tag, const std::function<bool(const GameObject&)>& wanted) const;
    std::vector<GameObject*> findAllWithTag(std::string_view tag) const;
    GameObject* findByName(std::string_view name) const;
    /// The first active object, in hierarchy order, that the predicate accepts.
    GameObject* findFirst(const std::function<bool(const GameObject&)>& wanted) const;
    /// Every component of type T on active objects, in hierarchy order.
    template <class T>
    std::vector<T*> findComponents(bool includeInactive = false) const;

    /// Clones a template at a position under a parent. The clone keeps the template's name; its awake runs
    /// inside this call; its start runs before its first physics step. nullptr when the template fails.
    GameObject* instantiate(const PrefabAsset& prefab, Vector3 position, GameObject* parent = nullptr);

    // --- time and the loop ---------------------------------------------------------------------------------
    Clock& clock() { return clock_; }
    const Clock& clock() const { return clock_; }
    /// Runs one drawn frame of the given length in seconds.
    void frame(float frameSeconds);
    /// Runs whole frames until at least the given game time has passed.
    void runFor(double seconds, float frameSeconds = 1.0f / 30.0f);
    RoutineScheduler& routines() { return routines_; }
    std::function<void(World&)> drawHook;

    // --- physics and pointers --------------------------------------------------------------------------------
    Physics2D& physics() { return *physics_; }
    const Physics2D& physics() const { return *physics_; }
    PointerRouter& pointers() { return *pointers_; }
    void queuePointerEvent(const PointerEvent& event) { pendingPointerEvents_.push_back(event); }
    Vector2 screenSize() const { return screenSize_; }
    void setScreenSize(Vector2 size) { screenSize_ = size; }

    // --- services ------------------------------------------------------------------------------------------
    /// The stored preferences of this run, or nullptr when the run keeps none.
    PreferenceStore* preferences() const { return preferences_.get(); }
    void setPreferences(std::shared_ptr<PreferenceStore> store) { preferences_ = std::move(store); }
    /// Texts, network, web pages and adverts of this run; each may be missing.
    PlatformServices& services() { return services_; }
    const PlatformServices& services() const { return services_; }
    /// True while a full-screen advert covers the game: frames then only advance the advert.
    bool pausedByFullScreenAd() const;

    // --- scenes -------------------------------------------------------------------------------------------
    void setSceneSource(std::shared_ptr<SceneSource> source) { sceneSource_ = std::move(source); }
    SceneSource* sceneSource() const { return sceneSource_.get(); }
    const std::string& activeSceneName() const { return activeSceneName_; }
    /// Asks for a scene load at the end of this frame. Only the first request of a frame counts; a second one is
    /// ignored and logged.
    void requestSceneLoad(std::string sceneName);
    /// Loads a scene now (between frames): old objects that do not survive go, the new scene's objects are
    /// created, then every awake runs, in hierarchy order. Returns false (and keeps the old scene) on failure.
    /// Called from inside a frame, it becomes a request for the end of that frame.
    bool loadSceneNow(std::string_view sceneName, std::string* error = nullptr);
    /// A key press that game code makes on the player's behalf (an on-screen undo button): the session that runs
    /// the world takes it after the frame.
    void requestKey(std::string key) { requestedKeys_.push_back(std::move(key)); }
    std::vector<std::string> takeRequestedKeys() { return std::exchange(requestedKeys_, {}); }
    /// Different for every world the process makes: caches of a world's objects key on it.
    std::uint64_t serial() const { return serial_; }
    /// Scenes loaded so far, reloads of the same scene included.
    std::uint64_t sceneLoads() const { return sceneLoads_; }
    /// Names the scene of objects made by hand (tests).
    void setActiveSceneName(std::string name) { activeSceneName_ = std::move(name); }

    // --- engine internals used by objects and components -------------------------------------------------
    /// Incremented whenever objects, components or the hierarchy change shape.
    std::uint64_t structureVersion() const { return structureVersion_; }
    void noteStructureChanged() { ++structureVersion_; }
    /// An object's tag changed: the finds by tag look again.
    void noteTagChanged() { ++tagVersion_; }
    void awakeComponent(Component& component);
    void queueStart(Component& component);
    void runPendingStarts();
    void flushDestruction();
    /// Calls awake on every component of a subtree that is active in the scene, in hierarchy order.
    void awakeHierarchy(GameObject& root);
    /// Placed into the world by a scene source while building, before awake.
    void beginStaging();
    void endStaging(bool keep);
    bool staging() const { return staging_; }
    /// The roots a scene source has placed so far while staging, in order.
    const std::vector<GameObject*>& stagedRoots() const { return stagedRoots_; }
    void onActivityChanged(GameObject& object, bool nowActive);
    void onComponentEnabledChanged(Component& component);
    void onComponentAttached(Component& component);

private:
    friend class GameObject;

    void fixedStep();
    /// Delivers the advertising service's due events; true when a full-screen advert holds the frame.
    bool advanceAdvertising(float frameSeconds);
    void dispatchPointerEvents();
    void updatePass();
    void processSceneLoad();
    /// Gives the colliders of a scene just built the physics ids a first load gives them (the old scene gone).
    void giveFirstLoadIds(const std::vector<GameObject*>& newRoots);
    void destroyNow(GameObject& object);
    void destroyComponentNow(Component& component);
    void detachFromParent(GameObject& object);
    void notifyDestroyed(GameObject& object);
    /// The components that may have a physics-step or a frame handler, each list in hierarchy order.
    struct HandlerLists {
        std::vector<Component*> fixedUpdate;
        std::vector<Component*> update;
    };
    const HandlerLists& handlerLists();
    /// Drops from a list the components whose class turned out to have no such handler.
    static void dropComponentsWithout(std::vector<Component*>& list, bool Component::*wants);
    /// The scene's objects with the tag, inactive ones included, in hierarchy order (nullptr when none). The index
    /// is rebuilt after a change of shape or of a tag, so a frame's finds by tag cost the tagged objects alone.
    const std::vector<GameObject*>* taggedObjects(std::string_view tag) const;
    GameObject& adopt(std::unique_ptr<GameObject> object, GameObject* parent);

    Clock clock_;
    RoutineScheduler routines_{clock_};
    std::unique_ptr<Physics2D> physics_;
    std::unique_ptr<PointerRouter> pointers_;
    std::unordered_map<const GameObject*, std::unique_ptr<GameObject>> storage_;  // owns every object
    std::vector<GameObject*> roots_;
    std::vector<GameObject*> stagedRoots_;
    bool staging_ = false;
    bool inFrame_ = false;
    int awakeSuppressed_ = 0;
    std::vector<Ref<GameObject>> pendingObjectDestruction_;
    std::vector<Ref<Component>> pendingComponentDestruction_;
    std::vector<Ref<Component>> pendingStarts_;
    std::deque<PointerEvent> pendingPointerEvents_;
    std::optional<std::string> pendingSceneLoad_;
    std::shared_ptr<SceneSource> sceneSource_;
    std::shared_ptr<PreferenceStore> preferences_;
    PlatformServices services_;
    std::string activeSceneName_;
    std::uint64_t sceneLoads_ = 0;
    std::uint64_t serial_ = 0;
    std::vector<std::string> requestedKeys_;
    Vector2 screenSize_{1920.0f, 1080.0f};
    std::uint64_t structureVersion_ = 1;
    std::uint64_t handlerListsVersion_ = 0;
    HandlerLists handlerLists_;
    struct TagHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view tag) const { return std::hash<std::string_view>{}(tag); }
    };
    std::uint64_t tagVersion_ = 0;
    mutable std::uint64_t tagIndexStructureVersion_ = 0;
    mutable std::uint64_t tagIndexTagVersion_ = 0;
    mutable std::unordered_map<std::string, std::vector<GameObject*>, TagHash, std::equal_to<>> tagIndex_;
    /// The tags last asked for, and what the index holds for them (nullptr: no object has it), answered without
    /// hashing: a frame asks for the same few tags over and over. Emptied whenever the index is made again.
    struct RecentTag {
        std::string tag;
        const std::vector<GameObject*>* objects = nullptr;
    };
    static constexpr std::size_t recentTagCount = 4;
    mutable std::array<RecentTag, recentTagCount> recentTags_;
    mutable std::size_t recentTagsUsed_ = 0;
    mutable std::size_t nextRecentTag_ = 0;
};

template <class T>
std::vector<T*> World::findComponents(bool includeInactive) const {
    std::vector<T*> out;
    for (GameObject* root : roots_) {
        std::vector<T*> part = root->getComponentsInChildren<T>(includeInactive);
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

}  // namespace engine
