// ObjectTest.cpp: transforms, finding objects and components, and deferred destruction.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/scene/World.hpp"
#include "tests/engine/scene/RecorderComponent.hpp"

namespace enginetest {
namespace {

using engine::GameObject;
using engine::Ref;
using engine::Vector3;

// Builds small object trees in a World and checks what its public calls report: position and scale
// worked out through parents, lookups by tag, name and component type, and removal that is
// requested first and carried out at the end of a frame. The marker classes are empty components
// that serve as types to search for, while Recorder writes handler calls into a journal. Removal
// tests call destroy and then frame or flushDestruction, since references stay valid between the
// two.
class Marker : public engine::Component {};
class OtherMarker : public engine::Component {};

struct ObjectTest : ::testing::Test {
    engine::World world;
};

TEST_F(ObjectTest, WorldPositionIsParentPositionPlusLocalTimesParentScale) {
    GameObject& parent = world.createObject("Platform");
    parent.setPosition(Vector3(2.0f, 3.0f, 0.0f));
    parent.setLocalScale({2.0f, 0.5f, 1.0f});
    GameObject& child = world.createObject("Rider", &parent);
    child.setLocalPosition({1.0f, 4.0f, 0.0f});
    // Per axis, x = 2 + 1 * 2 = 4 and y = 3 + 4 * 0.5 = 5. The child's own scale was left at its
    // default, so it shows the parent's.
    EXPECT_EQ(child.position(), Vector3(4.0f, 5.0f, 0.0f));
    EXPECT_EQ(child.lossyScale(), Vector3(2.0f, 0.5f, 1.0f));

    parent.setPosition(Vector3(3.0f, 3.0f, 0.0f));  // the rider rides along
    EXPECT_EQ(child.position(), Vector3(5.0f, 5.0f, 0.0f));
}

/// Notes, each time its object is placed anew, where the first child of its object stands then.
class ChildWatcher : public engine::Component {
public:
    std::vector<Vector3> seen;

protected:
    // Reads the child from inside the parent's notice, so a child brought up to date only after
    // the notice would be caught giving its old position. Without a child nothing is noted.
    void placementChanged() override {
        if (GameObject* child = gameObject().child(0)) seen.push_back(child->position());
    }
};

TEST_F(ObjectTest, ADescendantsWorldTransformFollowsEveryChangeAboveIt) {
    GameObject& base = world.createObject("Base");
    GameObject& platform = world.createObject("Platform", &base);
    GameObject& rider = world.createObject("Rider", &platform);
    platform.setLocalPosition({1.0f, 0.0f, 0.0f});
    rider.setLocalPosition({0.0f, 2.0f, 0.0f});
    auto& watcher = platform.addComponent<ChildWatcher>();
    GameObject& other = world.createObject("Other");
    other.setPosition(Vector3(10.0f, 10.0f, 0.0f));
    other.setLocalScale({3.0f, 3.0f, 1.0f});
    struct Case {
        const char* change;
        std::function<void()> apply;
        Vector3 position;
        Vector3 scale;
    };
    // The changes add up, each working on what the last one left. With the base at (5, 0) and
    // scale 2, the rider is at x = 5 + 1 * 2 = 7 and y = 2 * 2 = 4. The platform's move puts it at
    // (5, 2), so the rider's y is 2 + 2 * 2 = 6. The last case passes false, which keeps the local
    // position (0, 1): platform y = 10 + 1 * 3 = 13, rider y = 13 + 2 * 3 = 19.
    const std::vector<Case> cases{
        {"nothing yet", [] {}, {1.0f, 2.0f, 0.0f}, {1.0f, 1.0f, 1.0f}},
        {"the base moves", [&] { base.setPosition(Vector3(5.0f, 0.0f, 0.0f)); }, {6.0f, 2.0f, 0.0f}, {1.0f, 1.0f, 1.0f}},
        {"the base grows", [&] { base.setLocalScale({2.0f, 2.0f, 1.0f}); }, {7.0f, 4.0f, 0.0f}, {2.0f, 2.0f, 1.0f}},
        {"the platform moves", [&] { platform.setLocalPosition({0.0f, 1.0f, 0.0f}); }, {5.0f, 6.0f, 0.0f},
         {2.0f, 2.0f, 1.0f}},
        {"the platform goes under another object", [&] { platform.setParent(&other, false); }, {10.0f, 19.0f, 0.0f},
         {3.0f, 3.0f, 1.0f}},
    };
    for (const Case& c : cases) {
        c.apply();
        EXPECT_EQ(rider.position(), c.position) << c.change;
        EXPECT_EQ(rider.lossyScale(), c.scale) << c.change;
        // The platform's own notice already reads where its rider is now.
        if (!watcher.seen.empty()) {
            EXPECT_EQ(watcher.seen.back(), c.position) << c.change;
        }
    }
}

TEST_F(ObjectTest, ReparentingKeepsTheWorldPosition) {
    GameObject& a = world.createObject("A");
    a.setPosition(Vector3(1.0f, 1.0f, 0.0f));
    GameObject& b = world.createObject("B");
    b.setPosition(Vector3(10.0f, -2.0f, 0.0f));
    GameObject& piece = world.createObject("Piece", &a);
    piece.setLocalPosition({2.0f, 0.0f, 0.0f});

    // Without a second argument the world position is kept and the local one worked out anew. The
    // piece stands at (1 + 2, 1 + 0) = (3, 1), so under b at (10, -2) its local position becomes
    // (3 - 10, 1 + 2) = (-7, 3).
    piece.setParent(&b);
    EXPECT_EQ(piece.position(), Vector3(3.0f, 1.0f, 0.0f));
    EXPECT_EQ(piece.localPosition(), Vector3(-7.0f, 3.0f, 0.0f));
    EXPECT_EQ(piece.parent(), &b);
    EXPECT_TRUE(a.children().empty());

    // A null parent makes the piece a root, placed after the roots already there.
    piece.setParent(nullptr);
    EXPECT_EQ(piece.position(), Vector3(3.0f, 1.0f, 0.0f));
    EXPECT_EQ(world.roots().back(), &piece);
}

TEST_F(ObjectTest, AnObjectCannotBecomeItsOwnDescendant) {
    engine::LogCapture log;
    GameObject& a = world.createObject("A");
    GameObject& b = world.createObject("B", &a);
    // b is already below a, so this would close a loop. The call is refused with one logged error,
    // and both parent links stay as they were.
    a.setParent(&b);
    EXPECT_EQ(a.parent(), nullptr);
    EXPECT_EQ(b.parent(), &a);
    EXPECT_EQ(log.count(engine::LogLevel::Error), 1u);
}

TEST_F(ObjectTest, FindingByTagAndNameSeesActiveObjectsInHierarchyOrder) {
    GameObject& items = world.createObject("Items");
    GameObject& wall1 = world.createObject("Wall", &items);
    GameObject& hidden = world.createObject("Wall", &items);
    GameObject& wall2 = world.createObject("Wall", &items);
    GameObject& other = world.createObject("Other");
    for (GameObject* o : {&wall1, &hidden, &wall2, &other}) o->setTag("Wall");
    hidden.setActive(false);
    EXPECT_EQ(world.findWithTag("Wall"), &wall1);
    // Results come in tree order, not grouped by name, and the inactive object is left out
    // although its parent is active.
    EXPECT_EQ(world.findAllWithTag("Wall"), (std::vector<GameObject*>{&wall1, &wall2, &other}));
    EXPECT_EQ(world.findByName("Wall"), &wall1);
    EXPECT_EQ(world.findWithTag("wall"), nullptr);
    EXPECT_EQ(items.find("Wall"), &wall1);
    EXPECT_EQ(wall2.path(), "Items/Wall");
}

// Each change comes after a find, so a find that kept what it saw before the change would fail.
TEST_F(ObjectTest, FindingByTagSeesEveryChangeSinceTheLastFind) {
    struct Case {
        const char* change;
        std::function<void(engine::World&, GameObject& first, GameObject& second)> apply;
        std::vector<std::string> expected;  // names of the objects tagged "Wall", in the order found
    };
    const std::vector<Case> cases = {
        {"retagged away", [](engine::World&, GameObject& first, GameObject&) { first.setTag("Floor"); }, {"Second"}},
        {"retagged to it", [](engine::World& w, GameObject&, GameObject&) { w.findByName("Third")->setTag("Wall"); },
         {"First", "Second", "Third"}},
        {"deactivated", [](engine::World&, GameObject& first, GameObject&) { first.setActive(false); }, {"Second"}},
        {"parent deactivated",
         [](engine::World&, GameObject&, GameObject& second) { second.parent()->setActive(false); },
         {"First"}},
        {"destroy requested", [](engine::World& w, GameObject& first, GameObject&) { w.destroy(first); }, {"Second"}},
        {"destroyed", [](engine::World& w, GameObject& first, GameObject&) {
             // After the flush the reference to first is dead, so the checks below go by names
             // found in the world instead.
             w.destroy(first);
             w.flushDestruction();
         }, {"Second"}},
        {"created under a parent being destroyed",
         [](engine::World& w, GameObject&, GameObject& second) {
             // The group can still be read after destroy because its removal is deferred. Late is
             // born under it and must be missed by the search, just as Second is.
             w.destroy(*second.parent());
             w.createObject("Late", second.parent()).setTag("Wall");
         },
         {"First"}},
        {"created earlier in the hierarchy",
         [](engine::World& w, GameObject& first, GameObject&) {
             // Made last but placed under First, so tree order puts it ahead of Second; adding new
             // objects to the end of a kept list would give the wrong order.
             w.createObject("Child", &first).setTag("Wall");
         },
         {"First", "Child", "Second"}},
        {"moved ahead of the first",
         [](engine::World&, GameObject& first, GameObject& second) {
             // First joins the group behind the child already there, so the order turns round.
             first.setParent(second.parent());
         },
         {"Second", "First"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        engine::World w;
        GameObject& first = w.createObject("First");
        GameObject& group = w.createObject("Group");
        GameObject& second = w.createObject("Second", &group);
        w.createObject("Third");
        first.setTag("Wall");
        second.setTag("Wall");
        ASSERT_EQ(w.findAllWithTag("Wall"), (std::vector<GameObject*>{&first, &second}));
        c.apply(w, first, second);
        std::vector<std::string> names;
        for (const GameObject* o : w.findAllWithTag("Wall")) names.push_back(o->name());
        EXPECT_EQ(names, c.expected);
        const GameObject* found = w.findWithTag("Wall");
        // The single search must agree with the head of the full list, and a null result is read
        // as the name none, which no object here has.
        EXPECT_EQ(found ? found->name() : std::string("none"), c.expected.empty() ? "none" : c.expected.front());
    }
}

TEST_F(ObjectTest, ComponentsInChildrenArePreOrderDepthFirst) {
    // Root(M1) -> [A(M2) -> [A1(M3)], B(inactive, M4), C(M5)]
    GameObject& root = world.createObject("Root");
    GameObject& a = world.createObject("A", &root);
    GameObject& a1 = world.createObject("A1", &a);
    GameObject& b = world.createObject("B", &root);
    GameObject& c = world.createObject("C", &root);
    Marker& m1 = root.addComponent<Marker>();
    Marker& m2 = a.addComponent<Marker>();
    Marker& m3 = a1.addComponent<Marker>();
    Marker& m4 = b.addComponent<Marker>();
    Marker& m5 = c.addComponent<Marker>();
    b.setActive(false);
    // By default B is passed over; passing true brings m4 back in its tree place, between m3 and
    // m5.
    EXPECT_EQ(root.getComponentsInChildren<Marker>(), (std::vector<Marker*>{&m1, &m2, &m3, &m5}));
    EXPECT_EQ(root.getComponentsInChildren<Marker>(true), (std::vector<Marker*>{&m1, &m2, &m3, &m4, &m5}));
    EXPECT_EQ(a.getComponentInChildren<Marker>(), &m2);
    // The search starts at the object itself, so b's own marker is hidden by b being inactive.
    EXPECT_EQ(b.getComponentInChildren<Marker>(), nullptr);
    EXPECT_EQ(b.getComponentInChildren<Marker>(true), &m4);
    EXPECT_EQ(root.getComponentInChildren<OtherMarker>(), nullptr);
    EXPECT_EQ(world.findComponents<Marker>().size(), 4u);
}

TEST_F(ObjectTest, DestructionWaitsForTheEndOfTheFrameThenEveryReferenceReadsEmpty) {
    GameObject& piece = world.createObject("Piece");
    GameObject& child = world.createObject("Child", &piece);
    Marker& marker = child.addComponent<Marker>();
    const Ref<GameObject> pieceRef(piece);
    const Ref<Marker> markerRef(marker);
    // A reference widened to the base type must go empty together with the one it was made from.
    const Ref<engine::Component> asComponent = markerRef;

    world.destroy(piece);
    EXPECT_TRUE(pieceRef);  // still there until the frame ends
    // Lookups drop the object as soon as destroy is called, though references hold until the frame
    // is done.
    EXPECT_EQ(world.findByName("Piece"), nullptr);
    world.frame(1.0f / 30.0f);
    EXPECT_FALSE(pieceRef);
    EXPECT_FALSE(markerRef);
    EXPECT_FALSE(asComponent);
    EXPECT_EQ(pieceRef.get(), nullptr);
    EXPECT_TRUE(pieceRef == markerRef);  // both empty
    EXPECT_TRUE(world.roots().empty());

    // A new object may reuse the slot; the old reference must not see it.
    GameObject& fresh = world.createObject("Fresh");
    EXPECT_FALSE(pieceRef);
    EXPECT_FALSE(pieceRef == Ref<GameObject>(fresh));
}

TEST_F(ObjectTest, DestroyingAComponentLeavesItsObject) {
    Journal journal;
    GameObject& o = world.createObject("O");
    Recorder& r = o.addComponent<Recorder>();
    // Set after addComponent, so handler calls made while adding find a null journal and leave no
    // line.
    r.journal = &journal;
    Marker& m = o.addComponent<Marker>();
    const Ref<Recorder> ref(r);
    world.destroy(r);
    EXPECT_EQ(o.getComponent<Recorder>(), nullptr);
    world.frame(1.0f / 30.0f);
    EXPECT_FALSE(ref);
    EXPECT_EQ(o.getComponent<Marker>(), &m);
    // Just the last line is checked, which leaves room for a disable line before it.
    EXPECT_EQ(journal.back(), "O destroy");
}

TEST_F(ObjectTest, ComponentsAddedAtRunTimeAwakeAtOnceAndStartLater) {
    Journal journal;
    GameObject& o = world.createObject("O");
    world.frame(1.0f / 30.0f);
    Recorder& r = o.addComponent<Recorder>();
    r.journal = &journal;  // set after awake ran: awake is visible through onAwake only
    EXPECT_TRUE(r.isActiveAndEnabled());
    world.frame(1.0f / 30.0f);
    EXPECT_EQ(journal, (Journal{"O start"}));
}

}  // namespace
}  // namespace enginetest
