// ToggleBlockControllerTest.cpp: a toggle block sliding at its buttons, press buttons and crystals, and its display.
#include <gtest/gtest.h>

#include <string>

#include "Scripts/Items/PressButtonController.hpp"
#include "Scripts/Items/ToggleBlockController.hpp"
#include "Scripts/Items/ToggleCrystalController.hpp"
#include "Scripts/Scenes/ResourcesManager.hpp"
#include "tests/Scripts/Items/SwitchPieces.hpp"

namespace sixrealms {
namespace {

using switchtest::stepTo;

/// Longer than the 0.3 s pause and the 0.2 s slide.
constexpr double slideTime = 0.6;

// Toggle blocks are driven here through real trigger contacts and direct button presses, and their
// position, display and Toggled signal are checked. The red block starts where the map draws 'B'
// and has its other end at (5, 1). The fixture loads the rows with a shared legend and two
// walkers; a test moves a walker with stepTo or calls Press, lets slideTime pass, then reads
// blockAt, isMoved or display. Contacts are noticed in a physics step, while pause and slide need
// the fixture's time to run.
std::string redBlock(char c) {
    return switchtest::piece(c, "ToggleBlock", "ToggleBlockController", R"("Color": "Red", "EndPos": [5, 1])");
}

class ToggleBlockTest : public ::testing::Test {
protected:
    ::testing::AssertionResult load(const std::vector<std::string>& rows, const std::string& objects = "") {
        // The whole legend is given to each board, whichever letters it uses. 'r', 'k' and 'p'
        // share the block's red; 'b', 'y' and 'q' are there to be ignored. 'p' is numbered, so two
        // of them become Press1 and Press2.
        const std::string legend = redBlock('B') + ", " + switchtest::button('r', "Red") + ", " +
                                   switchtest::button('b', "Blue") + ", " + switchtest::crystal('k', "Red") + ", " +
                                   switchtest::crystal('y', "Yellow") + ", " +
                                   R"("p": {"name": "Press", "numbered": true, "parent": "Items",
                                            "components": {"PressButtonController": {"Color": "Red"}}}, )"
                                   R"("q": {"name": "BluePress", "parent": "Items",
                                            "components": {"PressButtonController": {"Color": "Blue"}}})";
        // The walkers wait at (0, 0) and (0, 1), so a piece drawn in the left column is touched
        // from the start.
        const std::string pieces = switchtest::walker("Walker", {0.0f, 0.0f}) + ", " +
                                   switchtest::walker("Other", {0.0f, 1.0f}) + (objects.empty() ? "" : ", " + objects);
        return switchtest::loadSwitches(fixture, rows, legend, pieces);
    }

    ToggleBlockController& block() { return fixture.component<ToggleBlockController>("Items/ToggleBlock"); }
    engine::Vector2 blockAt() { return block().gameObject().position().xy(); }
    std::string display() { return block().gameObject().getComponent<engine::SpriteRenderer>()->sprite; }
    engine::GameObject& walker() { return fixture.object("Walker"); }
    engine::GameObject& other() { return fixture.object("Other"); }

    testsupport::SceneFixture fixture{testsupport::SceneFixture::Assets::Shipped};
};

TEST_F(ToggleBlockTest, AWalkOnSendsTheBlockToItsOtherEndAfterAPauseAndTheNextOneBack) {
    ASSERT_TRUE(load({"......", ".Br.b."}));
    int slidesEnded = 0;
    // Toggled is raised at the end of a slide, so this counts finished slides and not presses.
    block().Toggled.subscribe([&slidesEnded](engine::Object*) { ++slidesEnded; });
    EXPECT_EQ(display(), "forest_toggle_block_4");

    stepTo(fixture, walker(), {4.0f, 0.0f});  // blue: not the block's colour
    fixture.seconds(slideTime);
    EXPECT_EQ(blockAt(), engine::Vector2(1.0f, 0.0f));

    stepTo(fixture, walker(), {2.0f, 0.0f});
    // Inside the 0.3 s pause, so the block must not have moved yet; the rest of slideTime then
    // covers the end of the pause and the 0.2 s slide.
    fixture.seconds(0.25);
    EXPECT_EQ(blockAt(), engine::Vector2(1.0f, 0.0f));  // still pausing
    fixture.seconds(slideTime - 0.25);
    EXPECT_EQ(blockAt(), engine::Vector2(5.0f, 1.0f));
    EXPECT_TRUE(block().isMoved());
    EXPECT_EQ(slidesEnded, 1);

    // The walker has to leave the button first: it reacts to being entered, and a walker already
    // standing on it would not enter again.
    stepTo(fixture, walker(), {3.0f, 0.0f});
    stepTo(fixture, walker(), {2.0f, 0.0f});
    fixture.seconds(slideTime);
    EXPECT_EQ(blockAt(), engine::Vector2(1.0f, 0.0f));
    EXPECT_FALSE(block().isMoved());
    EXPECT_EQ(slidesEnded, 2);
}

TEST_F(ToggleBlockTest, TwoQuickWalkOnsRunTwoSlidesSideBySideAndTheLaterOneEndsLast) {
    ASSERT_TRUE(load({"......", ".Br..."}));
    std::vector<engine::Vector2> endsAt;
    // Notes where the block is as each slide reports its end, which a check after both slides
    // could not show.
    block().Toggled.subscribe([&](engine::Object*) { endsAt.push_back(blockAt()); });

    stepTo(fixture, walker(), {2.0f, 0.0f});
    stepTo(fixture, walker(), {3.0f, 0.0f});
    // Second entry two physics steps after the first, while the first slide is still in its pause.
    stepTo(fixture, walker(), {2.0f, 0.0f});
    fixture.seconds(slideTime);

    // The first slide lands on EndPos, then the second, a frame behind it, places the block on its own way back.
    ASSERT_EQ(endsAt.size(), 2u);
    EXPECT_EQ(endsAt[0], engine::Vector2(5.0f, 1.0f));
    EXPECT_EQ(endsAt[1], engine::Vector2(1.0f, 0.0f));
    EXPECT_EQ(blockAt(), engine::Vector2(1.0f, 0.0f));
}

