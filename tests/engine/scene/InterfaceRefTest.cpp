// InterfaceRefTest.cpp: a reference to "a component implementing an interface": set from a file or found on an
// object, it reaches the interface until its component dies, and a file naming the wrong object says so.
#include "engine/scene/InterfaceRef.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/headless/SceneDump.hpp"
#include "engine/scene/Registry.hpp"
#include "tests/support/SceneFixture.hpp"

namespace enginetest {
namespace {

using ::testing::HasSubstr;

// Checks a reference that is held by interface type but follows the life of the component behind
// it. Leader implements the interface, Bystander does not, and Trailer holds the reference as a
// field that scene text can fill. The tests make references from a file, from a typed pointer and
// by searching an object, then look at both views of the target: get() for the interface and
// component() for the component. The component classes must be registered before a scene text can
// name them.
class ILeader {
public:
    virtual ~ILeader() = default;
    // The refusal message checked below names the interface with this same text.
    static constexpr const char* interfaceName = "ILeader";
    // Written through the reference and read back from the component, to show that both are one
    // object.
    int steps = 0;
};

class Leader : public engine::Component, public ILeader {};
class Bystander : public engine::Component {};

/// Holds its leader as a designer field, as a dog holds the owner of its chain.
class Trailer : public engine::Component {
public:
    static void describe(engine::Fields<Trailer>& f) { f("Leader", &Trailer::Leader); }
    engine::InterfaceRef<ILeader> Leader;
};

class InterfaceRefTest : public ::testing::Test {
protected:
    // The test framework builds a new fixture for each test, so within one run the same names are
    // added to the global registry repeatedly.
    InterfaceRefTest() {
        engine::Registry::global().add<Leader>("InterfaceRefTestLeader");
        engine::Registry::global().add<Bystander>("InterfaceRefTestBystander");
        engine::Registry::global().add<Trailer>("InterfaceRefTestTrailer");
    }

    testsupport::SceneFixture fixture;
};

TEST_F(InterfaceRefTest, AFileFieldReachesTheLeaderAndTheDumpWritesItsObject) {
    ASSERT_TRUE(fixture.loadScene(R"({"scene": "Chain", "objects": [
        {"name": "Hero", "components": {"InterfaceRefTestBystander": {}, "InterfaceRefTestLeader": {}}},
        {"name": "Dog", "components": {"InterfaceRefTestTrailer": {"Leader": "@Hero"}}}]})"));
    Trailer& dog = fixture.component<Trailer>("Dog");
    Leader& hero = fixture.component<Leader>("Hero");
    ASSERT_TRUE(dog.Leader);
    // Leader has two base classes, so the ILeader part and the Component part are different
    // pointers into one object. The cast picks the one that get() returns.
    EXPECT_EQ(dog.Leader.get(), static_cast<ILeader*>(&hero));
    EXPECT_EQ(dog.Leader.component(), &hero);  // the bystander before it on the object is passed over
    dog.Leader->steps = 3;
    EXPECT_EQ(hero.steps, 3);

    const std::string dump = engine::dumpWorldText(fixture.world);
    EXPECT_THAT(dump, HasSubstr(R"("Leader": "@Hero")"));
}

TEST_F(InterfaceRefTest, AFileNamingAnObjectWithoutTheInterfaceIsRefusedWithThePlace) {
    // The result is kept, not asserted at once, because its message is checked too. That message
    // must lead the reader to the object, the component, the field and the value.
    const ::testing::AssertionResult loaded = fixture.loadScene(R"({"scene": "Chain", "objects": [
        {"name": "Rock", "components": {"InterfaceRefTestBystander": {}}},
        {"name": "Dog", "components": {"InterfaceRefTestTrailer": {"Leader": "@Rock"}}}]})");
    EXPECT_FALSE(loaded);
    EXPECT_THAT(loaded.message(),
                HasSubstr(R"(object "Dog", component "InterfaceRefTestTrailer", field "Leader": "@Rock": )"
                          R"(the object has no component that is an ILeader)"));
}

TEST_F(InterfaceRefTest, TheReferenceEmptiesWhenItsComponentOrItsObjectGoes) {
    struct Case {
        const char* label;
        bool wholeObject;
    };
    for (const Case c : {Case{"the leader's object is destroyed", true}, Case{"only the leader goes", false}}) {
        SCOPED_TRACE(c.label);
        // A fresh scene for each case, since the case before has destroyed its hero.
        testsupport::SceneFixture world;
        ASSERT_TRUE(world.loadScene(R"({"scene": "Alone", "objects": [{"name": "Hero"}]})"));
        engine::GameObject& heroObject = world.object("Hero");
        Leader& hero = heroObject.addComponent<Leader>();
        // One reference is made from the known class and the other by searching the object. They
        // must compare equal and later empty together.
        const engine::InterfaceRef<ILeader> byClass(&hero);
        const auto found = engine::InterfaceRef<ILeader>::on(heroObject);
        EXPECT_EQ(found, byClass);
        EXPECT_EQ(found.get(), static_cast<ILeader*>(&hero));
        if (c.wholeObject) {
            world.world.destroy(heroObject);
        } else {
            world.world.destroy(hero);
        }
        // Destruction takes effect in the frame. Nobody resets the two references, so they must
        // find out for themselves that the component is gone. In the second case the object lives
        // on, which shows that they follow the component and not its object.
        world.frames(1);
        EXPECT_FALSE(byClass);
        EXPECT_EQ(found.get(), nullptr);
        EXPECT_EQ(found.component(), nullptr);
        EXPECT_EQ(found, nullptr);
    }
}

TEST_F(InterfaceRefTest, AComponentThatIsNotALeaderGivesAnEmptyReference) {
    ASSERT_TRUE(fixture.loadScene(R"({"scene": "Rocks", "objects": [{"name": "Rock"}]})"));
    engine::GameObject& rock = fixture.object("Rock");
    Bystander& bystander = rock.addComponent<Bystander>();
    EXPECT_FALSE(engine::InterfaceRef<ILeader>::fromComponent(&bystander));
    EXPECT_FALSE(engine::InterfaceRef<ILeader>::on(rock));
    // A null component is accepted and gives an empty reference.
    EXPECT_FALSE(engine::InterfaceRef<ILeader>::fromComponent(nullptr));
}

}  // namespace
}  // namespace enginetest
