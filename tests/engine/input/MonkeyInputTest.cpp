// MonkeyInputTest.cpp: the soak's random input repeats from its seed and does every odd thing a platform lets by.
#include "engine/input/MonkeyInput.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

namespace engine {
namespace {

// Runs the random input generator for a fixed number of frames and judges it by its events alone.
// One test compares whole runs to show that the seed decides them; the other keeps its own record
// of which pointers are down and counts the odd events. Those counts belong to the run of seed 1,
// so changing how the generator draws its numbers can shift them.
constexpr Vector2 kScreen{1920.0f, 1080.0f};
constexpr int kFrames = 20000;

// Each call builds a new generator, so runs share no state. Frames without events are kept, which
// makes the index the frame number.
std::vector<std::vector<PointerEvent>> play(std::uint64_t seed) {
    MonkeyInput monkey(seed, kScreen);
    std::vector<std::vector<PointerEvent>> frames;
    for (int i = 0; i < kFrames; ++i) frames.push_back(monkey.nextFrame());
    return frames;
}

TEST(MonkeyInputTest, TheSameSeedGivesTheSameEventsAndAnotherSeedOthers) {
    EXPECT_EQ(play(7), play(7));
    EXPECT_NE(play(7), play(8));
    EXPECT_EQ(MonkeyInput::seedFor(7, "VillageScene"), MonkeyInput::seedFor(7, "VillageScene"));
    EXPECT_NE(MonkeyInput::seedFor(7, "VillageScene"), MonkeyInput::seedFor(7, "DebugScene"));
    EXPECT_NE(MonkeyInput::seedFor(7, "VillageScene"), MonkeyInput::seedFor(8, "VillageScene"));
}

TEST(MonkeyInputTest, ItTapsSwipesAndHoldsWithUpToTenFingersOffTheScreenAndOutOfTurn) {
    std::map<int, bool> down;  // as a platform would see it
    int mostFingersDown = 0;
    int offScreen = 0;
    int releasesOfPointersNotDown = 0;
    int pressesOfPointersAlreadyDown = 0;
    int movesOfPointersNotDown = 0;
    int longestHold = 0;
    std::map<int, int> heldSince;
    for (int frame = 0; const std::vector<PointerEvent>& events : play(1)) {
        for (const PointerEvent& event : events) {
            ASSERT_GE(event.pointerId, kMiddleMouseButton);
            ASSERT_LE(event.pointerId, 9);
            const Vector2 p = event.position;
            if (p.x < 0.0f || p.y < 0.0f || p.x > kScreen.x || p.y > kScreen.y) ++offScreen;
            // A pointer's first lookup creates its entry as false, so a release or move before any
            // press counts as odd.
            bool& isDown = down[event.pointerId];
            switch (event.action) {
                case PointerAction::Down:
                    if (isDown) ++pressesOfPointersAlreadyDown;
                    isDown = true;
                    // A second press without a release starts the count again, so a hold runs from
                    // the latest press.
                    heldSince[event.pointerId] = frame;
                    break;
                case PointerAction::Up:
                    if (!isDown) ++releasesOfPointersNotDown;
                    if (isDown) longestHold = std::max(longestHold, frame - heldSince[event.pointerId]);
                    isDown = false;
                    break;
                case PointerAction::Move:
                    if (!isDown) ++movesOfPointersNotDown;
                    break;
            }
        }
        int fingers = 0;
        // Mouse buttons have negative ids and are left out; fingers are 0 to 9, so ten is the most
        // there can be.
        for (const auto& [id, isDown] : down) fingers += (id >= 0 && isDown) ? 1 : 0;
        mostFingersDown = std::max(mostFingersDown, fingers);
        ++frame;
    }
    EXPECT_EQ(mostFingersDown, 10);
    EXPECT_GT(offScreen, 0);
    EXPECT_GT(releasesOfPointersNotDown, 0);
    EXPECT_GT(pressesOfPointersAlreadyDown, 0);
    EXPECT_GT(movesOfPointersNotDown, 0);
    EXPECT_GE(longestHold, 15) << "no hold of half a second";
}

}  // namespace
}  // namespace engine
