// PlayerDeathTest.cpp: the hero's death ends the level as every closing does: the banner goes and the interface
// closes a second after the hit, and the level loads again half a second later.
#include <gtest/gtest.h>

#include "Scripts/Scenes/AdsManager.hpp"
#include "tests/Scripts/Player/HeroBoard.hpp"

namespace herotest {
namespace {

using engine::Vector2;
using sixrealms::PlayerState;

TEST(PlayerDeathTest, TheDeathRunsTheLevelsClosingTransitionBackIntoTheSameLevel) {
    HeroBoard board;
    ASSERT_TRUE(board.loadAndWait({.rows = {"#####", "#Hx.#", "#####"}}));
    sixrealms::AdsManager* ads = sixrealms::AdsManager::Instance.get();
    ASSERT_NE(ads, nullptr);
    ads->ActualSceneCount = ads->SceneCount;  // this level is due for a banner
    ads->ShowBannerAd();
    ASSERT_TRUE(ads->hasBanner());
    const engine::Ref<sixrealms::PlayerController> hero(board.hero());
    engine::Animator& closing = board.fixture.component<engine::Animator>("Interface");

    board.swipe(Vector2::right());
    while (hero && hero->State != PlayerState::Dead) {
        board.fixture.physicsStep();
        ASSERT_LT(board.fixture.world.clock().time(), 5.0) << "the hero never died";
    }
    const double death = board.fixture.world.clock().time();
    board.fixture.seconds(0.9);
    EXPECT_TRUE(ads->hasBanner()) << "the banner stays while the hit plays";
    EXPECT_EQ(closing.triggerCount("Start"), 0);

    board.fixture.seconds(death + 1.1 - board.fixture.world.clock().time());
    EXPECT_FALSE(ads->hasBanner());
    EXPECT_EQ(closing.triggerCount("Start"), 1);
    EXPECT_TRUE(hero) << "the level waits for the closing animation";

    board.fixture.seconds(death + 1.6 - board.fixture.world.clock().time());
    EXPECT_FALSE(hero);
    EXPECT_EQ(board.fixture.world.activeSceneName(), "HeroBoard");
    EXPECT_EQ(board.heroPosition(), Vector2(1.0f, 1.0f));
    EXPECT_EQ(sixrealms::AdsManager::Instance.get(), ads) << "the advertising manager lives on";
}

}  // namespace
}  // namespace herotest
