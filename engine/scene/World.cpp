// World.cpp: object lifetime, the frame loop and scene loads.
#include "engine/scene/World.hpp"

#include <algorithm>
#include <cmath>

#include "engine/ads/AdService.hpp"
#include "engine/core/Log.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Physics2D.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Prefab.hpp"
#include "engine/view/PointerRouter.hpp"

namespace engine {
namespace {

// Owns the game objects and takes their components through awake, start, the per-frame handlers
// and destruction. A frame runs pending starts, fixed steps, pointer events, updates and routines,
// then frees what was queued for destruction, and carries out a requested scene load last. destroy
// only marks and queues; flushDestruction does the freeing. A new scene is built in staging, apart
// from roots_, and replaces the old one only if the build succeeds. The tag index and the handler
// lists hold raw pointers and are rebuilt when structureVersion_ has moved on.
constexpr int maximumDestructionRounds = 64;  // onDestroy handlers that keep destroying stop somewhere

/// What a walk of the active hierarchy reaches: the object and every ancestor active and not being destroyed.
bool reachedByActiveWalk(const GameObject& object) {
    for (const GameObject* o = &object; o; o = o->parent()) {
        if (!o->activeInHierarchy()) return false;
    }
    return true;
}

}  // namespace

World::World() : physics_(std::make_unique<Physics2D>(*this)), pointers_(std::make_unique<PointerRouter>(*this)) {
    static std::uint64_t worlds = 0;
    serial_ = ++worlds;
}

World::~World() {
    // Tear down without handlers: routines first, so no frame outlives the objects it points at.
    routines_.clear();
    roots_.clear();
    stagedRoots_.clear();
    storage_.clear();
}

// --- objects -------------------------------------------------------------------------------------------

GameObject& World::adopt(std::unique_ptr<GameObject> object, GameObject* parent) {
    GameObject& ref = *object;
    storage_.emplace(&ref, std::move(object));
    ref.parent_ = parent;
    if (parent) {
        parent->children_.push_back(&ref);
        ref.inScene_ = parent->inScene_;
    } else if (staging_) {
        stagedRoots_.push_back(&ref);
    } else {
        roots_.push_back(&ref);
        ref.inScene_ = true;
    }
    // A root is treated as having an active parent only once it is in the scene. A staged root
    // with activeSelf_ set therefore stays inactive, as do the children added under it, and
    // nothing awakes before endStaging.
    const bool parentActive = parent ? parent->activeInHierarchy_ : ref.inScene_;
    ref.activeInHierarchy_ = ref.activeSelf_ && parentActive;
    noteStructureChanged();
    return ref;
}

GameObject& World::createObject(std::string name, GameObject* parent) {
    return adopt(std::make_unique<GameObject>(*this, std::move(name)), parent);
}

void World::destroy(GameObject& object) {
    // The mark covers the whole subtree, so destroying a child after its parent does nothing more.
    // In the other order both are queued, and the child is freed first.
    if (object.destroyRequested_) return;
    // Nothing more of it runs: its routines stop now and its handlers are skipped until it goes.
    object.forEachInHierarchy([this](GameObject& o) {
        o.destroyRequested_ = true;
        o.notifyPlacementChanged();
        for (const auto& c : o.components_) routines_.stopAllOwnedBy(c->handle());
    });
    pendingObjectDestruction_.emplace_back(object);
}

void World::destroy(Component& component) {
    if (component.destroyRequested_) return;
    component.destroyRequested_ = true;
    component.placementChanged();
    routines_.stopAllOwnedBy(component.handle());
    noteStructureChanged();
    pendingComponentDestruction_.emplace_back(component);
}

void World::keepAcrossSceneLoads(GameObject& object) {
    // loadSceneNow looks at survivesSceneLoad_ on roots alone, so the flag would have no effect on
    // a child.
    if (object.parent_) {
        Log::error("only a root object can be kept across scene loads: \"" + object.path() + "\"");
        return;
    }
    object.survivesSceneLoad_ = true;
}

GameObject* World::findFirst(const std::function<bool(const GameObject&)>& wanted) const {
    for (GameObject* root : roots_) {
        GameObject* found = nullptr;
        root->forEachInHierarchy(
            [&](GameObject& o) {
                // The callback cannot end the walk, so after a match it stops calling wanted and
                // lets the rest of that root go by.
                if (!found && wanted(o)) found = &o;
            },
            false);
        if (found) return found;
    }
    return nullptr;
}

// Returns null for a tag nothing carries. The list is not filtered here: callers test activity for
// each object they read. It is valid only until the next rebuild, so a caller must not keep it.
const std::vector<GameObject*>* World::taggedObjects(std::string_view tag) const {
    if (tagIndexStructureVersion_ != structureVersion_ || tagIndexTagVersion_ != tagVersion_) {
        for (auto& [name, objects] : tagIndex_) objects.clear();
        for (GameObject* root : roots_) {
            root->forEachInHierarchy([&](GameObject& o) {
                auto it = tagIndex_.find(o.tag_);
                if (it == tagIndex_.end()) it = tagIndex_.emplace(o.tag_, std::vector<GameObject*>()).first;
                it->second.push_back(&o);
            });
        }
        std::erase_if(tagIndex_, [](const auto& entry) { return entry.second.empty(); });
        tagIndexStructureVersion_ = structureVersion_;
        tagIndexTagVersion_ = tagVersion_;
        // The recent entries point at lists inside tagIndex_, some of which were just erased, and
        // may also remember a miss that is now a hit. Both make them useless after a rebuild.
        recentTagsUsed_ = 0;
    }
    for (std::size_t i = 0; i < recentTagsUsed_; ++i) {
        if (recentTags_[i].tag == tag) return recentTags_[i].objects;
    }
    const auto it = tagIndex_.find(tag);
    const std::vector<GameObject*>* objects = it == tagIndex_.end() ? nullptr : &it->second;
    // Once the list is full, its entries give way in turn.
    const std::size_t place = recentTagsUsed_ < recentTagCount ? recentTagsUsed_++ : nextRecentTag_++ % recentTagCount;
    RecentTag& slot = recentTags_[place];
    slot.tag = tag;
    slot.objects = objects;
    return objects;
}

GameObject* World::findWithTag(std::string_view tag) const {
    return findWithTag(tag, [](const GameObject&) { return true; });
}

// wanted runs while the index list is being walked, so it must not change the tree and then look
// up a tag, which would rebuild that list.
GameObject* World::findWithTag(std::string_view tag, const std::function<bool(const GameObject&)>& wanted) const {
    if (const std::vector<GameObject*>* tagged = taggedObjects(tag)) {
        for (GameObject* o : *tagged) {
            if (reachedByActiveWalk(*o) && wanted(*o)) return o;
        }
    }
    return nullptr;
}

std::vector<GameObject*> World::findAllWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    if (const std::vector<GameObject*>* tagged = taggedObjects(tag)) {
        for (GameObject* o : *tagged) {
            if (reachedByActiveWalk(*o)) out.push_back(o);
        }
    }
    return out;
}

