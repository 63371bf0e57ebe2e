// ItemBoardStateTest.cpp: what the switches, bridges, press buttons and tunnels add to the board the level tools
// read: a piece whose own state changed while it stands where it stood makes another board, and a piece in the
// middle of a slide or a sinking keeps the board busy.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "Scripts/Items/DogTunnelController.hpp"
#include "Scripts/Items/DogTunnelDirectionController.hpp"
#include "Scripts/Items/PressButtonController.hpp"
#include "Scripts/Items/ToggleBlockController.hpp"
#include "Scripts/Items/ToggleButtonController.hpp"
#include "Scripts/Items/ToggleCrystalController.hpp"
#include "Scripts/Items/TogglePlatformController.hpp"
#include "engine/headless/BoardState.hpp"
#include "tests/Scripts/Items/SwitchPieces.hpp"

namespace sixrealms {
namespace {

using engine::Vector2;
using switchtest::stepTo;
using testsupport::SceneFixture;

/// Longer than every slide of the board: a 0.3 s pause, a 0.2 s slide and a bridge's 0.1 s settle.
constexpr double slideTime = 0.7;

std::uint64_t stateOf(const engine::BoardStatePart& part) {
    engine::BoardHash hash;
    part.addBoardState(hash);
    return hash.value();
}

/// A red block whose slide ends where it starts (so only its state tells its two ends apart), a red and a blue
/// button, a yellow crystal, a blue press button and a red bridge in its zone above, and a walker.
::testing::AssertionResult loadBoard(SceneFixture& fixture) {
    const std::string legend =
        switchtest::piece('B', "ToggleBlock", "ToggleBlockController", R"("Color": "Red", "EndPos": [1, 0])") +
        ", " + switchtest::button('r', "Red") + ", " +
        R"("b": {"prefab": "prefabs/ToggleButton.json", "name": "BlueButton", "parent": "Items", )"
        R"("components": {"ToggleButtonController": {"Color": "Blue"}}}, )" +
        switchtest::crystal('y', "Yellow") + ", " +
        R"("p": {"prefab": "prefabs/PressButton.json", "name": "Press", "parent": "Items", )"
        R"("components": {"PressButtonController": {"Color": "Blue"}}}, )" +
        switchtest::piece('T', "TogglePlatform", "TogglePlatformController", R"("Color": "Red", "Line": 4)");
    return switchtest::loadSwitches(fixture, {"T.......", "........", "........", "........", ".Brbyp.."}, legend,
                                    switchtest::walker("Walker", {7.0f, 0.0f}));
}

struct StateCase {
    const char* name;
    /// The piece whose own state the change alters.
    std::function<const engine::BoardStatePart&(SceneFixture&)> part;
    /// Changes the piece's state and leaves everything that walked back where it stood.
    std::function<void(SceneFixture&)> change;
};

void walkOnAndOff(SceneFixture& fixture, Vector2 tile, std::string_view walkerName = "Walker") {
    engine::GameObject& walker = fixture.object(walkerName);
    stepTo(fixture, walker, tile);
    stepTo(fixture, walker, {7.0f, 0.0f});
}

TEST(ItemBoardStateTest, APieceWhoseStateChangedWhereItStandsMakesAnotherBoard) {
    const std::vector<StateCase> cases{
        {"a button walked on",
         [](SceneFixture& f) -> const engine::BoardStatePart& {
             return f.component<ToggleButtonController>("Items/BlueButton");
         },
         [](SceneFixture& f) { walkOnAndOff(f, {3.0f, 0.0f}); }},
        {"a block sent to its other end, which is where it stood",
         [](SceneFixture& f) -> const engine::BoardStatePart& {
             return f.component<ToggleBlockController>("Items/ToggleBlock");
         },
         [](SceneFixture& f) { walkOnAndOff(f, {2.0f, 0.0f}); }},
        {"a crystal held",
         [](SceneFixture& f) -> const engine::BoardStatePart& {
             return f.component<ToggleCrystalController>("Items/ToggleCrystal");
         },
         [](SceneFixture& f) { stepTo(f, f.object("Walker"), {4.0f, 0.0f}); }},
        {"a press button pressed",
         [](SceneFixture& f) -> const engine::BoardStatePart& {
             return f.component<PressButtonController>("Items/Press");
         },
         [](SceneFixture& f) { f.component<PressButtonController>("Items/Press").Press(); }},
        {"a bridge sent to the far end of its zone",
         [](SceneFixture& f) -> const engine::BoardStatePart& {
             return f.component<TogglePlatformController>("Items/TogglePlatform");
         },
         [](SceneFixture& f) {
             walkOnAndOff(f, {2.0f, 0.0f});
             f.seconds(slideTime);
         }},
    };
    for (const StateCase& c : cases) {
        SCOPED_TRACE(c.name);
        SceneFixture fixture{SceneFixture::Assets::Shipped};
        ASSERT_TRUE(loadBoard(fixture));
        const std::uint64_t before = stateOf(c.part(fixture));
        EXPECT_EQ(stateOf(c.part(fixture)), before) << "the same board reads the same twice";
        c.change(fixture);
        EXPECT_NE(stateOf(c.part(fixture)), before);
    }
}

TEST(ItemBoardStateTest, TheBoardIsBusyWhileABlockOrABridgeSlidesAndWhileAPressButtonSinks) {
    SceneFixture fixture{SceneFixture::Assets::Shipped};
    ASSERT_TRUE(loadBoard(fixture));
    auto& block = fixture.component<ToggleBlockController>("Items/ToggleBlock");
    auto& bridge = fixture.component<TogglePlatformController>("Items/TogglePlatform");
    auto& press = fixture.component<PressButtonController>("Items/Press");
    EXPECT_FALSE(block.boardBusy());
    EXPECT_FALSE(bridge.boardBusy());
    EXPECT_FALSE(press.boardBusy());

    walkOnAndOff(fixture, {2.0f, 0.0f});
    press.Press();
    // In the pause before the slides move anything, and while the button sinks.
    EXPECT_TRUE(block.boardBusy());
    EXPECT_TRUE(bridge.boardBusy());
    EXPECT_TRUE(press.boardBusy());
    fixture.seconds(0.4);
    EXPECT_TRUE(block.boardBusy());
    EXPECT_TRUE(bridge.boardBusy());
    fixture.seconds(slideTime);
    EXPECT_FALSE(block.boardBusy());
    EXPECT_FALSE(bridge.boardBusy());
    EXPECT_EQ(fixture.find("Items/Press"), nullptr) << "the press button sank and is gone";
}

/// A tunnel turned by its switch, and turned back, reads as it was; turned once it is another board.
TEST(ItemBoardStateTest, ATunnelAndItsSwitchTellTheirWayApart) {
    SceneFixture fixture{SceneFixture::Assets::Shipped};
    const std::string legend =
        R"("T": {"prefab": "prefabs/DogTunnel.json", "parent": "Items"}, )"
        R"("s": {"prefab": "prefabs/DogTunnelSwitch.json", "parent": "Items", )"
        R"("components": {"DogTunnelDirectionController": {"DogTunnelController": "@Items/DogTunnel"}}})";
    ASSERT_TRUE(switchtest::loadSwitches(fixture, {"T.s."}, legend,
                                         switchtest::walker("Player", {3.0f, 0.0f})));
    auto& tunnel = fixture.component<DogTunnelController>("Items/DogTunnel");
    auto& lever = fixture.component<DogTunnelDirectionController>("Items/DogTunnelSwitch");
    const std::uint64_t tunnelBefore = stateOf(tunnel);
    const std::uint64_t leverBefore = stateOf(lever);

    walkOnAndOff(fixture, {2.0f, 0.0f}, "Player");
    EXPECT_EQ(tunnel.Direction, Vector2(-1.0f, 0.0f));
    EXPECT_NE(stateOf(tunnel), tunnelBefore);
    EXPECT_NE(stateOf(lever), leverBefore);

    walkOnAndOff(fixture, {2.0f, 0.0f}, "Player");
    EXPECT_EQ(stateOf(tunnel), tunnelBefore);
    EXPECT_EQ(stateOf(lever), leverBefore);
}

}  // namespace
}  // namespace sixrealms
