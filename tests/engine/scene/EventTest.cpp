// EventTest.cpp: multicast events: order, snapshots, double subscription, removal by identity, dead owners.
#include <gtest/gtest.h>

#include "engine/scene/Event.hpp"
#include "engine/scene/World.hpp"

namespace enginetest {
namespace {

using Calls = std::vector<std::string>;

// Checks who hears an event, in what order and how often, while subscriptions change between
// raises or in the middle of one. Listener handlers append their label and the raised value to a
// shared call list, and some of them then change the event that is calling them. The fixture owns
// the world, the event and the list, and wires new listeners to them, so a test only subscribes,
// raises and compares the list with strings such as "a1".
class Listener : public engine::Component {
public:
    Calls* calls = nullptr;
    std::string label;
    engine::Event<int>* event = nullptr;
    Listener* victim = nullptr;

    void heard(int value) { calls->push_back(label + std::to_string(value)); }
    void heardAndLeaves(int value) {
        calls->push_back(label + std::to_string(value));
        event->unsubscribe(this, &Listener::heardAndLeaves);
    }
    void heardAndRemovesVictim(int value) {
        calls->push_back(label + std::to_string(value));
        // Removal matches owner and member together, so this takes effect only if the victim was
        // subscribed with heard.
        event->unsubscribe(victim, &Listener::heard);
    }
    void heardAndJoins(int value) {
        calls->push_back(label + std::to_string(value));
        // Adds one more subscription at each call, so repeated raises make the list longer.
        event->subscribe(this, &Listener::heard);
    }
};

struct EventTest : ::testing::Test {
    engine::World world;
    engine::Event<int> event;
    Calls calls;

    // Fills in the pointers that the handlers use without checking them. Only victim stays null,
    // and a test that subscribes heardAndRemovesVictim sets it first.
    Listener& listener(const std::string& label) {
        Listener& l = world.createObject(label).addComponent<Listener>();
        l.calls = &calls;
        l.label = label;
        l.event = &event;
        return l;
    }
};

TEST_F(EventTest, HandlersRunInSubscriptionOrderAndTwiceWhenSubscribedTwice) {
    Listener& a = listener("a");
    Listener& b = listener("b");
    event.subscribe(&a, &Listener::heard);
    event.subscribe(&b, &Listener::heard);
    event.subscribe(&a, &Listener::heard);
    event.raise(1);
    EXPECT_EQ(calls, (Calls{"a1", "b1", "a1"}));

    calls.clear();
    event.unsubscribe(&a, &Listener::heard);  // removes one subscription, the latest
    event.raise(2);
    EXPECT_EQ(calls, (Calls{"a2", "b2"}));
}

TEST_F(EventTest, RemovalIsByOwnerAndMember) {
    Listener& a = listener("a");
    Listener& b = listener("b");
    event.subscribe(&a, &Listener::heard);
    event.subscribe(&b, &Listener::heard);
    event.unsubscribe(&b, &Listener::heardAndLeaves);  // not subscribed: nothing happens
    event.unsubscribe(&a, &Listener::heard);
    event.raise(3);
    EXPECT_EQ(calls, (Calls{"b3"}));
}

TEST_F(EventTest, ARaiseWorksOnTheListAsItWasWhenTheRaiseBegan) {
    Listener& a = listener("a");
    Listener& b = listener("b");
    Listener& c = listener("c");
    a.victim = &b;
    event.subscribe(&a, &Listener::heardAndRemovesVictim);
    event.subscribe(&b, &Listener::heard);
    event.subscribe(&c, &Listener::heardAndJoins);
    // During this raise a removes b and c adds a second subscription, yet the calls follow the old
    // list of a, b, c. The second raise sees the changed list: a, then c through heardAndJoins,
    // then c through heard.
    event.raise(1);
    EXPECT_EQ(calls, (Calls{"a1", "b1", "c1"}));  // b was in the snapshot; c's new subscription was not
    calls.clear();
    event.raise(2);
    EXPECT_EQ(calls, (Calls{"a2", "c2", "c2"}));
}

TEST_F(EventTest, ASelfUnsubscribingHandlerHearsOnlyOnce) {
    Listener& a = listener("a");
    event.subscribe(&a, &Listener::heardAndLeaves);
    event.raise(1);
    event.raise(2);
    EXPECT_EQ(calls, (Calls{"a1"}));
}

TEST_F(EventTest, HandlersOfDestroyedOwnersAreSkippedAndNoSubscriberIsFine) {
    event.raise(0);
    Listener& a = listener("a");
    Listener& b = listener("b");
    event.subscribe(&a, &Listener::heard);
    event.subscribe(&b, &Listener::heard);
    world.destroy(a.gameObject());
    // The frame lets the destruction take effect before the raise. Listener a is never
    // unsubscribed, so the event has to notice by itself that this owner is gone.
    world.frame(1.0f / 30.0f);
    event.raise(4);
    EXPECT_EQ(calls, (Calls{"b4"}));
}

TEST_F(EventTest, PlainFunctionSubscriptionsAreRemovedByTheirId) {
    int total = 0;
    const engine::SubscriptionId id = event.subscribe([&](int v) { total += v; });
    event.subscribe([&](int v) { total += 10 * v; });
    // The first raise adds 1 + 10. After the removal only the second function is left and adds 10,
    // which makes 21.
    event.raise(1);
    event.unsubscribe(id);
    event.raise(1);
    EXPECT_EQ(total, 21);
}

}  // namespace
}  // namespace enginetest