GameObject* World::findByName(std::string_view name) const {
    return findFirst([name](const GameObject& o) { return o.name() == name; });
}

GameObject* World::instantiate(const PrefabAsset& prefab, Vector3 position, GameObject* parent) {
    std::string error;
    // With awakening held back, components attached by the build stay quiet until the prefab is
    // complete and in position, so awake() sees the final place and its sibling components. A
    // counter lets such sections nest.
    ++awakeSuppressed_;
    GameObject* root = prefab.build(*this, parent, error);
    --awakeSuppressed_;
    if (!root) {
        Log::error("cannot instantiate " + prefab.path() + ": " + error);
        return nullptr;
    }
    root->setPosition(position);
    awakeHierarchy(*root);
    return root;
}

// --- handlers ------------------------------------------------------------------------------------------

void World::onComponentAttached(Component& component) {
    component.attachedToObject();
    GameObject& object = component.gameObject();
    if (awakeSuppressed_ == 0 && !staging_ && object.activeInHierarchy_) awakeComponent(component);
}

void World::awakeComponent(Component& component) {
    if (component.awoken_ || component.destroyRequested_) return;
    // Set before the call, so that an awake() which switches its own object off and on does not
    // run a second time.
    component.awoken_ = true;
    component.awake();
    // Tested after awake(), which may have disabled the component, deactivated its object or asked
    // for destruction.
    if (component.enabled_ && component.gameObject().activeInHierarchy_ && !component.destroyRequested_) {
        component.enableNotified_ = true;
        component.onEnable();
    }
    // A disabled component is queued too. runPendingStarts drops it while it is disabled, and
    // enabling it queues it again.
    queueStart(component);
}

