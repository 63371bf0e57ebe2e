// HeroBoard.hpp: small boards for the hero's tests: a map drawn in rows, the shipped hero, pad and managers.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Scripts/Enemies/KingController.hpp"
#include "Scripts/Player/PlayerController.hpp"
#include "Scripts/Scenes/GamepadController.hpp"
#include "engine/view/Animator.hpp"
#include "engine/view/SpriteRenderer.hpp"
#include "tests/support/SceneFixture.hpp"

namespace herotest {

/// A board drawn row by row, the top row first; the bottom row lies at y = 0 and the left column at x = 0.
/// Characters: '#' wall, '.' floor, 'H' the hero, 'J' jumper, 'x' death tile, 'P' hero wall; more can be added
/// through `legend` (JSON members, e.g. R"("R": "prefabs/TestRail.json")"). `objects` adds JSON objects.
struct Board {
    std::vector<std::string> rows{};
    std::string legend{};
    std::string objects{};
    bool withPad = true;
    bool withSavingKing = false;
    /// The map's parents, a JSON list (e.g. R"([{"name": "Enemies", "tag": "Enemies"}])"); none when empty.
    std::string mapParents{};
};

/// Everything a hero test needs: the fixture with the shipped prefabs, the hero's events as they come, and
/// swipes on the pad that last exactly one hero step.
class HeroBoard {
public:
    static constexpr float swipeLength = 200.0f;
    static constexpr engine::Vector2 padCentre{960.0f, 540.0f};
    /// Longer than the start-up wait of 1.5 s.
    static constexpr double loadingTime = 1.6;
    /// Longer than any two-tile move.
    static constexpr double settleTime = 0.5;

    struct EventRecord {
        std::string name;
        sixrealms::MoveEventArgs args;
        double time;
    };

    HeroBoard() : fixture(testsupport::SceneFixture::Assets::Shipped) {}

    testsupport::SceneFixture fixture;
    std::vector<EventRecord> events;

    ::testing::AssertionResult load(const Board& board);
    /// Loads and waits until the hero takes the pad.
    ::testing::AssertionResult loadAndWait(const Board& board);

    sixrealms::PlayerController& hero() { return fixture.component<sixrealms::PlayerController>("Player"); }
    sixrealms::GamepadController& pad() { return fixture.component<sixrealms::GamepadController>("Gamepad"); }
    engine::Animator& heroAnimation() { return *hero().AnimationControl; }
    engine::SpriteRenderer& heroSprite() { return *hero().SpriteDrawer; }
    sixrealms::KingController& king() { return fixture.component<sixrealms::KingController>("King"); }
    engine::Vector2 heroPosition() { return hero().gameObject().position().xy(); }

    /// Presses, drags and lifts: the hero reads the direction on the step between the drag and the lift, so
    /// exactly one move starts. Returns with the move under way.
    void swipe(engine::Vector2 direction);
    /// Presses and drags, and keeps the finger down.
    void pressAndDrag(engine::Vector2 direction);
    void release();
    void settle() { fixture.seconds(settleTime); }

    std::vector<EventRecord> eventsNamed(const std::string& name) const;
    void subscribeToHero();

private:
    static std::string sceneJson(const Board& board);
};

}  // namespace herotest