TEST_F(ToggleBlockTest, APressButtonOfAnotherColourLeavesTheBlockWhereItIs) {
    ASSERT_TRUE(load({"......", ".Bq..."}));
    fixture.component<PressButtonController>("Items/BluePress").Press();
    fixture.seconds(slideTime);
    EXPECT_EQ(blockAt(), engine::Vector2(1.0f, 0.0f));
    EXPECT_FALSE(block().isMoved());
}

// Two different press buttons are used, so the second press is a first one for its button and the
// block itself must ignore it.
TEST_F(ToggleBlockTest, APressButtonMovesTheBlockOnceAndAToggleButtonStillSendsItBack) {
    ASSERT_TRUE(load({"......", ".Brpp."}));
    auto& first = fixture.component<PressButtonController>("Items/Press1");
    auto& second = fixture.component<PressButtonController>("Items/Press2");

    first.Press();
    fixture.seconds(slideTime);
    EXPECT_EQ(blockAt(), engine::Vector2(5.0f, 1.0f));

    second.Press();
    // Caught in the middle on purpose: a second slide from the start would pause until 0.3 s and
    // still be under way at 0.4 s. After a full slideTime it would be back at (5, 1) and go
    // unnoticed.
    fixture.seconds(0.4);
    EXPECT_EQ(blockAt(), engine::Vector2(5.0f, 1.0f));  // no second slide set off from the start

    stepTo(fixture, walker(), {2.0f, 0.0f});
    fixture.seconds(slideTime);
    EXPECT_EQ(blockAt(), engine::Vector2(1.0f, 0.0f));
    EXPECT_FALSE(block().isMoved());
}

// The number in the sprite name is 4 minus the block's crystals plus those held: two red crystals
// give 2, one held gives 3 and both give 4. Letting go lowers it again.
TEST_F(ToggleBlockTest, TheDisplayLightsASlotPerHeldCrystalAndTheBlockOpensWhenAllAreHeld) {
    ASSERT_TRUE(load({"..y...", ".Bkk.."}));
    EXPECT_EQ(display(), "forest_toggle_block2_4");  // the yellow crystal is not the block's

    stepTo(fixture, walker(), {2.0f, 0.0f});
    EXPECT_EQ(display(), "forest_toggle_block3_4");
    stepTo(fixture, walker(), {1.0f, 1.0f});
    EXPECT_EQ(display(), "forest_toggle_block2_4");
    stepTo(fixture, walker(), {2.0f, 0.0f});
    stepTo(fixture, other(), {3.0f, 0.0f});
    EXPECT_EQ(display(), "forest_toggle_block4_4");

    // Too early for the block to have set off, although the display already shows both crystals
    // held.
    fixture.seconds(0.04);
    EXPECT_EQ(blockAt(), engine::Vector2(1.0f, 0.0f));
    fixture.seconds(slideTime);
    EXPECT_EQ(blockAt(), engine::Vector2(5.0f, 1.0f));
    EXPECT_FALSE(block().isMoved());  // the crystals' opening is not a button's move

    // Once open, the block no longer hears its crystals.
    stepTo(fixture, other(), {0.0f, 1.0f});
    EXPECT_EQ(display(), "forest_toggle_block4_4");
    fixture.seconds(slideTime);
    EXPECT_EQ(blockAt(), engine::Vector2(5.0f, 1.0f));
}

// Letting go in time cancels the opening but not the listening, so a later hold can still open the
// block.
TEST_F(ToggleBlockTest, CrystalsHeldForLessThanTheConfirmationDoNotOpenTheBlock) {
    ASSERT_TRUE(load({"......", ".Bkk.."}));
    stepTo(fixture, walker(), {2.0f, 0.0f});
    stepTo(fixture, other(), {3.0f, 0.0f});
    EXPECT_EQ(display(), "forest_toggle_block4_4");
    stepTo(fixture, other(), {0.0f, 1.0f});  // one physics step later: 0.02 s
    EXPECT_EQ(display(), "forest_toggle_block3_4");

    // Much longer than an opening takes, so a confirmation left running after the release would
    // show as a moved block.
    fixture.seconds(1.0);
    EXPECT_EQ(blockAt(), engine::Vector2(1.0f, 0.0f));
    stepTo(fixture, other(), {3.0f, 0.0f});  // still heard: held again, long enough this time
    fixture.seconds(1.0);
    EXPECT_EQ(blockAt(), engine::Vector2(5.0f, 1.0f));
}

TEST_F(ToggleBlockTest, MoreCrystalsThanSlotsNeverAskForADisplayBelowNone) {
    ASSERT_TRUE(load({"kkkkk.", ".Bk..."}));
    // Taken after loading, so the comparison at the end covers only the lookups made during the
    // test.
    const std::size_t missedBefore = ResourcesManager::Instance->missedLookups();
    EXPECT_EQ(display(), "forest_toggle_block0_4");  // six crystals: 4 - 6 would ask for "block-2"

    stepTo(fixture, walker(), {0.0f, 1.0f});
    // With one of the six held the number would be 4 - 6 + 1 = -1, so the display still stays at
    // 0.
    EXPECT_EQ(display(), "forest_toggle_block0_4");
    EXPECT_EQ(ResourcesManager::Instance->missedLookups(), missedBefore);
}

}  // namespace
}  // namespace sixrealms