void World::awakeHierarchy(GameObject& root) {
    // The components are listed before any handler runs, because awake() may add or remove
    // objects. The Ref comes back null for one that is gone, and activity is tested again just
    // before each call.
    std::vector<Ref<Component>> order;
    root.forEachInHierarchy(
        [&](GameObject& o) {
            for (const auto& c : o.components()) order.emplace_back(*c);
        },
        false);
    for (const Ref<Component>& ref : order) {
        Component* c = ref.get();
        if (c && c->gameObject().activeInHierarchy_) awakeComponent(*c);
    }
}

void World::queueStart(Component& component) {
    if (!component.started_) pendingStarts_.emplace_back(component);
}

void World::runPendingStarts() {
    // start() may create objects whose components queue here in turn. The swap lets them do so
    // during the walk, and the loop goes on until the queue is empty, so they start before the
    // caller's next step. A component queued twice is caught by started_.
    while (!pendingStarts_.empty()) {
        std::vector<Ref<Component>> batch;
        batch.swap(pendingStarts_);
        for (const Ref<Component>& ref : batch) {
            Component* c = ref.get();
            if (!c || c->started_ || !c->awoken_ || !c->isActiveAndEnabled()) continue;
            c->started_ = true;
            c->start();
        }
    }
}

void World::onActivityChanged(GameObject& object, bool nowActive) {
    if (nowActive) {
        // During a build or a staged load nothing awakes from here; awakeHierarchy does it once
        // the objects are in place.
        if (awakeSuppressed_ > 0 || staging_) return;
        // Walked by index with the size read each time, since a handler may add a component and
        // make the vector reallocate.
        for (std::size_t i = 0; i < object.components_.size(); ++i) {
            Component& c = *object.components_[i];
            if (!c.awoken_) {
                awakeComponent(c);
            } else if (c.enabled_ && !c.enableNotified_ && !c.destroyRequested_) {
                c.enableNotified_ = true;
                c.onEnable();
                queueStart(c);
            }
        }
        return;
    }
    for (std::size_t i = 0; i < object.components_.size(); ++i) {
        Component& c = *object.components_[i];
        routines_.stopAllOwnedBy(c.handle());
        if (c.enableNotified_) {
            c.enableNotified_ = false;
            c.onDisable();
        }
    }
}

void World::onComponentEnabledChanged(Component& component) {
    component.placementChanged();
    // Before awake or on an inactive object only the flag changes; onEnable follows when the
    // component awakes or the object becomes active. Disabling a component leaves its routines
    // running, unlike deactivating its object.
    if (!component.awoken_ || !component.gameObject().activeInHierarchy_) return;
    if (component.enabled_ && !component.enableNotified_) {
        component.enableNotified_ = true;
        component.onEnable();
        queueStart(component);
    } else if (!component.enabled_ && component.enableNotified_) {
        component.enableNotified_ = false;
        component.onDisable();
    }
}

// --- destruction -----------------------------------------------------------------------------------------

void World::detachFromParent(GameObject& object) {
    if (object.parent_) {
        std::erase(object.parent_->children_, &object);
    } else {
        std::erase(roots_, &object);
        std::erase(stagedRoots_, &object);
    }
}

