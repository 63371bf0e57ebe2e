// LifecycleTest.cpp: creation before start, the frame order, instantiation and scene loads.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "engine/core/Log.hpp"
#include "engine/scene/Event.hpp"
#include "engine/scene/Prefab.hpp"
#include "engine/scene/World.hpp"
#include "tests/engine/scene/RecorderComponent.hpp"

namespace enginetest {
namespace {

using engine::GameObject;
using engine::World;

/// A scene source that builds scenes from functions, for tests that do not need files.
class CodeSceneSource : public engine::SceneSource {
public:
    // Holds paths such as "scenes/First.json", while builders is keyed by the bare name "First".
    // add() fills both, so they stay in step.
    std::vector<std::string> scenes;
    std::map<std::string, std::function<bool(World&, std::string&)>> builders;

    const std::vector<std::string>& buildList() const override { return scenes; }
    // Returns false with a text in error both for an unknown name and when the builder itself
    // refuses. The world is handed over as it is, and whatever a builder created before refusing
    // is left for the world to clear away.
    bool build(World& world, std::string_view name, std::string& error) override {
        // The map is keyed by std::string and has no lookup by string_view, hence the copy.
        const auto it = builders.find(std::string(name));
        if (it == builders.end()) {
            error = "no such scene";
            return false;
        }
        return it->second(world, error);
    }
    // Adding a name twice replaces its builder but lists its path a second time.
    void add(const std::string& name, std::function<bool(World&, std::string&)> builder) {
        scenes.push_back("scenes/" + name + ".json");
        builders[name] = std::move(builder);
    }
};

// The journal is set only after addComponent returns. In a scene or prefab build this is early
// enough, because awake and enable wait until the build is done. On an object that is already
// active, do not count on its creation lines; tests that work this way clear the journal before
// they compare.
Recorder& addRecorder(GameObject& object, Journal& journal, bool logSteps = false) {
    Recorder& r = object.addComponent<Recorder>();
    r.journal = &journal;
    r.logSteps = logSteps;
    return r;
}

// Gives the position of the first match, or journal.size() when there is none. Comparing the
// result with size() therefore tests absence, and in a comparison of two entries a missing one
// counts as last.
std::size_t indexOf(const Journal& journal, const std::string& entry) {
    return static_cast<std::size_t>(std::find(journal.begin(), journal.end(), entry) - journal.begin());
}

struct LifecycleTest : ::testing::Test {
    World world;
    Journal journal;
    // Shared with the world, so a test can add scenes after the constructor has handed the source
    // over.
    std::shared_ptr<CodeSceneSource> source = std::make_shared<CodeSceneSource>();

    LifecycleTest() { world.setSceneSource(source); }

