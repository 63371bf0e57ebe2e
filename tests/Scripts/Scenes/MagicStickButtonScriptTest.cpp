// MagicStickButtonScriptTest.cpp: holding the magic stick up, letting it go, and a swipe that drops it.
#include <gtest/gtest.h>

#include "Scripts/Scenes/MagicStickButtonScript.hpp"
#include "engine/view/PointerRouter.hpp"
#include "tests/Scripts/Player/HeroBoard.hpp"

namespace herotest {
namespace {

using engine::Vector2;
using sixrealms::MagicStickButtonScript;

/// The shipped button sits in the lower right corner of the screen, above the pad.
const std::string stickButton = R"({"prefab": "prefabs/MagicStickButton.json"})";
// Sets the script's playerController on the button placed by the prefab entry, so it goes after
// that entry in the object list.
const std::string stickForHero =
    R"({"path": "MagicStickButton", "components": {"MagicStickButtonScript": {"playerController": "@Player"}}})";

// Adds the stick button to the hero board and reads both ends of the link: the script's own state
// and sprite, and the bool it sets on the hero's animation.
struct StickBoard : HeroBoard {
    ::testing::AssertionResult loadWithStick(bool linkedToHero = true, bool withPad = true) {
        Board board{{"#####", "#H..#", "#####"}};
        board.withPad = withPad;
        // The comma belongs to the optional part, so leaving the link out still gives a valid JSON
        // list.
        board.objects = stickButton + (linkedToHero ? ", " + stickForHero : std::string());
        return loadAndWait(board);
    }
    MagicStickButtonScript& stick() { return fixture.component<MagicStickButtonScript>("MagicStickButton"); }
    // Dereferences the optional unchecked, so call it only after loading and while the button is
    // active.
    Vector2 stickCentre() { return *MagicStickButtonScript::screenCentre(fixture.world); }
    bool heroRaisesStick() { return heroAnimation().getBool(MagicStickButtonScript::heroAnimationBool); }
};

TEST(MagicStickButtonScriptTest, TheFirstTouchAndMouseButtonsHoldTheStickAndASecondFingerDoesNothing) {
    struct Case {
        int pointer;
        bool holds;
    };
    // The mouse constants are pointer ids of their own, distinct from fingers 1 and 2, which must
    // be ignored.
    for (const Case c : {Case{0, true}, Case{engine::kLeftMouseButton, true}, Case{engine::kMiddleMouseButton, true},
                         Case{1, false}, Case{2, false}}) {
        StickBoard board;
        ASSERT_TRUE(board.loadWithStick());
        EXPECT_EQ(board.stick().shownSprite(), "magicstick_0");
        board.fixture.pointerDown(board.stickCentre(), c.pointer);
        EXPECT_EQ(board.stick().IsPointerDown, c.holds) << "pointer " << c.pointer;
        EXPECT_EQ(board.heroRaisesStick(), c.holds) << "pointer " << c.pointer;
        EXPECT_EQ(board.stick().shownSprite(), c.holds ? "magicstick_1" : "magicstick_0") << "pointer " << c.pointer;
    }
}

TEST(MagicStickButtonScriptTest, LiftingTheFingerOnOrOffTheButtonLowersTheStick) {
    for (const bool slideOff : {false, true}) {
        StickBoard board;
        ASSERT_TRUE(board.loadWithStick());
        board.fixture.pointerDown(board.stickCentre(), 0);
        // Without a confirmed press, the checks below would pass on a stick that was never raised.
        ASSERT_TRUE(board.stick().IsPointerDown);
        if (slideOff) {
            // Sliding onto the pad: the button hears the exit, not yet the lift.
            board.fixture.pointerMove(HeroBoard::padCentre, 0);
        } else {
            board.fixture.pointerUp(board.stickCentre(), 0);
        }
        EXPECT_FALSE(board.stick().IsPointerDown) << (slideOff ? "exit" : "up");
        EXPECT_FALSE(board.heroRaisesStick());
        EXPECT_EQ(board.stick().shownSprite(), "magicstick_0");
    }
}

TEST(MagicStickButtonScriptTest, ASwipeOnThePadDropsTheStickOnTheNextPhysicsStep) {
    StickBoard board;
    ASSERT_TRUE(board.loadWithStick());
    // The mouse holds the stick so that finger 0 is free for the pad; moving one shared pointer
    // would test leaving the button instead of the swipe.
    board.fixture.pointerDown(board.stickCentre(), engine::kLeftMouseButton);
    board.fixture.pointerDown(HeroBoard::padCentre, 0);
    // This step runs with the finger down but unmoved, so the drop after the next step is due to
    // the movement and not to the touch.
    board.fixture.physicsStep();
    EXPECT_TRUE(board.stick().IsPointerDown) << "a finger resting on the pad is no swipe";
    // The distance is measured from where the finger went down, so the move covers exactly
    // swipeLength to the right.
    board.fixture.pointerMove(HeroBoard::padCentre + Vector2::right() * HeroBoard::swipeLength, 0);
    // The swipe is acted on in the physics step, so the checks have to come after it and not
    // straight after the move.
    board.fixture.physicsStep();
    EXPECT_FALSE(board.stick().IsPointerDown);
    EXPECT_FALSE(board.heroRaisesStick());
    EXPECT_EQ(board.stick().shownSprite(), "magicstick_0");
}

TEST(MagicStickButtonScriptTest, WithoutAHeroOrAPadTheButtonStillHoldsAndLetsGo) {
    for (const bool withPad : {false, true}) {
        StickBoard board;
        Board b{{"#####", "#H..#", "#####"}};
        b.withPad = withPad;
        // Only the prefab is placed, so the hero on the map exists but the script has no link to
        // it.
        b.objects = stickButton;
        ASSERT_TRUE(board.load(b));
        board.fixture.seconds(HeroBoard::loadingTime);
        board.fixture.pointerDown(board.stickCentre(), 0);
        // Gives the per-step swipe check a chance to run without a hero, and in one pass without a
        // pad; the hold must survive it.
        board.fixture.physicsStep();
        EXPECT_TRUE(board.stick().IsPointerDown);
        EXPECT_FALSE(board.heroRaisesStick()) << "nobody linked the button to the hero";
        board.fixture.pointerUp(board.stickCentre(), 0);
        board.fixture.physicsStep();
        EXPECT_FALSE(board.stick().IsPointerDown);
        // An unlinked button is an accepted setup, so it must not log an error.
        EXPECT_EQ(board.fixture.log.count(engine::LogLevel::Error), 0u);
    }
}

TEST(MagicStickButtonScriptTest, TheWindowsStickKeyPressesTheButtonsCentreOnlyWhileItIsThere) {
    StickBoard board;
    ASSERT_TRUE(board.loadWithStick());
    // Keeps the optional itself, unlike stickCentre(), so that an absent centre fails the test
    // cleanly.
    const auto centre = MagicStickButtonScript::screenCentre(board.fixture.world);
    ASSERT_TRUE(centre.has_value());
    // Compares addresses, so the hit must be this very object and not the pad beneath it.
    EXPECT_EQ(board.fixture.world.pointers().hit(*centre), &board.fixture.object("MagicStickButton"))
        << "the button lies above the pad";
    // The object is switched off, not removed, and that alone must make the centre disappear,
    // leaving a key press no point to aim at.
    board.fixture.object("MagicStickButton").setActive(false);
    EXPECT_EQ(MagicStickButtonScript::screenCentre(board.fixture.world), std::nullopt);
}

}  // namespace
}  // namespace herotest