// Goes through the parent's components before its children. A component that never awoke gets no
// onDestroy, but it is still told that it is being detached.
void World::notifyDestroyed(GameObject& object) {
    for (std::size_t i = 0; i < object.components_.size(); ++i) {
        Component& c = *object.components_[i];
        routines_.stopAllOwnedBy(c.handle());
        if (c.awoken_) c.onDestroy();
        c.detachingFromObject();
    }
    for (std::size_t i = 0; i < object.children_.size(); ++i) notifyDestroyed(*object.children_[i]);
}

void World::destroyNow(GameObject& object) {
    // Deactivate first: onDisable runs, routines stop, and the other side of each trigger pair sees it inactive.
    object.destroyRequested_ = true;
    if (object.activeInHierarchy_) {
        object.activeSelf_ = false;
        object.refreshActiveInHierarchy();
    }
    notifyDestroyed(object);
    detachFromParent(object);
    std::vector<GameObject*> subtree;
    // The subtree is listed first because the walk reads child lists that go away with the objects
    // erased below.
    object.forEachInHierarchy([&](GameObject& o) { subtree.push_back(&o); });
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) storage_.erase(*it);
    noteStructureChanged();
}

void World::destroyComponentNow(Component& component) {
    routines_.stopAllOwnedBy(component.handle());
    if (component.enableNotified_) {
        component.enableNotified_ = false;
        component.onDisable();
    }
    if (component.awoken_) component.onDestroy();
    component.detachingFromObject();
    auto& list = component.gameObject().components_;
    // Looked up only now, after the handlers, because they may have changed the component list.
    // Erasing the entry frees the component.
    const auto it = std::find_if(list.begin(), list.end(), [&](const auto& c) { return c.get() == &component; });
    if (it != list.end()) list.erase(it);
    noteStructureChanged();
}

void World::flushDestruction() {
    for (int round = 0; round < maximumDestructionRounds; ++round) {
        if (pendingObjectDestruction_.empty() && pendingComponentDestruction_.empty()) return;
        // Each round takes the queues as they stand, and requests made by handlers go to the next.
        // If A's onDestroy destroys B, round 0 frees A, round 1 frees B and round 2 finds nothing
        // and returns. An entry already freed with its parent gives a null Ref.
        std::vector<Ref<Component>> components;
        components.swap(pendingComponentDestruction_);
        for (const Ref<Component>& ref : components) {
            if (Component* c = ref.get()) destroyComponentNow(*c);
        }
        std::vector<Ref<GameObject>> objects;
        objects.swap(pendingObjectDestruction_);
        for (const Ref<GameObject>& ref : objects) {
            if (GameObject* o = ref.get()) destroyNow(*o);
        }
    }
    Log::error("objects kept destroying others in onDestroy; the rest wait for the next frame");
}

// --- the frame loop --------------------------------------------------------------------------------------

const World::HandlerLists& World::handlerLists() {
    if (handlerListsVersion_ != structureVersion_) {
        // Only a change of shape walks every component; a frame walks the components with handlers alone.
        handlerLists_.fixedUpdate.clear();
        handlerLists_.update.clear();
        for (GameObject* root : roots_) {
            root->forEachInHierarchy([&](GameObject& o) {
                for (const auto& c : o.components_) {
                    if (c->wantsFixedUpdate_) handlerLists_.fixedUpdate.push_back(c.get());
                    if (c->wantsUpdate_) handlerLists_.update.push_back(c.get());
                }
            });
        }
        handlerListsVersion_ = structureVersion_;
    }
    return handlerLists_;
}

void World::dropComponentsWithout(std::vector<Component*>& list, bool Component::*wants) {
    std::erase_if(list, [wants](const Component* c) { return !(c->*wants); });
}