    // Root A with children A1 and A2, then root B: hierarchy order A, A1, A2, B.
    void addThreeLevelScene(const std::string& name) {
        // Only stores the builder; objects appear when a test loads the scene. The recorders log
        // steps, so "fixed" and "update" lines show up as well.
        source->add(name, [this](World& w, std::string&) {
            GameObject& a = w.createObject("A");
            GameObject& a1 = w.createObject("A1", &a);
            GameObject& a2 = w.createObject("A2", &a);
            GameObject& b = w.createObject("B");
            for (GameObject* o : {&a, &a1, &a2, &b}) {
                Recorder& r = addRecorder(*o, journal, true);
                // Every object of the scene is findable from the first awake on.
                r.onAwake = [this](Recorder& self) {
                    // The extra line would break the exact journal comparison of a test, so the
                    // check needs no assertion inside the handler.
                    if (!self.world().findByName("B")) journal.push_back("B not findable");
                };
            }
            return true;
        });
    }
};

TEST_F(LifecycleTest, EveryCreationHandlerRunsInHierarchyOrderBeforeAnyStartAndStartsPrecedeThePhysicsStep) {
    addThreeLevelScene("First");
    ASSERT_TRUE(world.loadSceneNow("First"));
    EXPECT_EQ(world.activeSceneName(), "First");
    const Journal afterLoad{"A awake", "A enable", "A1 awake", "A1 enable", "A2 awake", "A2 enable", "B awake",
                            "B enable"};
    EXPECT_EQ(journal, afterLoad);

    journal.clear();
    // A frame of 1/30 s has room for one step of 0.02 s, so there is one "fixed" line per object.
    // The phases go across the whole scene: all starts, then all steps, then all updates.
    world.frame(1.0f / 30.0f);
    const Journal firstFrame{"A start",  "A1 start",  "A2 start",  "B start",  "A fixed", "A1 fixed",
                             "A2 fixed", "B fixed",   "A update",  "A1 update", "A2 update", "B update"};
    EXPECT_EQ(journal, firstFrame);
}

TEST_F(LifecycleTest, FixedStepsFollowTheAccumulatedTime) {
    GameObject& o = world.createObject("O");
    addRecorder(o, journal, true);
    int steps = 0;
    // One frame is not a whole number of steps, so the remainder is carried over. The first frame
    // runs 1 step and keeps 0.0133 s, the second runs 2 and keeps 0.0067 s, and the third runs 2
    // and keeps nothing. That is 5 steps in 3 frames and 50 in 30.
    for (int frame = 0; frame < 30; ++frame) {
        journal.clear();
        world.frame(1.0f / 30.0f);
        steps += static_cast<int>(std::count(journal.begin(), journal.end(), "O fixed"));
    }
    EXPECT_EQ(steps, 50);  // one second of 0.02 s steps
    journal.clear();
    world.frame(5.0f);  // a long stall is clamped to a third of a second
    // A third of a second holds 16 whole steps, 0.32 s; the rest is too short for another one.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "O fixed"), 16);
}

TEST_F(LifecycleTest, AnObjectDestroyedDuringCreationGetsNoStart) {
    source->add("Dup", [this](World& w, std::string&) {
        Recorder& r = addRecorder(w.createObject("Copy"), journal);
        // Can be set after the component is added because awake waits for the end of the build.
        // The object is destroyed from inside its own awake.
        r.onAwake = [](Recorder& self) { self.world().destroy(self.gameObject()); };
        addRecorder(w.createObject("Other"), journal);
        return true;
    });
    ASSERT_TRUE(world.loadSceneNow("Dup"));
    // No frame has run yet: the destroyed copy can no longer be found as soon as the load returns.
    EXPECT_EQ(world.findByName("Copy"), nullptr);
    world.frame(1.0f / 30.0f);
    EXPECT_EQ(indexOf(journal, "Copy start"), journal.size());
    // The neighbour still gets its start, so a destruction in the middle of creation does not cut
    // the others short.
    EXPECT_LT(indexOf(journal, "Other start"), journal.size());
}

TEST_F(LifecycleTest, ALoadDestroysTheOldSceneButKeepsSurvivorsWithTheirState) {
    addThreeLevelScene("First");
    source->add("Second", [this](World& w, std::string&) {
        addRecorder(w.createObject("C"), journal);
        return true;
    });
    ASSERT_TRUE(world.loadSceneNow("First"));
    GameObject& keeper = world.createObject("Keeper");
    keeper.setTag("Manager");
    // Marks the object itself, not a scene, so it has to be called before the load that the object
    // should survive.
    world.keepAcrossSceneLoads(keeper);
    // A Ref can be asked later whether its object is still alive, which a plain pointer cannot
    // tell.
    const engine::Ref<GameObject> a(world.findByName("A"));
    world.frame(1.0f / 30.0f);

    journal.clear();
    ASSERT_TRUE(world.loadSceneNow("Second"));
    EXPECT_FALSE(a);
    EXPECT_EQ(world.findWithTag("Manager"), &keeper);
    EXPECT_EQ(world.findByName("B"), nullptr);
    EXPECT_NE(world.findByName("C"), nullptr);
    // The old scene's destroy handlers run before the first awake of the new one, so the two
    // scenes' handlers do not mix.
    EXPECT_LT(indexOf(journal, "A destroy"), indexOf(journal, "C awake"));
}

class Ticker : public engine::Component {
public:
    int ticks = 0;
    int heard = 0;
    engine::Routine tick() {
        for (;;) {
            // Counts before it waits, so starting the routine already gives one tick, and each
            // later resume adds one more.
            ++ticks;
            co_await engine::nextFrame();
        }
    }
    void hear() { ++heard; }
};

TEST_F(LifecycleTest, AKeptObjectKeepsItsRoutinesAndSubscriptionsAcrossALoad) {
    addThreeLevelScene("First");
    source->add("Second", [](World& w, std::string&) {
        w.createObject("C");
        return true;
    });
    ASSERT_TRUE(world.loadSceneNow("First"));
    GameObject& manager = world.createObject("MusicPlayer");
    Ticker& ticker = manager.addComponent<Ticker>();
    world.keepAcrossSceneLoads(manager);
    // Belongs to the test and not to a scene, so the load leaves the event alone and the test
    // looks only at the subscriber's side.
    engine::Event<> levelStarted;
    levelStarted.subscribe(&ticker, &Ticker::hear);
    ticker.startRoutine(ticker.tick());
    world.requestSceneLoad("Second");
    world.frame(1.0f / 30.0f);
    ASSERT_EQ(world.activeSceneName(), "Second");
    // Taken after the load frame, so the check does not depend on how many ticks came before or
    // during the load. Exactly one more must follow in the next frame.
    const int before = ticker.ticks;
    world.frame(1.0f / 30.0f);
    EXPECT_EQ(ticker.ticks, before + 1);
    levelStarted.raise();
    EXPECT_EQ(ticker.heard, 1);
}

TEST_F(LifecycleTest, OnlyRootObjectsCanBeKeptAcrossLoads) {
    engine::LogCapture log;
    GameObject& root = world.createObject("Root");
    GameObject& child = world.createObject("Child", &root);
    // The call is refused with a logged error, and the test goes on without an exception or a
    // return value to look at.
    world.keepAcrossSceneLoads(child);
    EXPECT_TRUE(log.contains("only a root object", engine::LogLevel::Error));
}

TEST_F(LifecycleTest, OnlyTheFirstSceneLoadOfAFrameHappensAndTheSecondIsLogged) {
    addThreeLevelScene("First");
    source->add("Second", [](World& w, std::string&) {
        w.createObject("C");
        return true;
    });
    source->add("Third", [](World& w, std::string&) {
        w.createObject("D");
        return true;
    });
    ASSERT_TRUE(world.loadSceneNow("First"));
    // Begins after the first load, so it holds only what the two requests and the following frames
    // log.
    engine::LogCapture log;
    world.requestSceneLoad("Second");
    world.requestSceneLoad("Third");
    world.frame(1.0f / 30.0f);
    EXPECT_EQ(world.activeSceneName(), "Second");
    EXPECT_TRUE(log.contains("\"Third\" ignored"));
    // A second frame shows that the later request was dropped and not just put off.
    world.frame(1.0f / 30.0f);
    EXPECT_EQ(world.activeSceneName(), "Second");
}

TEST_F(LifecycleTest, ALoadAskedForInsideAFrameWaitsForTheEndOfTheFrame) {
    addThreeLevelScene("First");
    source->add("Second", [](World& w, std::string&) {
        w.createObject("C");
        return true;
    });
    ASSERT_TRUE(world.loadSceneNow("First"));
    Recorder& r = *world.findByName("A")->getComponent<Recorder>();
    // Starts as false, so the test also fails if the start handler never runs.
    bool sawOldSceneAfterCall = false;
    r.onStart = [&](Recorder& self) {
        // Outside a frame loadSceneNow swaps the scene before it returns. Called from a handler it
        // only leaves a request, so the objects whose handlers are still to run stay alive until
        // the frame ends.
        self.world().loadSceneNow("Second");
        sawOldSceneAfterCall = self.world().findByName("B") != nullptr;
    };
    world.frame(1.0f / 30.0f);
    EXPECT_TRUE(sawOldSceneAfterCall);
    EXPECT_EQ(world.activeSceneName(), "Second");
    EXPECT_NE(world.findByName("C"), nullptr);
}

TEST_F(LifecycleTest, ARefusedSceneLeavesTheOldSceneInPlace) {
    addThreeLevelScene("First");
    source->add("Broken", [this](World& w, std::string& error) {
        // Creates an object before refusing, so that there is a half-built scene to throw away.
        addRecorder(w.createObject("Half"), journal);
        error = "scenes/Broken.json: object \"Half\": bad";
        return false;
    });
    ASSERT_TRUE(world.loadSceneNow("First"));
    engine::LogCapture log;
    std::string error;
    // The builder's own text comes back unchanged through the pointer, and the failure is logged
    // as well. The old scene is given up only once the new one has been built, which is why "A" is
    // still there.
    EXPECT_FALSE(world.loadSceneNow("Broken", &error));
    EXPECT_EQ(error, "scenes/Broken.json: object \"Half\": bad");
    EXPECT_TRUE(log.contains("cannot load scene \"Broken\"", engine::LogLevel::Error));
    EXPECT_EQ(world.activeSceneName(), "First");
    EXPECT_NE(world.findByName("A"), nullptr);
    EXPECT_EQ(world.findByName("Half"), nullptr);
    // Creation handlers wait for a build that succeeds, so an object of a refused scene never
    // awakes and has no chance to touch other objects.
    EXPECT_EQ(indexOf(journal, "Half awake"), journal.size());
}

/// A template made in code: one object with a recorder and a child.
class CodePrefab : public engine::PrefabAsset {
public:
    // Keeps a reference, so the journal must outlive the prefab.
    explicit CodePrefab(Journal& journal) : journal_(journal) {}
    const std::string& path() const override { return path_; }
    // Returns the root, which the world then places and awakes. The error text stays unnamed
    // because this build cannot refuse. Only the root logs its steps, so "Sprite" adds no "fixed"
    // line.
    GameObject* build(World& world, GameObject* parent, std::string&) const override {
        GameObject& root = world.createObject("Dog", parent);
        addRecorder(root, journal_, true);
        addRecorder(world.createObject("Sprite", &root), journal_);
        return &root;
    }

private:
    Journal& journal_;
    std::string path_ = "prefabs/Dog.json";
};

TEST_F(LifecycleTest, AnInstanceAwakesInsideTheCallAndStartsBeforeItsFirstPhysicsStep) {
    GameObject& parent = world.createObject("Items");
    CodePrefab prefab(journal);
    GameObject* dog = world.instantiate(prefab, {3.0f, 4.0f, 0.0f}, &parent);
    ASSERT_NE(dog, nullptr);
    EXPECT_EQ(dog->name(), "Dog");
    EXPECT_EQ(dog->parent(), &parent);
    EXPECT_EQ(dog->position(), engine::Vector3(3.0f, 4.0f, 0.0f));
    // No frame has run, so these lines were written inside instantiate(), parent before child.
    EXPECT_EQ(journal, (Journal{"Dog awake", "Dog enable", "Sprite awake", "Sprite enable"}));
    journal.clear();
    world.frame(1.0f / 30.0f);
    // Guards the three index reads below. The steps log further lines after these, so the size is
    // not fixed.
    ASSERT_GE(journal.size(), 3u);
    EXPECT_EQ(journal[0], "Dog start");
    EXPECT_EQ(journal[1], "Sprite start");
    EXPECT_EQ(journal[2], "Dog fixed");
}

TEST_F(LifecycleTest, InactiveObjectsAndDisabledComponentsGetNoHandlers) {
    GameObject& parent = world.createObject("P");
    GameObject& child = world.createObject("C", &parent);
    Recorder& r = addRecorder(child, journal, true);
    Recorder& other = addRecorder(world.createObject("Q"), journal, true);
    parent.setActive(false);
    other.setEnabled(false);
    // Drops what creation and switching off have logged, so the next frame is judged alone.
    journal.clear();
    world.frame(1.0f / 30.0f);
    // The front line is read only when the check fails, and then the journal is not empty.
    EXPECT_TRUE(journal.empty()) << journal.front();
    // The child's own flag stays on while the parent is off. That is why turning the parent on
    // again is enough to bring it back.
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_TRUE(child.activeSelf());
    parent.setActive(true);
    world.frame(1.0f / 30.0f);
    EXPECT_LT(indexOf(journal, "C enable"), indexOf(journal, "C fixed"));
    EXPECT_EQ(indexOf(journal, "Q fixed"), journal.size());
    (void)r;
}

/// A component with creation handlers only: the frames stop visiting it.
class Quiet : public engine::Component {
public:
    // Set right after addComponent, which is in time because start waits for the next frame.
    Journal* journal = nullptr;
    void start() override { journal->push_back(gameObject().name() + " quiet start"); }
};

/// The frame handlers of one frame, in the order they ran.
Journal frameHandlers(World& world, Journal& journal) {
    // Throws away earlier lines, so a caller must have finished with them.
    journal.clear();
    world.frame(1.0f / 30.0f);
    Journal handlers;
    for (const std::string& line : journal) {
        // Keeps only the update lines. Starts come once, and the number of physics steps changes
        // from frame to frame, so whole journals could not be compared across frames.
        if (line.ends_with(" update")) handlers.push_back(line);
    }
    return handlers;
}

TEST_F(LifecycleTest, FrameHandlersKeepHierarchyOrderAsComponentsComeGoAndWake) {
    GameObject& a = world.createObject("A");
    a.addComponent<Quiet>().journal = &journal;
    addRecorder(a, journal, true);
    GameObject& b = world.createObject("B");
    Recorder& late = addRecorder(b, journal, true);
    // Switched off before the first frame, so the first expected list has no "B update".
    late.setEnabled(false);
    GameObject& c = world.createObject("C");
    addRecorder(c, journal, true);
    EXPECT_EQ(frameHandlers(world, journal), (Journal{"A update", "C update"}));

    struct Change {
        const char* label;
        std::function<void()> apply;
        Journal expected;
    };
    // Filled by one change and used by a later one. The functions capture it by reference, so they
    // see its value when they run, not when the table is built.
    GameObject* added = nullptr;
    // The changes add up: each expected list assumes those before it, so the entries cannot be
    // reordered or left out alone. "A0" goes in between "A" and "B" although it was created last,
    // and after the final move "A" follows its new parent "C".
    const std::vector<Change> changes = {
        {"a frame with nothing new", [] {}, {"A update", "C update"}},
        {"a component enabled later", [&] { late.setEnabled(true); }, {"A update", "B update", "C update"}},
        {"a child added under the first root runs before the later roots",
         [&] { added = &world.createObject("A0", &a); addRecorder(*added, journal, true); },
         {"A update", "A0 update", "B update", "C update"}},
        {"a component without handlers added at run time", [&] { c.addComponent<Quiet>().journal = &journal; },
         {"A update", "A0 update", "B update", "C update"}},
        {"a destroyed object", [&] { world.destroy(*added); }, {"A update", "B update", "C update"}},
        {"a destroyed component", [&] { world.destroy(late); }, {"A update", "C update"}},
        {"an object moved under another", [&] { a.setParent(&c); }, {"C update", "A update"}},
    };
    for (const Change& change : changes) {
        change.apply();
        EXPECT_EQ(frameHandlers(world, journal), change.expected) << change.label << ", the frame after it";
        // A second frame without a change must give the same list. It catches an order that is
        // right only in the frame where the change is taken in.
        EXPECT_EQ(frameHandlers(world, journal), change.expected) << change.label << ", the next frame";
    }
}

TEST_F(LifecycleTest, AnObjectCreatedInactiveAwakesWhenFirstActivated) {
    GameObject& o = world.createObject("Late");
    // Switched off before the recorder is added, so its creation handlers are held back and the
    // journal pointer is set by the time they run.
    o.setActive(false);
    addRecorder(o, journal);
    EXPECT_TRUE(journal.empty());
    o.setActive(true);
    // Both handlers run inside setActive(true), with no frame in between.
    EXPECT_EQ(journal, (Journal{"Late awake", "Late enable"}));
}

}  // namespace
}  // namespace enginetest
