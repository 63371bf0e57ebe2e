// LevelScenesTest.cpp: the shipped forest levels: the first one's solution run headless, the second one's death tile.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "Scripts/GameComponents.hpp"
#include "Scripts/Scenes/MovementManager.hpp"
#include "engine/EngineComponents.hpp"
#include "engine/core/Log.hpp"
#include "engine/headless/HeadlessRunner.hpp"
#include "tests/Scripts/Player/HeroBoard.hpp"

namespace herotest {
namespace {

namespace fs = std::filesystem;
using engine::Vector2;
using sixrealms::PlayerState;

nlohmann::json objectAt(const nlohmann::json& dump, const std::string& path) {
    for (const auto& o : dump["objects"]) {
        if (o["path"] == path) return o;
    }
    ADD_FAILURE() << "no " << path << " in the dump";
    return nlohmann::json::object();
}

TEST(LevelScenesTest, TheFirstForestLevelsSolutionLeavesTheHeroWhereTheMovesLeadIt) {
    engine::registerEngineComponents();
    sixrealms::registerGameComponents();
    const fs::path assets = SIXREALMS_ASSET_DIR;
    const fs::path data = fs::temp_directory_path() / ("sixrealms-solution-" + std::to_string(::getpid()));
    engine::RunOptions options;
    options.headless = true;
    options.assets = assets;
    options.scene = "LevelForest_01_Scene";
    options.input = assets / "scenes" / "LevelForest_01_Scene.solution";
    options.seconds = 6.0;
    options.dump = "-";
    options.dataDir = data;
    std::ostringstream out;
    std::ostringstream err;
    engine::LogCapture log;
    const int status = engine::runHeadless(options, out, err);
    fs::remove_all(data);
    ASSERT_EQ(status, engine::exitSuccess) << err.str();
    EXPECT_EQ(log.count(engine::LogLevel::Error), 0u);

    const auto dump = nlohmann::json::parse(out.str());
    const auto hero = objectAt(dump, "Player");
    // Right twice, round the corner, over the jumper, a bump on the hero wall, and back over the jumper.
    EXPECT_EQ(hero["position"], nlohmann::json::parse("[4.0, 4.0, 0.0]"));
    EXPECT_EQ(hero["components"][0]["fields"]["State"], "Avaiable");
    EXPECT_EQ(objectAt(dump, "Player/Sprite")["components"][0]["fields"]["flipX"], true);
}

TEST(LevelScenesTest, TheSecondForestLevelsDeathTileRestartsIt) {
    HeroBoard board;
    ASSERT_TRUE(board.fixture.load("LevelForest_02_Scene"));
    board.subscribeToHero();
    board.fixture.seconds(HeroBoard::loadingTime);
    ASSERT_EQ(board.hero().State, PlayerState::Avaiable);
    EXPECT_FALSE(board.heroSprite().flipX);  // at x = 0 the hero faces right

    board.swipe(Vector2::up());  // a wall above: right first, then up
    board.settle();
    EXPECT_EQ(board.heroPosition(), Vector2(1.0f, 3.0f));
    board.swipe(Vector2::right());
    board.settle();
    EXPECT_EQ(board.heroPosition(), Vector2(2.0f, 3.0f));
    const engine::Ref<sixrealms::PlayerController> hero(board.hero());
    board.swipe(Vector2::right());
    board.settle();
    EXPECT_EQ(hero->State, PlayerState::Dead);

    board.fixture.seconds(1.5);
    EXPECT_FALSE(hero);
    EXPECT_EQ(board.fixture.world.activeSceneName(), "LevelForest_02_Scene");
    EXPECT_EQ(board.heroPosition(), Vector2(0.0f, 2.0f));
    EXPECT_EQ(board.hero().State, PlayerState::Loading);
    EXPECT_EQ(board.fixture.world.findComponents<sixrealms::MovementManager>().size(), 1u);
}

}  // namespace
}  // namespace herotest