void World::fixedStep() {
    clock_.setInFixedStep(true);
    // Run before every step, so an object made in the previous step gets start() before its first
    // fixedUpdate().
    runPendingStarts();
    // The lists are rebuilt only here and in the frame pass; components made meanwhile wait for the next pass,
    // and none is freed before the end of the frame, so walking a list by index is safe.
    const std::vector<Component*>& order = handlerLists().fixedUpdate;
    bool someHaveNone = false;
    for (std::size_t i = 0, n = order.size(); i < n; ++i) {
        Component* c = order[i];
        if (c->started_ && c->isActiveAndEnabled()) {
            c->fixedUpdate();
            someHaveNone = someHaveNone || !c->wantsFixedUpdate_;
        }
    }
    // Components that no longer want the call are removed after the loop, since erasing inside it
    // would shift the indexes. If the structure changed meanwhile, the next handlerLists()
    // rebuilds the list anyway.
    if (someHaveNone && handlerListsVersion_ == structureVersion_) {
        dropComponentsWithout(handlerLists_.fixedUpdate, &Component::wantsFixedUpdate_);
    }
    physics_->step();
    clock_.setInFixedStep(false);
}

void World::dispatchPointerEvents() {
    while (!pendingPointerEvents_.empty()) {
        // Copied and removed before dispatch, so a handler may queue further events; they are
        // handled in this same loop.
        const PointerEvent event = pendingPointerEvents_.front();
        pendingPointerEvents_.pop_front();
        pointers_->dispatch(event);
    }
}

void World::updatePass() {
    runPendingStarts();
    const std::vector<Component*>& order = handlerLists().update;
    bool someHaveNone = false;
    for (std::size_t i = 0, n = order.size(); i < n; ++i) {
        Component* c = order[i];
        if (c->started_ && c->isActiveAndEnabled()) {
            c->update();
            someHaveNone = someHaveNone || !c->wantsUpdate_;
        }
    }
    if (someHaveNone && handlerListsVersion_ == structureVersion_) {
        dropComponentsWithout(handlerLists_.update, &Component::wantsUpdate_);
    }
}

bool World::pausedByFullScreenAd() const { return services_.ads && services_.ads->showingFullScreen(); }

bool World::advanceAdvertising(float frameSeconds) {
    if (!services_.ads) return false;
    // Marked as in a frame so that a scene load asked for by an advert callback waits until the
    // callbacks are over. A true result means this call has done the whole frame, including any
    // load and the drawing.
    inFrame_ = true;
    services_.ads->update(frameSeconds);
    if (!pausedByFullScreenAd()) {
        inFrame_ = false;
        return false;
    }
    // The advert covers the screen: the game's clock stands still and touches meant for the game are dropped.
    pendingPointerEvents_.clear();
    flushDestruction();
    inFrame_ = false;
    processSceneLoad();
    if (drawHook) drawHook(*this);
    return true;
}

void World::frame(float frameSeconds) {
    if (advanceAdvertising(frameSeconds)) return;
    inFrame_ = true;
    clock_.beginFrame(frameSeconds);
    runPendingStarts();
    while (clock_.takeFixedStep()) fixedStep();
    dispatchPointerEvents();
    updatePass();
    routines_.runPass();
    flushDestruction();
    // Must be cleared before the load: with inFrame_ still set, loadSceneNow would only queue the
    // request again.
    inFrame_ = false;
    processSceneLoad();
    if (drawHook) drawHook(*this);
}

void World::runFor(double seconds, float frameSeconds) {
    // The end is a whole number of nanoseconds: 1.5 seconds puts it 1,500,000,000 ns from now. The
    // last frame may run past it, and frames spent under a full-screen advert do not count, as the
    // clock stands still.
    const std::int64_t end = clock_.timeNanoseconds() + static_cast<std::int64_t>(std::llround(seconds * 1e9));
    while (clock_.timeNanoseconds() < end) frame(frameSeconds);
}

// --- scenes ----------------------------------------------------------------------------------------------

void World::requestSceneLoad(std::string sceneName) {
    if (pendingSceneLoad_) {
        Log::info("scene load of \"" + sceneName + "\" ignored: \"" + *pendingSceneLoad_ +
                  "\" is already loading this frame");
        return;
    }
    pendingSceneLoad_ = std::move(sceneName);
}

