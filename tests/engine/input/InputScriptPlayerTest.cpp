// InputScriptPlayerTest.cpp: the player hands each scripted event to the game once, in order, on the frame it is due.
#include "engine/input/InputScriptPlayer.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "engine/scene/Clock.hpp"

namespace engine {
namespace {

// Steps a player through chosen clock times and compares what each call to due hands back with the
// events expected there. The player keeps its place in the script between calls, so the order of
// the times in a test matters: an expected list holds what earlier calls have not yet taken. The
// last test joins the whole path, from script text through the parser and the player to a frame
// clock, and checks which frame each event lands on.
PointerEvent event(PointerAction action, float x, int pointerId = kLeftMouseButton) {
    return {action, {x, 0.0f}, pointerId};
}

InputScript scriptOf(std::vector<TimedPointerEvent> events) {
    InputScript script;
    script.events = std::move(events);
    return script;
}

TEST(InputScriptPlayer, HandsOutEventsInOrderOnceWhenDue) {
    const PointerEvent a = event(PointerAction::Down, 1.0f);
    const PointerEvent b = event(PointerAction::Move, 2.0f);
    const PointerEvent c = event(PointerAction::Down, 3.0f, 0);
    const PointerEvent d = event(PointerAction::Up, 4.0f);
    const PointerEvent e = event(PointerAction::Up, 5.0f, 0);
    // b and c share the time 1.0 and differ in pointer, so only their place in the script decides
    // which comes out first.
    InputScriptPlayer player(scriptOf({{0.5, a}, {1.0, b}, {1.0, c}, {1.5, d}, {3.0, e}}));

    struct Step {
        double time;
        std::vector<PointerEvent> expected;
    };
    const Step steps[] = {
        {0.0, {}},
        {0.49999999, {}},
        {0.5, {a}},           // due exactly at its time
        {0.5, {}},            // the same instant again gives nothing twice
        {1.0, {b, c}},        // events sharing a time come together, in script order
        {0.2, {}},            // a clock that steps back does not replay anything
        {2.9, {d}},
        {100.0, {e}},
        {200.0, {}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.time);
        EXPECT_EQ(player.due(step.time), step.expected);
    }
    EXPECT_TRUE(player.finished());
}

TEST(InputScriptPlayer, LateClockCatchesUpWithEverythingAtOnce) {
    const PointerEvent a = event(PointerAction::Down, 1.0f);
    const PointerEvent b = event(PointerAction::Up, 2.0f);
    InputScriptPlayer player(scriptOf({{0.1, a}, {0.2, b}}));
    EXPECT_FALSE(player.finished());
    // Both times lie before 5.0, so one call returns both, earlier first, and nothing is skipped
    // for being late.
    EXPECT_EQ(player.due(5.0), (std::vector{a, b}));
    EXPECT_TRUE(player.finished());
}

TEST(InputScriptPlayer, FinishedOnlyAfterTheLastEvent) {
    InputScriptPlayer player(scriptOf({{1.0, event(PointerAction::Down, 1.0f)}}));
    EXPECT_TRUE(player.due(0.5).empty());
    EXPECT_FALSE(player.finished());
    // The call that hands out the last event also finishes the player; no further call is needed.
    EXPECT_EQ(player.due(1.0).size(), 1u);
    EXPECT_TRUE(player.finished());
}

TEST(InputScriptPlayer, EmptyScriptIsFinishedFromTheStart) {
    InputScriptPlayer player{InputScript{}};
    EXPECT_TRUE(player.finished());
    EXPECT_TRUE(player.due(0.0).empty());
    EXPECT_TRUE(player.due(1e9).empty());
}

TEST(InputScriptPlayer, SwipeLandsOnConsecutiveFramesAtThirtyFramesPerSecond) {
    auto parsed = parseInputScript("0 swipe 100 100 up 50\n1 down 5 5\n", "swipe.txt");
    ASSERT_TRUE(std::holds_alternative<InputScript>(parsed));
    InputScriptPlayer player(std::get<InputScript>(std::move(parsed)));

    constexpr float kFrameSeconds = 1.0f / 30.0f;
    // Frames 0 to 30: the press at 1 s is due on frame 30, since 30 / 30 = 1, so one frame fewer
    // would miss it.
    constexpr int kFrames = 31;
    Clock clock;
    std::vector<std::pair<std::uint64_t, PointerAction>> seen;
    for (int frame = 0; frame < kFrames; ++frame) {
        // Frame 0 is played before the clock has moved, so the event at time 0 is seen with frame
        // count 0.
        if (frame > 0) clock.beginFrame(kFrameSeconds);
        for (const PointerEvent& e : player.due(clock.time())) seen.emplace_back(clock.frameCount(), e.action);
    }
    // The swipe becomes events at 0, 1/30 and 2/30 s, one for each of the first three frames.
    const std::vector<std::pair<std::uint64_t, PointerAction>> expected = {
        {0, PointerAction::Down}, {1, PointerAction::Move}, {2, PointerAction::Up}, {30, PointerAction::Down}};
    EXPECT_EQ(seen, expected);
}

}  // namespace
}  // namespace engine
