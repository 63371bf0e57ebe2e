// InputTranslatorTest.cpp: desktop mouse, touch, key and pad events as the game's pointer events.
#include <gtest/gtest.h>

#include <vector>

#include "engine/sdl/InputTranslator.hpp"

namespace enginetest {
namespace {

using engine::InputTranslator;
using engine::PlatformEvent;
using engine::PointerAction;
using engine::PointerEvent;
using Kind = PlatformEvent::Kind;

// Checks how window events turn into the game's pointer events. The helpers build platform events,
// and the fixture feeds them in order through one translator on a 1280 x 640 screen. Mouse
// positions are pixels counted from the top, while finger positions are fractions of the screen;
// both come out in game coordinates, where y grows upwards. The translator remembers what is held
// between calls, so the order of events decides the result, and a release only counts after its
// press.
PlatformEvent mouse(Kind kind, float x, float y, int button = 1, bool fromTouch = false) {
    PlatformEvent e;
    e.kind = kind;
    e.position = {x, y};
    e.mouseButton = button;
    e.fromTouch = fromTouch;
    return e;
}

// The position is a fraction of the screen, so (0.5, 0.5) comes out as (640, 320) on the fixture's
// screen. The id may be any number; the translator swaps it for a small pointer index.
PlatformEvent finger(Kind kind, std::int64_t id, float x, float y) {
    PlatformEvent e;
    e.kind = kind;
    e.finger = id;
    e.position = {x, y};
    return e;
}

// The source tells held keys apart. A release needs only the source, so its direction can stay
// zero.
PlatformEvent direction(Kind kind, int source, engine::Vector2 d = {}) {
    PlatformEvent e;
    e.kind = kind;
    e.source = source;
    e.direction = d;
    return e;
}

// Each test gets a new translator with its screen size already set, which is needed to turn y
// round and to scale finger fractions. Pad and hold button centres are unset until a test gives
// them.
struct InputTranslatorTest : ::testing::Test {
    InputTranslator translator;
    void SetUp() override { translator.setScreenSize({1280.0f, 640.0f}); }
    // One platform event can give no pointer event, one, or two, as when the first direction key
    // gives a Down and a Move. The results are joined into one flat list in order. Held state
    // stays in the translator, so a second call carries on from the first.
    std::vector<PointerEvent> feed(const std::vector<PlatformEvent>& events) {
        std::vector<PointerEvent> out;
        for (const PlatformEvent& e : events) {
            for (const PointerEvent& p : translator.translate(e)) out.push_back(p);
        }
        return out;
    }
};

TEST_F(InputTranslatorTest, AMouseDragUpwardsOnTheWindowIsADragUpwardsInTheGame) {
    // With a height of 640, y 400 becomes 240 and y 200 becomes 440, so moving up the window
    // raises y. The first move comes before any press and gives nothing.
    const auto out = feed({mouse(Kind::MouseMove, 10, 10), mouse(Kind::MouseDown, 600, 400),
                           mouse(Kind::MouseMove, 600, 200), mouse(Kind::MouseUp, 600, 200)});
    const std::vector<PointerEvent> expected{{PointerAction::Down, {600.0f, 240.0f}, engine::kLeftMouseButton},
                                             {PointerAction::Move, {600.0f, 440.0f}, engine::kLeftMouseButton},
                                             {PointerAction::Up, {600.0f, 440.0f}, engine::kLeftMouseButton}};
    EXPECT_EQ(out, expected) << "hovering moves nothing, and y grows upwards";
}

TEST_F(InputTranslatorTest, OnlyTheLeftButtonPresses) {
    // The move between the two is silent as well, because button 3 leaves nothing held that could
    // be dragged.
    EXPECT_TRUE(feed({mouse(Kind::MouseDown, 5, 5, 3), mouse(Kind::MouseMove, 6, 6), mouse(Kind::MouseUp, 6, 6, 3)})
                    .empty());
}

TEST_F(InputTranslatorTest, MouseEventsMadeUpFromTouchesAreDropped) {
    // A touch can also arrive as mouse events flagged fromTouch. If these were let through, the
    // one finger would press twice, once as pointer 0 and once as the left button.
    const auto out = feed({finger(Kind::FingerDown, 77, 0.5f, 0.5f), mouse(Kind::MouseDown, 640, 320, 1, true),
                           mouse(Kind::MouseMove, 650, 320, 1, true), finger(Kind::FingerUp, 77, 0.5f, 0.5f),
                           mouse(Kind::MouseUp, 650, 320, 1, true)});
    const std::vector<PointerEvent> expected{{PointerAction::Down, {640.0f, 320.0f}, 0},
                                             {PointerAction::Up, {640.0f, 320.0f}, 0}};
    EXPECT_EQ(out, expected);
}

TEST_F(InputTranslatorTest, ATouchTakesTheLowestIndexNotHeldDown) {
    // Finger 900 takes index 0 and 901 takes 1. Lifting 900 frees 0, which 902 then takes; 903
    // finds 0 and 1 held and gets 2. The last move still reports 1 for finger 901.
    const auto out = feed({finger(Kind::FingerDown, 900, 0.0f, 0.0f), finger(Kind::FingerDown, 901, 0.25f, 0.25f),
                           finger(Kind::FingerUp, 900, 0.0f, 0.0f), finger(Kind::FingerDown, 902, 0.5f, 1.0f),
                           finger(Kind::FingerDown, 903, 1.0f, 0.5f), finger(Kind::FingerMove, 901, 0.5f, 0.25f)});
    std::vector<int> ids;
    for (const PointerEvent& p : out) ids.push_back(p.pointerId);
    EXPECT_EQ(ids, (std::vector<int>{0, 1, 0, 0, 2, 1}));
    EXPECT_EQ(out[0].position, (engine::Vector2{0.0f, 640.0f})) << "the window's top-left is the game's top-left";
    // The fraction y = 1 is the bottom of the window and so 0 in the game; below, 0.25 is 160 down
    // from the top, which leaves 480.
    EXPECT_EQ(out[3].position, (engine::Vector2{640.0f, 0.0f}));
    EXPECT_EQ(out[5].position, (engine::Vector2{640.0f, 480.0f}));
}

TEST_F(InputTranslatorTest, AnEleventhFingerAndStrayFingerEventsAreIgnored) {
    std::vector<PlatformEvent> events;
    // Ten fingers fill the indices 0 to 9, so the eleventh gets none. The move and lift that
    // follow belong to finger 5, which never went down.
    for (int i = 0; i < 11; ++i) events.push_back(finger(Kind::FingerDown, 100 + i, 0.5f, 0.5f));
    events.push_back(finger(Kind::FingerMove, 5, 0.1f, 0.1f));
    events.push_back(finger(Kind::FingerUp, 5, 0.1f, 0.1f));
    const auto out = feed(events);
    ASSERT_EQ(out.size(), 10u);
    EXPECT_EQ(out.back().pointerId, InputTranslator::maximumTouchPointer);
}

struct HeldDirectionCase {
    const char* name;
    std::vector<PlatformEvent> events;
    std::vector<PointerEvent> expected;
};

// Direction keys act as one pointer that presses at the pad centre and moves 150 units in the held
// direction. A turn goes on from where the pointer is, not from the centre: up gives (640, 470),
// then left gives (490, 470). Letting go of left hands back to up and moves on to (490, 620). The
// pointer lifts when the last key is released.
TEST_F(InputTranslatorTest, HeldDirectionsSwipeFromThePadCentre) {
    translator.setPadCentre(engine::Vector2{640.0f, 320.0f});
    constexpr int pad = engine::kDirectionPadPointer;
    const engine::Vector2 up{0.0f, 1.0f};
    const engine::Vector2 left{-1.0f, 0.0f};
    const HeldDirectionCase cases[] = {
        {"press and release",
         {direction(Kind::DirectionDown, 1, up), direction(Kind::DirectionUp, 1)},
         {{PointerAction::Down, {640.0f, 320.0f}, pad},
          {PointerAction::Move, {640.0f, 470.0f}, pad},
          {PointerAction::Up, {640.0f, 470.0f}, pad}}},
        {"a second key turns; releasing it hands back to the first",
         {direction(Kind::DirectionDown, 1, up), direction(Kind::DirectionDown, 2, left),
          direction(Kind::DirectionUp, 2), direction(Kind::DirectionUp, 1)},
         {{PointerAction::Down, {640.0f, 320.0f}, pad},
          {PointerAction::Move, {640.0f, 470.0f}, pad},
          {PointerAction::Move, {490.0f, 470.0f}, pad},
          {PointerAction::Move, {490.0f, 620.0f}, pad},
          {PointerAction::Up, {490.0f, 620.0f}, pad}}},
        {"releasing an older key keeps the newer one steering",
         {direction(Kind::DirectionDown, 1, up), direction(Kind::DirectionDown, 2, left),
          direction(Kind::DirectionUp, 1), direction(Kind::DirectionUp, 2)},
         {{PointerAction::Down, {640.0f, 320.0f}, pad},
          {PointerAction::Move, {640.0f, 470.0f}, pad},
          {PointerAction::Move, {490.0f, 470.0f}, pad},
          {PointerAction::Up, {490.0f, 470.0f}, pad}}},
        {"a repeated press and a stray release change nothing",
         {direction(Kind::DirectionUp, 9), direction(Kind::DirectionDown, 1, up),
          direction(Kind::DirectionDown, 1, up)},
         {{PointerAction::Down, {640.0f, 320.0f}, pad}, {PointerAction::Move, {640.0f, 470.0f}, pad}}},
    };
    for (const HeldDirectionCase& c : cases) {
        // Each case needs its own translator, since held keys carry over: the last case ends with
        // key 1 still down.
        InputTranslator fresh;
        fresh.setScreenSize({1280.0f, 640.0f});
        fresh.setPadCentre(engine::Vector2{640.0f, 320.0f});
        std::vector<PointerEvent> out;
        for (const PlatformEvent& e : c.events) {
            for (const PointerEvent& p : fresh.translate(e)) out.push_back(p);
        }
        EXPECT_EQ(out, c.expected) << c.name;
    }
}

// No pad centre has been set, so there is no place for the keys to press.
TEST_F(InputTranslatorTest, WithoutASwipePadKeysPressNothing) {
    EXPECT_TRUE(feed({direction(Kind::DirectionDown, 1, {1.0f, 0.0f}), direction(Kind::DirectionUp, 1)}).empty());
}

TEST_F(InputTranslatorTest, TheKeyPointerNeverClashesWithTheMouseOrATouch) {
    EXPECT_NE(engine::kDirectionPadPointer, engine::kLeftMouseButton);
    // Touch indices start at 0, so a negative id cannot meet one of them.
    EXPECT_LT(engine::kDirectionPadPointer, 0);
}

PlatformEvent hold(Kind kind, int source) {
    PlatformEvent e;
    e.kind = kind;
    e.source = source;
    return e;
}

TEST_F(InputTranslatorTest, HoldKeysPressTheHoldButtonWhileAnyOfThemIsDown) {
    constexpr int stick = engine::kHoldButtonPointer;
    const engine::Vector2 centre{1180.0f, 100.0f};
    // Both events are fed before a centre is set, so the key is up again when the next part
    // starts.
    EXPECT_TRUE(feed({hold(Kind::HoldDown, 1), hold(Kind::HoldUp, 1)}).empty()) << "no button in the scene";

    translator.setHoldButtonCentre(centre);
    const std::vector<PointerEvent> expected{{PointerAction::Down, centre, stick}, {PointerAction::Up, centre, stick}};
    // Only the first key presses. Key 2 and the repeat of key 1 add nothing, lifting key 1 leaves
    // key 2 holding, source 7 was never down, and lifting key 2 ends the press.
    EXPECT_EQ(feed({hold(Kind::HoldDown, 1), hold(Kind::HoldDown, 2), hold(Kind::HoldDown, 1),
                    hold(Kind::HoldUp, 1), hold(Kind::HoldUp, 7), hold(Kind::HoldUp, 2)}),
              expected)
        << "a key and a controller button together press once and lift with the last";

    // The output is dropped because only the held state matters here. The centre is taken away
    // during the press, so the lift has to use the position remembered from the press.
    feed({hold(Kind::HoldDown, 1), direction(Kind::DirectionDown, 3, {1.0f, 0.0f})});
    translator.setHoldButtonCentre(std::nullopt);
    EXPECT_TRUE(feed({hold(Kind::HoldUp, 1)}) ==
                (std::vector<PointerEvent>{{PointerAction::Up, centre, stick}}))
        << "the lift comes where the press went, even once the button is gone";
    EXPECT_NE(stick, engine::kDirectionPadPointer);
    EXPECT_LE(stick, 0) << "the stick only answers the first touch and mouse buttons";
}

// Lifts come in a fixed order: mouse, touch, direction keys, hold button. Each is at the pointer's
// last place: the mouse moved to (120, 100) in the window, which is (120, 540) in the game, and
// the right key carried its pointer from 640 to 790.
TEST_F(InputTranslatorTest, LosingFocusLiftsEverythingHeldWhereItWas) {
    translator.setPadCentre(engine::Vector2{640.0f, 320.0f});
    translator.setHoldButtonCentre(engine::Vector2{1180.0f, 100.0f});
    feed({mouse(Kind::MouseDown, 100, 100), mouse(Kind::MouseMove, 120, 100), finger(Kind::FingerDown, 4, 0.5f, 0.5f),
          direction(Kind::DirectionDown, 1, {1.0f, 0.0f}), hold(Kind::HoldDown, 2)});
    const auto out = translator.releaseAll();
    const std::vector<PointerEvent> expected{{PointerAction::Up, {120.0f, 540.0f}, engine::kLeftMouseButton},
                                             {PointerAction::Up, {640.0f, 320.0f}, 0},
                                             {PointerAction::Up, {790.0f, 320.0f}, engine::kDirectionPadPointer},
                                             {PointerAction::Up, {1180.0f, 100.0f}, engine::kHoldButtonPointer}};
    EXPECT_EQ(out, expected);
    // The first call also clears the held state, so a second one has nothing left to lift.
    EXPECT_TRUE(translator.releaseAll().empty());
    EXPECT_EQ(feed({finger(Kind::FingerDown, 5, 0.0f, 0.0f)}).front().pointerId, 0) << "the index is free again";
}

}  // namespace
}  // namespace enginetest
