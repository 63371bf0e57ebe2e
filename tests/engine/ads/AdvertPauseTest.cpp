// AdvertPauseTest.cpp: a full-screen advert holds the game (clock, handlers, input) and a headless run still ends.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/ads/SimulatedAdService.hpp"
#include "engine/headless/GameSession.hpp"
#include "engine/scene/Registry.hpp"
#include "engine/view/DrawList.hpp"
#include "engine/view/PointerEventData.hpp"
#include "tests/support/SceneFixture.hpp"

namespace enginetest {
namespace {

namespace fs = std::filesystem;

/// Counts what the game would do: frame and physics handlers, presses on a full-screen interface rectangle.
class AdPauseProbe : public engine::Component {
public:
    int updates = 0;
    int fixedUpdates = 0;
    int presses = 0;
    // No field is exposed to scene files, so the scene gives the probe an empty object.
    static void describe(engine::Fields<AdPauseProbe>&) {}
    void update() override { ++updates; }
    void fixedUpdate() override { ++fixedUpdates; }
    void onPointerDown(const engine::PointerEventData&) override { ++presses; }
};

// The empty UIElement relies on its default rectangle to cover the screen; that is why a press at
// (100, 100) lands on the probe.
constexpr const char* probeScene = R"({
    "scene": "Playing",
    "objects": [{"name": "Probe", "components": {"UIElement": {}, "AdPauseProbe": {}}}]
})";
constexpr const char* nextScene = R"({"scene": "Next", "objects": []})";

// Holds a world that runs the probe scene together with one rewarded advert that is loaded but not
// yet shown. The world and the test share the advert service: the world's frames move it forward,
// and the test closes the advert by hand.
struct AdvertPauseTest : ::testing::Test {
    testsupport::SceneFixture fixture;
    std::shared_ptr<engine::SimulatedAdService> ads;
    std::shared_ptr<engine::RewardedAd> ad;

    void SetUp() override {
        // The scene names the component by text, so the type has to be registered before loadScene
        // meets it.
        engine::Registry::global().add<AdPauseProbe>("AdPauseProbe");
        engine::AdSettings settings;
        // With no delay the single frame at the end of SetUp is enough to deliver the loaded
        // advert.
        settings.loadDelaySeconds = 0.0;
        settings.rewardedShowSeconds = 1.0;
        // After its one-second countdown the advert stays up until closeFullScreen is called, so a
        // test decides when the pause ends.
        settings.rewardedClosesItself = false;
        ads = std::make_shared<engine::SimulatedAdService>(settings);
        fixture.world.services().ads = ads;
        fixture.addScene(nextScene);
        ASSERT_TRUE(fixture.loadScene(probeScene));
        // The answer arrives during a later frame, not inside this call. The error is ignored
        // because a failed load leaves the pointer null, which the assertion below catches.
        ads->loadRewardedAd("u", engine::AdRequest{}, [this](std::shared_ptr<engine::RewardedAd> loaded,
                                                             std::optional<engine::AdError>) { ad = loaded; });
        fixture.frames(1);
        ASSERT_TRUE(ad);
    }

    AdPauseProbe& probe() { return fixture.component<AdPauseProbe>("Probe"); }
};

TEST_F(AdvertPauseTest, FullScreenAdvertStopsClockHandlersAndInputUntilItCloses) {
    ad->show([](const engine::AdReward&) {});
    // The clock and the counters are read after this frame, so whatever still ran during it does
    // not disturb the comparison.
    fixture.frames(1);
    ASSERT_TRUE(fixture.world.pausedByFullScreenAd());
    const std::int64_t heldAt = fixture.world.clock().timeNanoseconds();
    const int updates = probe().updates;
    const int fixedUpdates = probe().fixedUpdates;

    // A full press and release over the probe while the advert shows; the count is checked after
    // the close, so a press that was merely delayed would be noticed too.
    fixture.pointerDown({100.0f, 100.0f});
    fixture.pointerUp({100.0f, 100.0f});
    fixture.frames(60);  // two seconds of frames: the countdown runs out, the advert waits for the player
    EXPECT_EQ(fixture.world.clock().timeNanoseconds(), heldAt);
    EXPECT_EQ(probe().updates, updates);
    EXPECT_EQ(probe().fixedUpdates, fixedUpdates);
    // Two seconds are more than the one-second countdown, so closing is on offer although nobody
    // has used it.
    EXPECT_TRUE(ads->overlay().closeOffered);

    const engine::DrawList drawn = engine::DrawList::build(fixture.world);
    // Calling back() on an empty vector is undefined, so an empty list must end the test here.
    ASSERT_FALSE(drawn.commands.empty());
    EXPECT_EQ(drawn.commands.back().name, "Close") << "the advert is drawn over the game";

    ads->closeFullScreen();
    // The pause ends with the close, so both frames reach update() and the count rises by exactly
    // two. Physics handlers run at their own step, so for them only growth is checked.
    fixture.frames(2);
    EXPECT_FALSE(fixture.world.pausedByFullScreenAd());
    EXPECT_GT(fixture.world.clock().timeNanoseconds(), heldAt);
    EXPECT_EQ(probe().updates, updates + 2);
    EXPECT_GT(probe().fixedUpdates, fixedUpdates);
    EXPECT_EQ(probe().presses, 0) << "presses made while the advert showed never reach the game";

    fixture.pointerDown({100.0f, 100.0f});
    EXPECT_EQ(probe().presses, 1) << "input is back";
}