void World::processSceneLoad() {
    if (!pendingSceneLoad_) return;
    const std::string name = std::move(*pendingSceneLoad_);
    // Cleared before loading, so a request made by an awake() of the new scene is kept for the end
    // of the next frame and not ignored as a duplicate.
    pendingSceneLoad_.reset();
    loadSceneNow(name);
}

void World::beginStaging() { staging_ = true; }

void World::endStaging(bool keep) {
    staging_ = false;
    std::vector<GameObject*> staged;
    staged.swap(stagedRoots_);
    // Discarded objects never awoke, so they are only detached and erased, with no onDisable or
    // onDestroy.
    if (!keep) {
        ++awakeSuppressed_;
        for (GameObject* root : staged) {
            std::vector<GameObject*> subtree;
            root->forEachInHierarchy([&](GameObject& o) { subtree.push_back(&o); });
            for (GameObject* o : subtree) {
                for (const auto& c : o->components_) c->detachingFromObject();
            }
            for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) storage_.erase(*it);
        }
        --awakeSuppressed_;
        noteStructureChanged();
        return;
    }
    ++awakeSuppressed_;
    for (GameObject* root : staged) {
        roots_.push_back(root);
        root->forEachInHierarchy([](GameObject& o) { o.inScene_ = true; });
        // Starting from inactive makes the refresh work out activity anew, now that inScene_ is
        // set on the whole subtree. Awakening is held back, because loadSceneNow awakes the roots
        // once all of them are in the scene.
        root->activeInHierarchy_ = false;
        root->refreshActiveInHierarchy();
    }
    --awakeSuppressed_;
    noteStructureChanged();
}

void World::giveFirstLoadIds(const std::vector<GameObject*>& newRoots) {
    // The new scene was built while the old one still held its physics ids; trigger notices come in the order of
    // those ids, and a piece made at run time takes the lowest free one. Renumbered once the old scene is gone,
    // every load of a level (a retry, an undo, the solver's replays) plays as its first load does.
    std::vector<BoxCollider*> colliders;
    for (GameObject* root : newRoots) {
        for (BoxCollider* collider : root->getComponentsInChildren<BoxCollider>(true)) colliders.push_back(collider);
    }
    physics_->renumber(std::move(colliders));
}

bool World::loadSceneNow(std::string_view sceneName, std::string* error) {
    // Here true means only that the request was taken. A later failure is logged and does not
    // reach the caller's error string.
    if (inFrame_) {
        // Handlers hold pointers into the scene until the frame ends: the load waits for the end of the frame.
        requestSceneLoad(std::string(sceneName));
        return true;
    }
    std::string message;
    if (!sceneSource_) {
        message = "no scene source to load \"" + std::string(sceneName) + "\" from";
    } else {
        beginStaging();
        const bool built = sceneSource_->build(*this, sceneName, message);
        // Copied because endStaging empties stagedRoots_ and the roots are still needed for
        // awakening.
        const std::vector<GameObject*> newRoots = stagedRoots_;
        if (built) {
            flushDestruction();
            // The loop walks a copy because destroyNow takes each root out of roots_. The old
            // scene is removed only after a successful build, so a failed load leaves it in place.
            for (GameObject* root : std::vector<GameObject*>(roots_)) {
                if (!root->survivesSceneLoad_) destroyNow(*root);
            }
            giveFirstLoadIds(newRoots);
            endStaging(true);
            activeSceneName_ = std::string(sceneName);
            ++sceneLoads_;
            // All the new roots are in the scene by now, so an awake() can find objects under a
            // later root. Destruction asked for here is only queued, which keeps these pointers
            // valid to the end of the loop.
            for (GameObject* root : newRoots) awakeHierarchy(*root);
            flushDestruction();  // copies that removed themselves at creation never start
            return true;
        }
        endStaging(false);
    }
    Log::error("cannot load scene \"" + std::string(sceneName) + "\": " + message);
    if (error) *error = message;
    return false;
}

}  // namespace engine
