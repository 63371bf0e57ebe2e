// AdsManagerTest.cpp: banner cadence, the rewarded skip and its reward, the singleton rule and every log line.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "Scripts/Scenes/AdsManager.hpp"
#include "Scripts/Scenes/LevelProgressionX.hpp"
#include "engine/ads/AdService.hpp"
#include "engine/ads/AdSettings.hpp"
#include "engine/core/Log.hpp"
#include "engine/prefs/PreferenceStore.hpp"
#include "tests/support/SceneFixture.hpp"

namespace sixrealms {
namespace {

using LP = LevelProgressionX;
using engine::LogLevel;

// --- a service the test scripts: every event waits in a queue until the next frame's update -------------------

class ScriptedAdService;

/// Delivers a handler the way the service promises: on the game thread, from update(), never to a destroyed
/// advert, and with the advert kept alive until the handler returns (the handler may destroy it).
template <class Fake, class Advert, class Handler, class... Args>
std::function<void()> delivery(std::shared_ptr<Fake> ad, Handler Advert::*handler, Args... args) {
    // The lambda owns a shared pointer, so a queued event keeps its advert alive. The handler is
    // read on delivery, not when the event is raised, so a handler assigned in between still runs
    // and an advert destroyed in between gets nothing.
    return [ad, handler, args...] {
        if (ad->destroyed) return;
        // Both fakes clear some of their handlers in destroy(). Calling the member directly would
        // let a handler that destroys its advert delete the std::function it is running in, so a
        // copy is called instead.
        const Handler copy = (*ad).*handler;
        if (copy) copy(args...);
    };
}

// Records what the manager does to a banner and lets a test raise events on it by hand. It has to
// be created through std::make_shared, because raise() calls shared_from_this().
class FakeBanner : public engine::BannerView, public std::enable_shared_from_this<FakeBanner> {
public:
    FakeBanner(std::deque<std::function<void()>>& queue, bool fills) : queue_(queue), fills_(fills) {}

    void loadAd(const engine::AdRequest&) override {
        ++loads;
        // A filling banner answers its own load, but only through the queue, so the loaded event
        // arrives in a later update and not inside loadAd().
        if (fills_) raise(&BannerView::onBannerAdLoaded);
    }
    void destroy() override {
        // The flag is what silences every event, since delivery() tests it first. Clearing the two
        // handlers below adds the harsher condition that a running handler can lose its own
        // member.
        destroyed = true;
        onBannerAdLoaded = nullptr;
        onAdPaid = nullptr;
    }
    std::optional<std::string> responseInfo() const override { return response; }

    template <class Handler, class... Args>
    void raise(Handler BannerView::*handler, Args... args) {
        // Arguments are copied into the queued call, so a test may pass temporaries such as an
        // AdValue. Events raised in one frame are delivered in the order they were raised.
        queue_.push_back(delivery(shared_from_this(), handler, args...));
    }

    int loads = 0;
    bool destroyed = false;
    std::optional<std::string> response = "banner response";

private:
    // A reference to the service's own queue, so events of all adverts share one order. The
    // service has to outlive any raise() on this banner.
    std::deque<std::function<void()>>& queue_;
    bool fills_;
};

// A rewarded advert under the test's control: show() only records the call, and the reward comes
// when the test calls raiseReward(). Like the banner, it needs shared ownership.
class FakeRewarded : public engine::RewardedAd, public std::enable_shared_from_this<FakeRewarded> {
public:
    explicit FakeRewarded(std::deque<std::function<void()>>& queue) : queue_(queue) {}

    // Nothing in this fake sets showing back to false, so each advert can be shown once. A second
    // ShowRewardedAd() on the same advert therefore has to be refused by the manager.
    bool canShowAd() const override { return !destroyed && !showing; }
    void show(std::function<void(const engine::AdReward&)> onReward) override {
        ++shows;
        showing = true;
        // The reward callback is kept, not called. That leaves a gap between showing and rewarding
        // in which a test can check that nothing has moved on yet.
        onReward_ = std::move(onReward);
    }
    void destroy() override {
        destroyed = true;
        onReward_ = nullptr;
        onAdFullScreenContentFailed = nullptr;
    }
    std::optional<std::string> responseInfo() const override { return response; }

    template <class Handler, class... Args>
    void raise(Handler RewardedAd::*handler, Args... args) {
        queue_.push_back(delivery(shared_from_this(), handler, args...));
    }
    // This does not use delivery(), because the reward callback is a private member filled by
    // show(), not a public handler of the engine type. The same rules are repeated by hand: shared
    // ownership, a check on delivery, and a call through a copy.
    void raiseReward(std::string type, double amount) {
        std::shared_ptr<FakeRewarded> self = shared_from_this();
        queue_.push_back([self, type, amount] {
            // Without a show() before it, or after a destroy(), the reward is dropped silently. A
            // test that forgets ShowRewardedAd() would see no reward at all.
            if (self->destroyed || !self->onReward_) return;
            // The reward handler is expected to release the advert, and destroy() then clears
            // onReward_ during the call. The copy keeps the running callback intact.
            const std::function<void(const engine::AdReward&)> copy = self->onReward_;
            copy(engine::AdReward{type, amount});
        });
    }

    int shows = 0;
    bool showing = false;
    bool destroyed = false;
    std::optional<std::string> response = "rewarded response";

private:
    std::deque<std::function<void()>>& queue_;
    std::function<void(const engine::AdReward&)> onReward_;
};

// Stands in for the engine's service: it records requests in public fields and holds back every
// callback until update(). Banners can answer themselves through bannersFill, while rewarded loads
// wait for the test to answer them.
class ScriptedAdService : public engine::AdService {
public:
    struct RewardedLoad {
        std::string adUnitId;
        RewardedLoadCallback callback;
    };