// The game loads the next level from inside the reward; the load waits for the end of that frame, as any other.
TEST_F(AdvertPauseTest, SceneLoadAskedFromTheRewardHappensAtTheEndOfThatFrame) {
    // Declared outside the callback because the callback runs during a later frame and writes to
    // it by reference.
    std::string sceneDuringReward;
    ad->show([&](const engine::AdReward&) {
        std::string error;
        // A true result means that the request was accepted; the active scene is still the old one
        // when its name is read on the next line.
        EXPECT_TRUE(fixture.world.loadSceneNow("Next", &error)) << error;
        sceneDuringReward = fixture.world.activeSceneName();
    });
    // Sixty frames are two seconds here, so 31 pass the one-second countdown by one frame. Closing
    // earlier would bring no reward, and the callback would never run.
    fixture.frames(31);
    ads->closeFullScreen();
    // One frame delivers the reward and then, at its end, carries out the scene change.
    fixture.frames(1);
    EXPECT_EQ(sceneDuringReward, "Playing");
    EXPECT_EQ(fixture.world.activeSceneName(), "Next");
}

/// An assets folder of one empty scene, whose advert settings never close an advert by themselves.
struct HeadlessAdvertTest : ::testing::Test {
    // The test's name is part of the path, so different tests do not write into each other's
    // folder.
    fs::path folder = fs::temp_directory_path() /
                      ("sixrealms-headless-advert-" +
                       std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    engine::LogCapture quiet;

    void SetUp() override {
        // Clears what an interrupted run may have left; remove_all accepts a folder that does not
        // exist.
        fs::remove_all(folder);
        fs::create_directories(folder / "assets" / "scenes");
        fs::create_directories(folder / "assets" / "settings");
        write("assets/build-list.json", R"({"scenes": ["scenes/Empty.json"]})");
        write("assets/scenes/Empty.json", R"({"scene": "Empty", "objects": []})");
        // Both runs read this same setting, so any difference between them comes from the headless
        // flag alone.
        write("assets/settings/ads.json",
              R"({"loadDelaySeconds": 0, "rewardedShowSeconds": 1, "rewardedClosesItself": false})");
    }
    void TearDown() override { fs::remove_all(folder); }

    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // session opens. It creates no folders, which is why SetUp makes them first.
    void write(const std::string& path, const std::string& text) { std::ofstream(folder / path) << text; }

    engine::RunOptions options(bool headless) const {
        engine::RunOptions o;
        o.headless = headless;
        o.assets = folder / "assets";
        o.dataDir = folder / "data";
        // Longer than the one-second countdown, and counted in game time, which stands still while
        // an advert is up.
        o.seconds = 2.0;
        return o;
    }

    /// Opens a session, shows a rewarded advert, and steps at most `frameLimit` frames towards --seconds.
    struct Outcome {
        bool reached = false;
        bool rewarded = false;
    };
    // Each call opens its own session, so the second run starts without the first one's advert or
    // clock.
    Outcome runWithAdvert(const engine::RunOptions& run, int frameLimit) {
        engine::GameSession session;
        int status = -1;
        EXPECT_EQ(session.open(run, status), std::nullopt);
        engine::AdService& ads = *session.world().services().ads;
        std::shared_ptr<engine::RewardedAd> ad;
        ads.loadRewardedAd("u", engine::AdRequest{},
                           [&](std::shared_ptr<engine::RewardedAd> loaded, std::optional<engine::AdError>) {
                               ad = loaded;
                           });
        // The load delay is zero, so one step brings the answer.
        session.step();
        Outcome outcome;
        if (!ad) {
            // The fatal ASSERT macros need a function returning void, so the failure is recorded
            // here and the function returns by hand.
            ADD_FAILURE() << "no advert loaded";
            return outcome;
        }
        ad->show([&](const engine::AdReward&) { outcome.rewarded = true; });
        // The frame limit is what ends a windowed run: its clock is held by the advert, so
        // reached() alone would keep the loop going for ever.
        for (int frame = 0; frame < frameLimit && !session.reached(run.seconds); ++frame) session.step();
        outcome.reached = session.reached(run.seconds);
        return outcome;
    }
};

TEST_F(HeadlessAdvertTest, HeadlessRunClosesTheAdvertItselfSoItReachesItsSeconds) {
    constexpr int plentyOfFrames = 1000;
    const Outcome headless = runWithAdvert(options(true), plentyOfFrames);
    EXPECT_TRUE(headless.reached);
    EXPECT_TRUE(headless.rewarded) << "closed at the end of the countdown, reward included";

    // A window's session leaves the closing to the player, as the settings say: game time waits for the click.
    const Outcome windowed = runWithAdvert(options(false), plentyOfFrames);
    // The reward comes with the close and not with the end of the countdown, so a run in which
    // nobody clicks gets neither the reward nor its seconds.
    EXPECT_FALSE(windowed.reached);
    EXPECT_FALSE(windowed.rewarded);
}

}  // namespace
}  // namespace enginetest