    void setRaiseAdEventsOnMainThread(bool value) override {
        mainThreadOption = value;
        // True only if no initialize() call came before the latest change of the option, which is
        // how a test proves the order of the two calls.
        optionSetBeforeInitialize = initializations == 0;
    }
    void initialize(std::function<void()> onComplete) override {
        ++initializations;
        queue.push_back(std::move(onComplete));
    }
    std::shared_ptr<engine::BannerView> createBanner(const std::string& adUnitId, engine::AdSize,
                                                     engine::AdPosition) override {
        bannerUnitIds.push_back(adUnitId);
        // The fill setting is copied into the banner when it is created, so a test has to set
        // bannersFill before the banner is requested.
        banners.push_back(std::make_shared<FakeBanner>(queue, bannersFill));
        return banners.back();
    }
    void loadRewardedAd(const std::string& adUnitId, const engine::AdRequest&,
                        RewardedLoadCallback callback) override {
        // No answer is queued here. Until the test calls answerRewardedLoad() or
        // fillRewardedLoad(), the load stays pending, which lets tests look at the state between
        // request and answer.
        rewardedLoads.push_back({adUnitId, std::move(callback)});
    }
    void update(double) override {
        std::deque<std::function<void()>> due;
        // Swapping first means a handler that raises or requests something adds to a fresh queue,
        // to be run in the next update. Running the live queue instead would let push_back
        // invalidate the iterators of the loop.
        due.swap(queue);
        for (const std::function<void()>& event : due) {
            // initialize() queues whatever it was given, so an empty completion callback is
            // skipped here; calling an empty std::function would throw.
            if (event) event();
        }
    }
    bool showingFullScreen() const override { return false; }

    /// Answers the latest load request.
    void answerRewardedLoad(std::shared_ptr<engine::RewardedAd> ad, std::optional<engine::AdError> error) {
        // At least one load must have been requested, as back() on an empty vector is undefined.
        // The callback is copied because running it may start another load, which can move the
        // vector's elements.
        RewardedLoadCallback callback = rewardedLoads.back().callback;
        queue.push_back([callback, ad, error] { callback(ad, error); });
    }
    // Returns the advert at once, but the manager receives it only with the next update, so
    // callers run a frame before they rely on it.
    std::shared_ptr<FakeRewarded> fillRewardedLoad() {
        auto ad = std::make_shared<FakeRewarded>(queue);
        answerRewardedLoad(ad, std::nullopt);
        return ad;
    }

    bool mainThreadOption = false;
    bool optionSetBeforeInitialize = false;
    int initializations = 0;
    // Off by default, so a log comparison contains no loaded line unless the test raised that
    // event itself.
    bool bannersFill = false;
    std::vector<std::shared_ptr<FakeBanner>> banners;
    std::vector<std::string> bannerUnitIds;
    std::vector<RewardedLoad> rewardedLoads;
    std::deque<std::function<void()>> queue;
};

// --- a world with the scripted service and level scenes -----------------------------------------------------

std::string managersObject(const std::string& adsFields) {
    // The argument is the text of a whole JSON object. With {"SceneCount": 3} the result is
    // {"name": "Managers", "components": {"AdsManager": {"SceneCount": 3}}}; the two closing
    // braces end the components and the object.
    return R"({"name": "Managers", "components": {"AdsManager": )" + adsFields + "}}";
}

std::string sceneJson(const std::string& name, const std::string& objects) {
    return R"({"scene": ")" + name + R"(", "objects": [)" + objects + "]}";
}

// One game world per instance, with the scripted service already installed. Tests that want
// another service, or none, replace the pointer after construction and before they load a scene.
class AdsWorld {
public:
    AdsWorld() {
        service = std::make_shared<ScriptedAdService>();
        fixture.world.services().ads = service;
    }

    /// The first scene holds the managers; the scenes added later hold none, as after the first load.
    ::testing::AssertionResult loadLevelWithManager(const std::string& name, const std::string& adsFields = "{}") {
        return fixture.loadScene(sceneJson(name, managersObject(adsFields)));
    }
    void addPlainScene(const std::string& name) { fixture.addScene(sceneJson(name, R"({"name": "Marker"})")); }

    // Dereferences the singleton without a check, so a scene with a manager has to be loaded
    // first.
    AdsManager& ads() { return *AdsManager::Instance; }

    /// What the interface does in a level scene: count the start, then ask for a banner a second later.
    void levelStart() {
        // The count goes up before the banner is requested, so the level being started counts too:
        // with SceneCount 1 the very first start brings a banner.
        ads().ActualSceneCount += 1;
        fixture.seconds(1.0);
        ads().ShowBannerAd();
        // One more frame lets events queued by the request, such as the loaded event of a filling
        // banner, reach the manager before the caller checks anything.
        fixture.frames(1);
    }

    void setFrontier(int level) {
        fixture.preferences().setInt(LP::currentLevelKey, level);
        // Saved to disk straight away, so that storedFrontier() can read it and the store is not
        // left dirty by the set-up. A failed save fails the test, but the assertion returns only
        // from this helper.
        ASSERT_TRUE(fixture.preferences().save());
    }
    int storedFrontier() const {
        // Opens a second store on the same file instead of asking the live one. A value that was
        // set but not saved is not seen, so the tests prove that progress reached the disk.
        const engine::PreferenceStore reopened(fixture.dataDirectory() / engine::PreferenceStore::fileName);
        return reopened.getInt(LP::currentLevelKey, LP::currentLevelDefault);
    }

    // Goes through request, answer and delivery in one call. On return the manager holds the
    // advert, provided the service in use is the scripted one.
    std::shared_ptr<FakeRewarded> loadRewarded() {
        ads().LoadRewardedAd();
        std::shared_ptr<FakeRewarded> ad = service->fillRewardedLoad();
        fixture.frames(1);
        return ad;
    }

    bool hasLine(const std::string& text, LogLevel level) const {
        for (const engine::LogCapture::Line& line : fixture.log.lines()) {
            // Both the whole text and the level must match, so a message logged at the wrong level
            // counts as absent.
            if (line.text == text && line.level == level) return true;
        }
        return false;
    }
    std::vector<std::string> lineTexts() const {
        std::vector<std::string> texts;
        for (const engine::LogCapture::Line& line : fixture.log.lines()) texts.push_back(line.text);
        return texts;
    }

    testsupport::SceneFixture fixture;
    std::shared_ptr<ScriptedAdService> service;
};

// --- start and the singleton rule ---------------------------------------------------------------------------

TEST(AdsManagerTest, StartLogsThenSetsTheGameThreadOptionBeforeInitialising) {
    AdsWorld w;
    ASSERT_TRUE(w.loadLevelWithManager("LevelForest_01_Scene"));
    w.fixture.frames(1);

    EXPECT_TRUE(w.hasLine("Start AdsManager", LogLevel::Info));
    EXPECT_TRUE(w.service->mainThreadOption);
    EXPECT_TRUE(w.service->optionSetBeforeInitialize);
    EXPECT_EQ(w.service->initializations, 1);
    EXPECT_EQ(w.fixture.log.count(LogLevel::Error), 0u);
}

// Every field in the second scene differs from the first manager's value (3 and 7, 2 and 5, 12 and
// 40, Desert and Cave), so a single value taken over from the copy would show up.
TEST(AdsManagerTest, SecondManagerKeepsTheFirstOnesCountersAndContext) {
    AdsWorld w;
    ASSERT_TRUE(w.loadLevelWithManager("LevelDesert_12_Scene", R"({"SceneCount": 3})"));
    w.fixture.frames(1);
    AdsManager* first = AdsManager::Instance.get();
    first->ActualSceneCount = 2;
    first->CurrentSceneLevel = 12;
    first->Region = Region::Desert;

    w.fixture.addScene(sceneJson(
        "LevelDesert_13_Scene",
        managersObject(R"({"SceneCount": 7, "ActualSceneCount": 5, "CurrentSceneLevel": 40, "Region": "Cave"})")));
    ASSERT_TRUE(w.fixture.load("LevelDesert_13_Scene"));
    w.fixture.frames(1);

    ASSERT_EQ(AdsManager::Instance.get(), first);
    EXPECT_EQ(first->SceneCount, 3);
    EXPECT_EQ(first->ActualSceneCount, 2);
    EXPECT_EQ(first->CurrentSceneLevel, 12);
    EXPECT_EQ(first->Region, Region::Desert);
    // Only the copy's component went: both objects are there, one manager among them, started once.
    EXPECT_EQ(w.fixture.world.findComponents<AdsManager>().size(), 1u);
    int managerObjects = 0;
    // Counts root objects by name, which separates removing the duplicate component from removing
    // its whole object.
    for (engine::GameObject* root : w.fixture.world.roots()) managerObjects += root->name() == "Managers" ? 1 : 0;
    EXPECT_EQ(managerObjects, 2);
    EXPECT_EQ(w.service->initializations, 1);
}

TEST(AdsManagerTest, WithoutAServiceEveryOperationDoesNothingAndOneErrorIsLogged) {
    AdsWorld w;
    w.fixture.world.services().ads = nullptr;
    ASSERT_TRUE(w.loadLevelWithManager("LevelForest_01_Scene"));
    w.fixture.frames(1);

    w.ads().ShowBannerAd();
    w.ads().LoadRewardedAd();
    // The second identical call is deliberate: together with the error count of one below, it
    // shows that the missing service is reported once and not per call.
    w.ads().LoadRewardedAd();
    w.ads().DestroyBannerAd();
    w.fixture.frames(1);

    EXPECT_TRUE(w.hasLine("Start AdsManager", LogLevel::Info));
    EXPECT_FALSE(w.ads().hasBanner());
    EXPECT_EQ(w.ads().RewardedAd, nullptr);
    EXPECT_EQ(w.fixture.log.count(LogLevel::Error), 1u);
    EXPECT_FALSE(w.fixture.log.contains("Loading"));
    // Clearing here makes sure the line checked next comes from ShowRewardedAd(), which logs its
    // own error in addition to the one for the missing service.
    w.fixture.log.clear();
    w.ads().ShowRewardedAd();
    EXPECT_TRUE(w.hasLine("Rewarded ad is not ready yet.", LogLevel::Error));
}

TEST(AdsManagerTest, AdUnitsComeFromTheSettingsFileAndABadFieldIsReportedThere) {
    // Each row holds the file text, the two expected unit ids and whether an error naming the file
    // is expected. In the second row the banner id is the number 7: it becomes an empty id and is
    // reported, while the valid rewarded id beside it is still used.
    const std::tuple<const char*, const char*, const char*, bool> cases[] = {
        {R"({"bannerAdUnitId": "unit/banner-7", "rewardedAdUnitId": "unit/rewarded-7"})", "unit/banner-7",
         "unit/rewarded-7", false},
        {R"({"bannerAdUnitId": 7, "rewardedAdUnitId": "unit/rewarded-8"})", "", "unit/rewarded-8", true},
    };
    for (const auto& [file, bannerUnit, rewardedUnit, reported] : cases) {
        AdsWorld w;
        w.fixture.addFile("settings/ads.json", file);
        ASSERT_TRUE(w.loadLevelWithManager("LevelForest_01_Scene"));
        w.fixture.frames(1);
        w.ads().ShowBannerAd();
        w.ads().LoadRewardedAd();

        // A banner is expected after one direct call with no level start counted, because the
        // default fields set no threshold to reach. Even the empty unit id is passed on to the
        // service.
        ASSERT_EQ(w.service->bannerUnitIds.size(), 1u) << file;
        EXPECT_EQ(w.service->bannerUnitIds[0], bannerUnit) << file;
        ASSERT_EQ(w.service->rewardedLoads.size(), 1u) << file;
        EXPECT_EQ(w.service->rewardedLoads[0].adUnitId, rewardedUnit) << file;
        EXPECT_EQ(w.fixture.log.contains("settings/ads.json", LogLevel::Error), reported) << file;
    }
}

// --- banners --------------------------------------------------------------------------------------------------

TEST(AdsManagerTest, BannersComeInEveryThirdLevelStartedAndGoWithEachSceneChange) {
    AdsWorld w;
    w.service->bannersFill = true;
    const char* scenes[] = {"LevelForest_01_Scene", "LevelForest_02_Scene"};
    w.addPlainScene(scenes[1]);
    // The transitions below come back to this scene on every second start, and its text holds a
    // manager each time. The singleton rule has to drop that copy, or the count would start again.
    ASSERT_TRUE(w.loadLevelWithManager(scenes[0], R"({"SceneCount": 3})"));

    std::vector<int> startsWithABanner;
    for (int start = 1; start <= 9; ++start) {
        // Comparing the size before and after tells whether this start made a banner. The count
        // runs 1, 2, 3, the banner loads and resets it to 0, and the same steps lead to starts 6
        // and 9.
        const std::size_t before = w.service->banners.size();
        w.levelStart();
        if (w.service->banners.size() > before) {
            startsWithABanner.push_back(start);
            EXPECT_EQ(w.ads().ActualSceneCount, 0) << start;
            EXPECT_FALSE(w.service->banners.back()->destroyed) << start;
        }
        // start % 2 picks the scene that is not active: start 1 goes to index 1, start 2 back to
        // index 0. The routine runs on the manager because that object survives the scene change.
        w.ads().startRoutine(LP::closingTransition(&w.fixture.world, nullptr, scenes[start % 2], std::nullopt));
        w.fixture.seconds(0.6);
        ASSERT_EQ(w.fixture.world.activeSceneName(), scenes[start % 2]);
        EXPECT_FALSE(w.ads().hasBanner()) << start;
    }
    EXPECT_EQ(startsWithABanner, (std::vector<int>{3, 6, 9}));
    for (const auto& banner : w.service->banners) EXPECT_TRUE(banner->destroyed);
}

// The whole log is compared, so the order counts and an extra line fails the test. The banner does
// not fill here, which keeps the loaded message out.
TEST(AdsManagerTest, BannerRequestLogsItsStepsAndLoadsOnce) {
    AdsWorld w;
    ASSERT_TRUE(w.loadLevelWithManager("LevelForest_01_Scene", R"({"SceneCount": 1})"));
    w.fixture.frames(1);
    w.fixture.log.clear();

    w.levelStart();

    ASSERT_EQ(w.service->banners.size(), 1u);
    EXPECT_EQ(w.service->banners[0]->loads, 1);
    EXPECT_EQ(w.lineTexts(), (std::vector<std::string>{"Creating banner view", "ListenToBannerAdEvents",
                                                       "Loading banner ad."}));
}

TEST(AdsManagerTest, PaidBannerGoesAtOnceAndWaitsSceneCountMoreStarts) {
    AdsWorld w;
    ASSERT_TRUE(w.loadLevelWithManager("LevelForest_01_Scene", R"({"SceneCount": 2})"));
    w.levelStart();
    w.levelStart();
    ASSERT_EQ(w.service->banners.size(), 1u);
    // The reference stays valid when later starts make the vector grow, because it refers to the
    // banner itself, which the service's shared pointer keeps alive.
    FakeBanner& banner = *w.service->banners[0];
    w.fixture.log.clear();

    banner.raise(&engine::BannerView::onBannerAdLoaded);
    banner.raise(&engine::BannerView::onAdImpressionRecorded);
    // Paid is raised last on purpose: its handler destroys the banner, and delivery() would drop
    // any event queued behind it.
    banner.raise(&engine::BannerView::onAdPaid, engine::AdValue{1500, "EUR"});
    w.fixture.frames(1);

    EXPECT_TRUE(banner.destroyed);
    EXPECT_FALSE(w.ads().hasBanner());
    EXPECT_EQ(w.lineTexts(),
              (std::vector<std::string>{"1. Banner view loaded an ad with response : banner response",
                                        "4. Banner view recorded an impression.", "3. Banner view paid 1500 EUR.",
                                        "Destroying banner view."}));

    // The loaded event set the count back to 0, so this start makes it 1, below SceneCount 2, and
    // no banner comes. The next start makes it 2 and brings the second one.
    w.levelStart();
    EXPECT_EQ(w.service->banners.size(), 1u);
    w.levelStart();
    EXPECT_EQ(w.service->banners.size(), 2u);
}

TEST(AdsManagerTest, FailedBannerStaysUntilTheNextStartReplacesIt) {
    AdsWorld w;
    ASSERT_TRUE(w.loadLevelWithManager("LevelForest_01_Scene", R"({"SceneCount": 1})"));
    w.levelStart();
    w.service->banners[0]->raise(&engine::BannerView::onBannerAdLoadFailed, engine::AdError{"No fill."});
    w.fixture.frames(1);

    EXPECT_TRUE(w.hasLine("2. Banner view failed to load an ad with error : No fill.", LogLevel::Error));
    // A failed load leaves the count as it is, unlike a loaded banner, which resets it. The next
    // start raises it to 2, still enough for SceneCount 1, so a new attempt follows directly.
    EXPECT_EQ(w.ads().ActualSceneCount, 1);
    EXPECT_TRUE(w.ads().hasBanner());

    w.fixture.log.clear();
    w.levelStart();
    ASSERT_EQ(w.service->banners.size(), 2u);
    EXPECT_TRUE(w.service->banners[0]->destroyed);
    EXPECT_FALSE(w.service->banners[1]->destroyed);
    ASSERT_GE(w.lineTexts().size(), 2u);
    // The old banner must be taken down before the new one is created, so that two banners are not
    // held at the same time.
    EXPECT_EQ(w.lineTexts()[0], "Destroying banner view.");
    EXPECT_EQ(w.lineTexts()[1], "Creating banner view");
}

struct EventLineCase {
    const char* label;
    // A function and not just a handler pointer, because some cases change the fake's response
    // before raising and the handlers take different arguments.
    std::function<void(FakeBanner&)> raise;
    std::string line;
    LogLevel level;
};

TEST(AdsManagerTest, EveryBannerEventLogsItsMessage) {
    using BV = engine::BannerView;
    const EventLineCase cases[] = {
        {"loaded", [](FakeBanner& b) { b.response = "resp-7"; b.raise(&BV::onBannerAdLoaded); },
         "1. Banner view loaded an ad with response : resp-7", LogLevel::Info},
        {"loaded without a response", [](FakeBanner& b) { b.response.reset(); b.raise(&BV::onBannerAdLoaded); },
         "1. Banner view loaded an ad with response : ", LogLevel::Info},
        {"failed without a text", [](FakeBanner& b) { b.raise(&BV::onBannerAdLoadFailed, engine::AdError{}); },
         "2. Banner view failed to load an ad with error : ", LogLevel::Error},
        {"paid", [](FakeBanner& b) {
             // The largest 64-bit value shows that the amount is logged in full, with no narrowing
             // or rounding on the way.
             b.raise(&BV::onAdPaid, engine::AdValue{std::numeric_limits<std::int64_t>::max(), "JPY"});
         }, "3. Banner view paid 9223372036854775807 JPY.", LogLevel::Info},
        {"impression", [](FakeBanner& b) { b.raise(&BV::onAdImpressionRecorded); },
         "4. Banner view recorded an impression.", LogLevel::Info},
        {"clicked", [](FakeBanner& b) { b.raise(&BV::onAdClicked); }, "5. Banner view was clicked.", LogLevel::Info},
        {"opened", [](FakeBanner& b) { b.raise(&BV::onAdFullScreenContentOpened); },
         "6. Banner view full screen content opened.", LogLevel::Info},
        {"closed", [](FakeBanner& b) { b.raise(&BV::onAdFullScreenContentClosed); },
         "7. Banner view full screen content closed.", LogLevel::Info},
    };
    AdsWorld w;
    ASSERT_TRUE(w.loadLevelWithManager("LevelForest_01_Scene"));
    for (const EventLineCase& c : cases) {
        // Each case gets a new banner in the same world. The paid case destroys its banner and
        // others alter the response, so a shared one would carry effects into the next case.
        w.ads().ShowBannerAd();
        w.fixture.log.clear();
        c.raise(*w.service->banners.back());
        w.fixture.frames(1);
        // Looks for the line instead of comparing the whole log, because the paid event also logs
        // that the banner is being destroyed.
        EXPECT_TRUE(w.hasLine(c.line, c.level)) << c.label << "; first line: "
                                                << (w.lineTexts().empty() ? "" : w.lineTexts()[0]);
    }
}

// --- rewarded adverts -------------------------------------------------------------------------------------------

struct RewardedAnswerCase {
    const char* label;
    bool withAdvert;
    // Independent of withAdvert, so the table can cover all four combinations, including an answer
    // with neither an advert nor an error.
    std::optional<engine::AdError> error;
    std::string line;
    LogLevel level;
};

TEST(AdsManagerTest, RewardedLoadKeepsOnlyAnAdvertThatCameWithoutAnError) {
    const RewardedAnswerCase cases[] = {
        {"loaded", true, std::nullopt, "Rewarded ad loaded with response : rewarded response", LogLevel::Info},
        {"error", false, engine::AdError{"No fill."}, "Rewarded ad failed to load an ad with error : No fill.",
         LogLevel::Error},
        {"nothing at all", false, std::nullopt, "Rewarded ad failed to load an ad with error : ", LogLevel::Error},
        {"advert with an error", true, engine::AdError{"Late."}, "Rewarded ad failed to load an ad with error : Late.",
         LogLevel::Error},
    };
    for (const RewardedAnswerCase& c : cases) {
        AdsWorld w;
        ASSERT_TRUE(w.loadLevelWithManager("LevelForest_01_Scene"));
        w.ads().LoadRewardedAd();
        EXPECT_TRUE(w.hasLine("Loading the Rewarded ad.", LogLevel::Info)) << c.label;
        ASSERT_EQ(w.service->rewardedLoads.size(), 1u) << c.label;

        auto advert = c.withAdvert ? std::make_shared<FakeRewarded>(w.service->queue) : nullptr;
        w.service->answerRewardedLoad(advert, c.error);
        w.fixture.frames(1);

        EXPECT_TRUE(w.hasLine(c.line, c.level)) << c.label;
        // An advert that arrives together with an error is not kept: the error decides. The answer
        // with neither counts as a failure with an empty text.
        const bool kept = c.withAdvert && !c.error;
        EXPECT_EQ(w.ads().RewardedAd != nullptr, kept) << c.label;
        EXPECT_EQ(w.ads().canShowRewardedAd(), kept) << c.label;
    }
}

TEST(AdsManagerTest, LoadingAgainReleasesTheHeldAdvertFirst) {
    AdsWorld w;
    ASSERT_TRUE(w.loadLevelWithManager("LevelForest_01_Scene"));
    std::shared_ptr<FakeRewarded> first = w.loadRewarded();
    ASSERT_EQ(w.ads().RewardedAd, first);

    w.ads().LoadRewardedAd();
    // No frame runs between the request and these checks, so the old advert has to be released
    // inside LoadRewardedAd() itself and not when the new answer arrives.
    EXPECT_TRUE(first->destroyed);
    EXPECT_EQ(w.ads().RewardedAd, nullptr);
    EXPECT_FALSE(w.ads().canShowRewardedAd());
    EXPECT_EQ(w.service->rewardedLoads.size(), 2u);
}

TEST(AdsManagerTest, EveryRewardedEventLogsItsMessage) {
    using RA = engine::RewardedAd;
    const std::pair<std::function<void(FakeRewarded&)>, std::string> cases[] = {
        {[](FakeRewarded& a) { a.raise(&RA::onAdPaid, engine::AdValue{20, "USD"}); }, "Rewarded ad paid 20 USD."},
        {[](FakeRewarded& a) { a.raise(&RA::onAdImpressionRecorded); }, "Rewarded ad recorded an impression."},
        {[](FakeRewarded& a) { a.raise(&RA::onAdClicked); }, "Rewarded ad was clicked."},
        {[](FakeRewarded& a) { a.raise(&RA::onAdFullScreenContentOpened); },
         "Rewarded ad full screen content opened."},
        {[](FakeRewarded& a) { a.raise(&RA::onAdFullScreenContentClosed); },
         "Rewarded ad full screen content closed. Swamp 7"},
    };
    AdsWorld w;
    ASSERT_TRUE(w.loadLevelWithManager("LevelSwamp_07_Scene"));
    // Region and level are set by hand because the closed message ends with them, here as "Swamp
    // 7".
    w.ads().Region = Region::Swamp;
    w.ads().CurrentSceneLevel = 7;
    std::shared_ptr<FakeRewarded> advert = w.loadRewarded();
    for (const auto& [raise, line] : cases) {
        w.fixture.log.clear();
        raise(*advert);
        w.fixture.frames(1);
        // The full log must be this one line. One advert serves all the cases, which works because
        // none of these events makes the manager release it.
        EXPECT_EQ(w.lineTexts(), std::vector<std::string>{line});
        EXPECT_EQ(w.fixture.log.count(LogLevel::Error), 0u) << line;
    }
    // Closed without a reward: the advert is still held.
    EXPECT_EQ(w.ads().RewardedAd, advert);
}

TEST(AdsManagerTest, AdvertThatFailsToOpenIsReplacedByANewLoadAtOnce) {
    AdsWorld w;
    ASSERT_TRUE(w.loadLevelWithManager("LevelForest_01_Scene"));
    std::shared_ptr<FakeRewarded> advert = w.loadRewarded();
    w.ads().ShowRewardedAd();
    w.fixture.log.clear();

    // The failure handler destroys the advert that is raising the event, and the fake clears that
    // very handler in destroy(). This is the case the copy in delivery() exists for.
    advert->raise(&engine::RewardedAd::onAdFullScreenContentFailed, engine::AdError{"Cannot present."});
    w.fixture.frames(1);

    EXPECT_EQ(w.lineTexts(),
              (std::vector<std::string>{"Rewarded ad failed to open full screen content with error : Cannot present.",
                                        "Loading the Rewarded ad."}));
    EXPECT_EQ(w.fixture.log.lines()[0].level, LogLevel::Error);
    EXPECT_TRUE(advert->destroyed);
    // The new load has been requested but not answered, so nothing is held yet although two loads
    // are on record.
    EXPECT_EQ(w.ads().RewardedAd, nullptr);
    EXPECT_EQ(w.service->rewardedLoads.size(), 2u);
}

TEST(AdsManagerTest, ShowNeedsAHeldAdvertTheServiceCanShowNow) {
    AdsWorld w;
    ASSERT_TRUE(w.loadLevelWithManager("LevelForest_01_Scene"));
    w.ads().ShowRewardedAd();
    EXPECT_TRUE(w.hasLine("Rewarded ad is not ready yet.", LogLevel::Error));

    std::shared_ptr<FakeRewarded> advert = w.loadRewarded();
    w.fixture.log.clear();
    w.ads().ShowRewardedAd();
    EXPECT_EQ(w.lineTexts(), std::vector<std::string>{"Showing Rewarded ad."});
    EXPECT_EQ(advert->shows, 1);

    // Still on screen: the service cannot show it a second time.
    w.fixture.log.clear();
    w.ads().ShowRewardedAd();
    EXPECT_TRUE(w.hasLine("Rewarded ad is not ready yet.", LogLevel::Error));
    EXPECT_EQ(advert->shows, 1);
}

struct RewardCase {
    Region region;
    // Counted within the region, while the two stored values count over the whole game. Cave 9,
    // for example, is level 159 overall.
    int sceneLevel;
    int storedBefore;
    int storedAfter;
    const char* nextScene;
};

TEST(AdsManagerTest, RewardFinishesTheLevelAndLoadsTheNextOneAtOnce) {
    // Forest 12 on frontier 12 stores 13. Swamp 50 is overall level 250 and the last of its
    // region, so it stores 251 and leads to the village. Forest 3 lies behind frontier 10, so only
    // the scene changes.
    const RewardCase cases[] = {
        {Region::Forest, 12, 12, 13, "LevelForest_13_Scene"},
        {Region::Swamp, 50, 250, 251, "VillageScene"},
        {Region::Forest, 3, 10, 10, "LevelForest_04_Scene"},  // finished before: nothing stored
    };
    for (const RewardCase& c : cases) {
        const std::string label = LP::levelSceneName(c.region, c.sceneLevel);
        AdsWorld w;
        w.addPlainScene(c.nextScene);
        // SceneCount 0 lets the banner come without a counted start, so each case also shows that
        // the scene change removes it.
        ASSERT_TRUE(w.loadLevelWithManager(label, R"({"SceneCount": 0})"));
        w.setFrontier(c.storedBefore);
        w.ads().Region = c.region;
        w.ads().CurrentSceneLevel = c.sceneLevel;
        w.ads().ShowBannerAd();
        std::shared_ptr<FakeRewarded> advert = w.loadRewarded();
        w.ads().ShowRewardedAd();
        w.fixture.log.clear();

        advert->raiseReward("coins", 10.0);
        // A single frame has to cover the reward, the saved progress and the scene change, as the
        // reward does not go through a timed transition.
        w.fixture.frames(1);

        EXPECT_EQ(w.fixture.world.activeSceneName(), c.nextScene) << label;
        EXPECT_EQ(w.storedFrontier(), c.storedAfter) << label;
        EXPECT_FALSE(w.fixture.preferences().dirty()) << label;
        EXPECT_TRUE(advert->destroyed) << label;
        EXPECT_EQ(w.ads().RewardedAd, nullptr) << label;
        EXPECT_TRUE(w.service->banners.back()->destroyed) << label;
        // Comparing the whole log also proves that no new rewarded load is started after the
        // reward, since that would add a loading line.
        EXPECT_EQ(w.lineTexts(), (std::vector<std::string>{"Rewarded ad rewarded the user. Type: coins, amount: 10.",
                                                           "Destroying banner view."}))
            << label;

        // The used advert was released: a second show has nothing to show.
        w.fixture.log.clear();
        w.ads().ShowRewardedAd();
        EXPECT_EQ(w.lineTexts(), std::vector<std::string>{"Rewarded ad is not ready yet."}) << label;
        EXPECT_EQ(advert->shows, 1) << label;
    }
}

TEST(AdsManagerTest, RewardIsLoggedWithItsShortestAmountAndPlaceholdersFilledOnce) {
    // 10.0 is written as 10 and -0.0 keeps its sign. The type "{1}" has to appear literally:
    // filling the placeholders in two passes would replace it with the amount, giving "Type: 0.1".
    const std::pair<engine::AdReward, std::string> cases[] = {
        {{"coins", 10.0}, "Rewarded ad rewarded the user. Type: coins, amount: 10."},
        {{"gems", 2.5}, "Rewarded ad rewarded the user. Type: gems, amount: 2.5."},
        {{"{1}", 0.1}, "Rewarded ad rewarded the user. Type: {1}, amount: 0.1."},
        {{"", 1e21}, "Rewarded ad rewarded the user. Type: , amount: 1e+21."},
        {{"skip", -0.0}, "Rewarded ad rewarded the user. Type: skip, amount: -0."},
    };
    for (const auto& [reward, line] : cases) {
        AdsWorld w;
        w.addPlainScene("LevelForest_02_Scene");
        ASSERT_TRUE(w.loadLevelWithManager("LevelForest_01_Scene"));
        // No frontier is stored beforehand, so the default applies, and finishing level 1 has to
        // write 2.
        w.ads().CurrentSceneLevel = 1;
        std::shared_ptr<FakeRewarded> advert = w.loadRewarded();
        w.ads().ShowRewardedAd();
        advert->raiseReward(reward.type, reward.amount);
        w.fixture.frames(1);
        EXPECT_TRUE(w.hasLine(line, LogLevel::Info)) << line;
        // Whatever the reward, the level counts as finished.
        EXPECT_EQ(w.storedFrontier(), 2) << line;
        EXPECT_EQ(w.fixture.world.activeSceneName(), "LevelForest_02_Scene") << line;
    }
}

// --- the skip of the unlock button and the banner removal of scene changes ----------------------------------

TEST(AdsManagerTest, SkipOnTheFrontierShowsTheAdvertAndStaysUntilTheReward) {
    AdsWorld w;
    w.addPlainScene("LevelCave_10_Scene");
    ASSERT_TRUE(w.loadLevelWithManager("LevelCave_09_Scene"));
    // Overall level 159 is Cave 9, the level being played, so the skip has to be earned with an
    // advert.
    w.setFrontier(159);
    w.ads().Region = Region::Cave;
    w.ads().CurrentSceneLevel = 9;
    std::shared_ptr<FakeRewarded> advert = w.loadRewarded();

    LP::skip(w.fixture.world);
    // A full second passes, not just one frame, to show that no delayed transition moves the game
    // on before the reward arrives.
    w.fixture.seconds(1.0);

    EXPECT_EQ(advert->shows, 1);
    EXPECT_TRUE(w.hasLine("Showing Rewarded ad.", LogLevel::Info));
    EXPECT_EQ(w.fixture.world.activeSceneName(), "LevelCave_09_Scene");
    EXPECT_EQ(w.storedFrontier(), 159);

    advert->raiseReward("coins", 1.0);
    w.fixture.frames(1);
    EXPECT_EQ(w.fixture.world.activeSceneName(), "LevelCave_10_Scene");
    EXPECT_EQ(w.storedFrontier(), 160);
}

TEST(AdsManagerTest, SkipOnAFinishedLevelMovesOnWithoutAnAdvertOrProgress) {
    AdsWorld w;
    w.addPlainScene("LevelCave_10_Scene");
    ASSERT_TRUE(w.loadLevelWithManager("LevelCave_09_Scene", R"({"SceneCount": 0})"));
    // Frontier 200 is beyond overall level 159, so Cave 9 is already finished. The advert loaded
    // below is ready to show, which makes the count of zero shows meaningful.
    w.setFrontier(200);
    w.ads().Region = Region::Cave;
    w.ads().CurrentSceneLevel = 9;
    w.ads().ShowBannerAd();
    std::shared_ptr<FakeRewarded> advert = w.loadRewarded();

    LP::skip(w.fixture.world);
    w.fixture.frames(1);

    EXPECT_EQ(w.fixture.world.activeSceneName(), "LevelCave_10_Scene");
    EXPECT_EQ(advert->shows, 0);
    EXPECT_TRUE(w.service->banners.back()->destroyed);
    EXPECT_EQ(w.storedFrontier(), 200);
    EXPECT_FALSE(w.fixture.preferences().dirty());
}

TEST(AdsManagerTest, GameEndTakesTheBannerDownBeforeItsWait) {
    AdsWorld w;
    w.addPlainScene("VillageScene");
    ASSERT_TRUE(w.loadLevelWithManager("LevelDungeon_50_Scene", R"({"SceneCount": 0})"));
    w.ads().ShowBannerAd();
    ASSERT_TRUE(w.ads().hasBanner());

    w.ads().startRoutine(LP::gameEnd(&w.fixture.world, LP::FinishedLevel{Region::Dungeon, 50}));
    // No frame has run since startRoutine(), so the banner must be removed in the part of the
    // routine before its first wait. The saved level below is checked under the same condition.
    EXPECT_FALSE(w.ads().hasBanner());
    EXPECT_TRUE(w.service->banners.back()->destroyed);
    // Dungeon 50 is overall level 300, so 301 is stored. No frontier was set first, which shows
    // that the value comes from the finished level and not from adding one to the stored one.
    EXPECT_EQ(w.storedFrontier(), 301);
}

// --- through the simulated service of this machine ---------------------------------------------------------------

/// The simulated service with a one-second load and a five-second advert that closes itself, reward included.
std::shared_ptr<engine::AdService> simulatedService(bool bannerPays) {
    engine::AdSettings settings;
    settings.loadDelaySeconds = 1.0;
    settings.rewardedShowSeconds = 5.0;
    // No player can close the advert in a test, so it has to end by itself for the reward to
    // arrive.
    settings.rewardedClosesItself = true;
    settings.bannerPaysOnImpression = bannerPays;
    return engine::makeSimulatedAdService(settings);
}

TEST(AdsManagerSimulatedTest, FrontierSkipPausesTheGameForTheAdvertThenFinishesTheLevel) {
    AdsWorld w;
    w.fixture.world.services().ads = simulatedService(false);
    w.addPlainScene("LevelForest_13_Scene");
    ASSERT_TRUE(w.loadLevelWithManager("LevelForest_12_Scene"));
    w.setFrontier(12);
    w.ads().CurrentSceneLevel = 12;
    w.ads().LoadRewardedAd();
    // Longer than the one-second load delay, so the advert is ready before the skip asks for it.
    w.fixture.seconds(1.5);
    ASSERT_TRUE(w.ads().canShowRewardedAd());

    LP::skip(w.fixture.world);
    const double gameTimeAtShow = w.fixture.world.clock().time();
    w.fixture.frames(30);
    // Exact equality of doubles is intended: a paused clock is not advanced at all, so even a tiny
    // step has to fail.
    EXPECT_EQ(w.fixture.world.clock().time(), gameTimeAtShow);
    EXPECT_EQ(w.fixture.world.activeSceneName(), "LevelForest_12_Scene");

    // Frames, not game seconds: the game clock stands still while the advert shows.
    w.fixture.frames(200);
    EXPECT_EQ(w.fixture.world.activeSceneName(), "LevelForest_13_Scene");
    EXPECT_EQ(w.storedFrontier(), 13);
    EXPECT_TRUE(w.hasLine("Rewarded ad rewarded the user. Type: coins, amount: 10.", LogLevel::Info));
    EXPECT_EQ(w.ads().RewardedAd, nullptr);
    // Checks that the pause was lifted; a game left paused after the advert would still pass the
    // checks on scene and progress.
    EXPECT_GT(w.fixture.world.clock().time(), gameTimeAtShow);
}

TEST(AdsManagerSimulatedTest, BannerThatPaysIsTakenDownInsideItsOwnEvent) {
    AdsWorld w;
    w.fixture.world.services().ads = simulatedService(true);
    ASSERT_TRUE(w.loadLevelWithManager("LevelForest_01_Scene", R"({"SceneCount": 1})"));
    w.levelStart();
    // Leaves time for the one-second load, the impression and the payment that follows from it.
    // The real path matters here, as the banner is destroyed while the service is still delivering
    // its event.
    w.fixture.seconds(3.0);

    EXPECT_FALSE(w.ads().hasBanner());
    // The load reset the count before the payment removed the banner, so the next banner needs a
    // new counted start.
    EXPECT_EQ(w.ads().ActualSceneCount, 0);
    EXPECT_TRUE(w.hasLine("3. Banner view paid 1000 USD.", LogLevel::Info));
    EXPECT_TRUE(w.hasLine("Destroying banner view.", LogLevel::Info));
    EXPECT_EQ(w.fixture.log.count(LogLevel::Error), 0u);
}

}  // namespace
}  // namespace sixrealms
