// SimulatedAdServiceTest.cpp: the simulated adverts' events: their order and timing, re-entrant destroys, failures.
#include "engine/ads/SimulatedAdService.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/ads/AdOverlayLayout.hpp"

namespace engine {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

/// A short load delay and countdown in steps that floats add exactly, so each test knows which update answers.
AdSettings quickSettings() {
    // Fields not set here keep their defaults, and the tests lean on several: adverts fill, a
    // rewarded advert closes itself, and its reward is 10 coins.
    AdSettings settings;
    settings.loadDelaySeconds = 0.5;
    settings.rewardedShowSeconds = 1.0;
    settings.responseText = "response 7";
    settings.loadError = "no advert today";
    return settings;
}

// Two steps make up the 0.5 s load delay and four make up the 1 s countdown; the update counts in
// the tests follow from this.
constexpr double step = 0.25;

/// Writes every event it hears as a line, as the game's log would.
struct Heard {
    // Kept in order of arrival, so comparing the whole list checks the sequence as well as the
    // content.
    std::vector<std::string> lines;

    // The handlers keep a pointer to this object, so it must stay in place while events can still
    // arrive. Each is a plain assignment, so a test may replace one afterwards, and the
    // replacement then has to write its own line.
    void listen(BannerView& banner) {
        banner.onBannerAdLoaded = [this] { lines.push_back("banner loaded"); };
        banner.onBannerAdLoadFailed = [this](const AdError& e) { lines.push_back("banner failed: " + e.message); };
        banner.onAdPaid = [this](const AdValue& v) {
            lines.push_back("banner paid " + std::to_string(v.value) + " " + v.currencyCode);
        };
        banner.onAdImpressionRecorded = [this] { lines.push_back("banner impression"); };
    }
    void listen(RewardedAd& ad) {
        ad.onAdPaid = [this](const AdValue& v) {
            lines.push_back("rewarded paid " + std::to_string(v.value) + " " + v.currencyCode);
        };
        ad.onAdImpressionRecorded = [this] { lines.push_back("rewarded impression"); };
        ad.onAdFullScreenContentOpened = [this] { lines.push_back("opened"); };
        ad.onAdFullScreenContentClosed = [this] { lines.push_back("closed"); };
        ad.onAdFullScreenContentFailed = [this](const AdError& e) { lines.push_back("failed to open: " + e.message); };
    }
    // The reward is handed to show() and is not one of the advert's event fields, so listen()
    // cannot cover it. The cast to int prints 10, where std::to_string on a fractional type would
    // print 10.000000.
    std::function<void(const AdReward&)> rewardLine() {
        return [this](const AdReward& r) {
            lines.push_back("reward " + r.type + " " + std::to_string(static_cast<int>(r.amount)));
        };
    }
};

// Requests made on the service or on an advert only queue their events; update() moves time
// forward and delivers what has fallen due. The tests therefore make a call, check that nothing
// was heard yet, and then count updates.
struct SimulatedAdServiceTest : ::testing::Test {
    std::shared_ptr<SimulatedAdService> service = std::make_shared<SimulatedAdService>(quickSettings());
    Heard heard;

    void updates(int count) {
        for (int i = 0; i < count; ++i) service->update(step);
    }

    /// A rewarded advert, loaded and listened to; the load's own update is spent.
    std::shared_ptr<RewardedAd> loadedAd() {
        // The callback writes to this local by reference, which works only because updates(2)
        // delivers the answer before the function returns. A test that raises the load delay above
        // 0.5 s cannot use this helper.
        std::shared_ptr<RewardedAd> kept;
        service->loadRewardedAd("unit", AdRequest{}, [&](std::shared_ptr<RewardedAd> ad, std::optional<AdError>) {
            kept = std::move(ad);
        });
        updates(2);
        // Stays null when the load failed, so callers assert on the result before using it.
        if (kept) heard.listen(*kept);
        return kept;
    }
};

TEST_F(SimulatedAdServiceTest, BannerAnswersAfterTheLoadDelayWithLoadedThenImpressionThenPaid) {
    // settings() gives access to the service's own settings, so changes made after construction
    // still apply to later requests.
    service->settings().bannerPaysOnImpression = true;
    service->settings().paidValue = 4200;
    service->settings().currencyCode = "EUR";
    std::shared_ptr<BannerView> banner = service->createBanner("banner-unit", AdSize::Banner, AdPosition::Bottom);
    heard.listen(*banner);

    banner->loadAd(AdRequest{});
    EXPECT_THAT(heard.lines, IsEmpty()) << "nothing inside the call that asked";
    // There is no response to report until a load has succeeded.
    EXPECT_EQ(banner->responseInfo(), std::nullopt);
    updates(1);
    EXPECT_THAT(heard.lines, IsEmpty()) << "0.25 s of the 0.5 s delay";
    EXPECT_FALSE(service->overlay().bannerShown);

    updates(1);
    // All three events fall into the update that completes the delay, in this fixed order.
    EXPECT_THAT(heard.lines, ElementsAre("banner loaded", "banner impression", "banner paid 4200 EUR"));
    EXPECT_EQ(banner->responseInfo(), "response 7");
    EXPECT_TRUE(service->overlay().bannerShown);
    EXPECT_EQ(service->lastBannerAdUnitId(), "banner-unit");

    // Two more seconds pass, four times the delay, so a repeated answer would show.
    updates(8);
    EXPECT_EQ(heard.lines.size(), 3u) << "one load, one answer";
}

TEST_F(SimulatedAdServiceTest, BannerWithoutFillFailsWithTheSettingsErrorAndShowsNothing) {
    service->settings().bannerFills = false;
    std::shared_ptr<BannerView> banner = service->createBanner("u", AdSize::Banner, AdPosition::Bottom);
    heard.listen(*banner);
    banner->loadAd(AdRequest{});
    // A failure takes the same 0.5 s as a success.
    updates(2);
    EXPECT_THAT(heard.lines, ElementsAre("banner failed: no advert today"));
    EXPECT_EQ(banner->responseInfo(), std::nullopt);
    EXPECT_FALSE(service->overlay().bannerShown);
}

// The game removes a banner as soon as it has paid, from inside the paid event, and forgets its handle there.
TEST_F(SimulatedAdServiceTest, PaidHandlerMayDestroyAndDropItsOwnBanner) {
    service->settings().bannerPaysOnImpression = true;
    std::shared_ptr<BannerView> banner = service->createBanner("u", AdSize::Banner, AdPosition::Bottom);
    heard.listen(*banner);
    // Replaces the handler that listen() installed. It drops the test's handle while it is itself
    // running, so the service has to keep the banner, and this function inside it, alive until the
    // call returns; otherwise the last line would use freed captures.
    banner->onAdPaid = [&](const AdValue&) {
        heard.lines.push_back("paid, destroying");
        banner->destroy();
        banner.reset();
        heard.lines.push_back("still running");
    };
    // Taken while the banner still exists; a weak pointer sees it go without keeping it alive.
    std::weak_ptr<BannerView> watch = banner;
    banner->loadAd(AdRequest{});
    updates(2);
    EXPECT_THAT(heard.lines, ElementsAre("banner loaded", "banner impression", "paid, destroying", "still running"));
    EXPECT_TRUE(watch.expired()) << "freed once its last event was done";
    EXPECT_FALSE(service->overlay().bannerShown);
}

TEST_F(SimulatedAdServiceTest, DestroyTakesBackEverythingPendingAndLaterCallsDoNothing) {
    service->settings().bannerPaysOnImpression = true;
    std::shared_ptr<BannerView> banner = service->createBanner("u", AdSize::Banner, AdPosition::Bottom);
    heard.listen(*banner);
    // Destroyed by its loaded handler: the impression and paid events already queued behind it never come.
    banner->onBannerAdLoaded = [&] {
        heard.lines.push_back("banner loaded");
        banner->destroy();
    };
    banner->loadAd(AdRequest{});
    updates(2);
    EXPECT_THAT(heard.lines, ElementsAre("banner loaded"));

    std::shared_ptr<BannerView> other = service->createBanner("u", AdSize::Banner, AdPosition::Bottom);
    heard.listen(*other);
    other->loadAd(AdRequest{});
    // Destroying before the delay is over cancels the pending load, a second destroy is harmless,
    // and a load asked for afterwards is ignored.
    other->destroy();
    other->destroy();
    other->loadAd(AdRequest{});
    // One second, twice the delay, in which the second banner writes nothing: the list still holds
    // just the line from the first.
    updates(4);
    EXPECT_THAT(heard.lines, ElementsAre("banner loaded"));
    EXPECT_FALSE(service->overlay().bannerShown);
}

TEST_F(SimulatedAdServiceTest, RewardedLoadAnswersAfterTheDelayWithTheAdvertOrTheError) {
    struct Case {
        bool fills;
        bool expectAdvert;
        std::string expectError;
    };
    for (const Case& c : {Case{true, true, ""}, Case{false, false, "no advert today"}}) {
        SCOPED_TRACE(c.fills ? "fills" : "no fill");
        // Changed before the request, so that the new value applies to this round's load.
        service->settings().rewardedFills = c.fills;
        // Counts calls to show that a request is answered exactly once; the answer comes within
        // the same round, while these locals still exist.
        int answers = 0;
        std::shared_ptr<RewardedAd> answered;
        std::optional<AdError> error;
        service->loadRewardedAd("rewarded-unit", AdRequest{},
                                [&](std::shared_ptr<RewardedAd> ad, std::optional<AdError> e) {
                                    ++answers;
                                    answered = std::move(ad);
                                    error = std::move(e);
                                });
        EXPECT_EQ(answers, 0);
        updates(1);
        EXPECT_EQ(answers, 0);
        updates(1);
        ASSERT_EQ(answers, 1);
        // Exactly one of the two arrives: an advert without an error, or an error without an
        // advert.
        EXPECT_EQ(answered != nullptr, c.expectAdvert);
        EXPECT_EQ(error.has_value(), !c.expectAdvert);
        if (error) {
            EXPECT_EQ(error->message, c.expectError);
        }
        if (answered) {
            EXPECT_TRUE(answered->canShowAd());
            EXPECT_EQ(answered->responseInfo(), "response 7");
        }
        // The identifier is remembered for a failed load as well.
        EXPECT_EQ(service->lastRewardedAdUnitId(), "rewarded-unit");
    }
}

TEST_F(SimulatedAdServiceTest, ShownAdvertCoversTheScreenForItsCountdownThenRewardsBeforeClosing) {
    std::shared_ptr<RewardedAd> ad = loadedAd();
    ASSERT_TRUE(ad);
    ad->show(heard.rewardLine());
    EXPECT_THAT(heard.lines, IsEmpty()) << "nothing inside show()";
    // The advert counts as used from the call itself, before its opened event has been delivered.
    EXPECT_FALSE(ad->canShowAd()) << "an advert is shown once";
    EXPECT_TRUE(service->showingFullScreen());

    updates(1);
    EXPECT_THAT(heard.lines, ElementsAre("opened", "rewarded impression"));
    // No banner, the full screen taken, 1.0 - 0.25 = 0.75 s left, and no close offered. The first
    // update after show() already counts towards the countdown.
    EXPECT_EQ(service->overlay(), (AdOverlay{false, true, 0.75, false}));
    updates(2);
    EXPECT_TRUE(service->showingFullScreen()) << "0.75 s of the 1 s countdown";
    EXPECT_EQ(heard.lines.size(), 2u);

    // The fourth step brings the total to 1.0 s, and the reward and the close both arrive in this
    // update, reward first.
    updates(1);
    EXPECT_FALSE(service->showingFullScreen());
    EXPECT_THAT(heard.lines, ElementsAre("opened", "rewarded impression", "reward coins 10", "closed"));
    EXPECT_EQ(service->overlay(), AdOverlay{});
}

// The game finishes the level from the reward: it destroys the advert and forgets it inside the callback.
TEST_F(SimulatedAdServiceTest, RewardCallbackMayDestroyAndDropItsAdvert) {
    std::shared_ptr<RewardedAd> ad = loadedAd();
    ASSERT_TRUE(ad);
    // Shows at the end that the service lets go of the advert after its last event.
    std::weak_ptr<RewardedAd> watch = ad;
    ad->show([&](const AdReward& reward) {
        heard.lines.push_back("reward " + reward.type);
        ad->destroy();
        // The test's last handle goes while the callback is still running, so the service must
        // hold both the advert and the callback until it returns.
        ad.reset();
        heard.lines.push_back("still running");
    });
    updates(4);
    EXPECT_THAT(heard.lines, ElementsAre("opened", "rewarded impression", "reward coins", "still running", "closed"))
        << "the advert the reward destroyed still closes on screen, so the game hears its close";
    updates(2);
    EXPECT_EQ(heard.lines.size(), 5u) << "and then it says nothing more";
    EXPECT_TRUE(watch.expired());
    EXPECT_FALSE(service->showingFullScreen());
}

TEST_F(SimulatedAdServiceTest, PlayerClosingDecidesTheRewardByTheCountdown) {
    struct Case {
        const char* name;
        int updatesBeforeClose;
        std::vector<std::string> expected;
    };
    // Two updates are 0.5 s, short of the 1 s countdown, so closing forfeits the reward. Six are
    // 1.5 s, so the reward is due, yet it is delivered only with the close.
    const std::vector<Case> cases{
        {"closed during the countdown", 2, {"opened", "rewarded impression", "closed"}},
        {"closed after the countdown", 6, {"opened", "rewarded impression", "reward coins 10", "closed"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        service->settings().rewardedClosesItself = false;
        heard.lines.clear();
        // An advert can be shown once, so each case loads a new one.
        std::shared_ptr<RewardedAd> ad = loadedAd();
        ASSERT_TRUE(ad);
        ad->show(heard.rewardLine());
        updates(c.updatesBeforeClose);
        ASSERT_TRUE(service->showingFullScreen()) << "it waits for the player";
        // The case with two updates gives 0.5 and expects no offer; the one with six gives 1.5 and
        // expects it.
        EXPECT_EQ(service->overlay().closeOffered, c.updatesBeforeClose * step >= 1.0);

        service->closeFullScreen();
        // The screen is free at once, ahead of the closed event.
        EXPECT_FALSE(service->showingFullScreen());
        EXPECT_EQ(heard.lines.size(), 2u) << "the close is delivered by the next update";
        updates(1);
        EXPECT_EQ(heard.lines, c.expected);
    }
}

TEST_F(SimulatedAdServiceTest, ShowThatCannotOpenReportsWhyAndCoversNothing) {
    struct Case {
        const char* name;
        bool failsToOpen;
        bool showTwice;
        bool destroyFirst;
        std::vector<std::string> expected;
    };
    // The first failure carries the text from the settings, while the second show gets the
    // service's own message and leaves the first advert running. Showing a destroyed advert is
    // silent: neither an opened nor a failed event comes.
    const std::vector<Case> cases{
        {"settings say it fails", true, false, false, {"failed to open: cannot open now"}},
        {"shown a second time", false, true, false,
         {"opened", "rewarded impression", "failed to open: The advert has already been shown."}},
        {"destroyed before the show", false, false, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        service->settings().showFailsToOpen = c.failsToOpen;
        service->settings().showError = "cannot open now";
        service->settings().rewardedClosesItself = false;
        heard.lines.clear();
        std::shared_ptr<RewardedAd> ad = loadedAd();
        ASSERT_TRUE(ad);
        if (c.destroyFirst) ad->destroy();
        ad->show(heard.rewardLine());
        if (c.showTwice) ad->show(heard.rewardLine());
        // Holds for all three cases: an advert whose show failed is used up too.
        EXPECT_FALSE(ad->canShowAd());
        updates(1);
        EXPECT_EQ(heard.lines, c.expected);
        // The case shown twice is the only one in which an advert opens at all, so its flag
        // doubles as the expected value.
        EXPECT_EQ(service->showingFullScreen(), c.showTwice) << "only the first show of the two opened";
        // Takes effect without another update; for the advert destroyed beforehand it is a second
        // destroy with no effect.
        ad->destroy();
        EXPECT_FALSE(service->showingFullScreen()) << "a destroyed advert leaves the screen";
    }
}

TEST_F(SimulatedAdServiceTest, EventsQueuedByAHandlerWaitForALaterUpdate) {
    service->settings().loadDelaySeconds = 0.0;
    std::shared_ptr<BannerView> banner = service->createBanner("u", AdSize::Banner, AdPosition::Bottom);
    int loads = 0;
    banner->onBannerAdLoaded = [&] {
        ++loads;
        // The condition limits the handler to one further load; without it every delivery would
        // ask for another.
        if (loads == 1) banner->loadAd(AdRequest{});  // due at once, yet not in this update
    };
    bool initialized = false;
    service->initialize([&] { initialized = true; });
    banner->loadAd(AdRequest{});
    EXPECT_FALSE(initialized);
    // An update of no length still delivers what is already due. The load that the handler asks
    // for is due as well but must wait, since delivering it now could keep a single update going
    // without end.
    service->update(0.0);
    EXPECT_TRUE(initialized);
    EXPECT_EQ(loads, 1);
    service->update(0.0);
    EXPECT_EQ(loads, 2);
}

TEST_F(SimulatedAdServiceTest, EventsComeInTheOrderTheyFallDueWhateverTheOrderAsked) {
    std::vector<std::string> order;
    // Requested while the delay is still 0.5 s. The delay is fixed when the request is made, so
    // the change below does not hasten this answer.
    service->loadRewardedAd("u", AdRequest{}, [&](std::shared_ptr<RewardedAd>, std::optional<AdError>) {
        order.push_back("rewarded answer (asked first, due at 0.5)");
    });
    service->settings().loadDelaySeconds = 0.25;
    std::shared_ptr<BannerView> banner = service->createBanner("u", AdSize::Banner, AdPosition::Bottom);
    banner->onBannerAdLoaded = [&] { order.push_back("banner loaded (asked second, due at 0.25)"); };
    banner->loadAd(AdRequest{});
    // A single long step passes both due times, so the order heard comes from the due times and
    // not from separate updates.
    service->update(1.0);
    EXPECT_THAT(order, ElementsAre("banner loaded (asked second, due at 0.25)",
                                   "rewarded answer (asked first, due at 0.5)"));
}

TEST_F(SimulatedAdServiceTest, OverlayDrawsTheBannerStripAndTheFullScreenPanel) {
    const Vector2 screen{800.0f, 400.0f};
    const std::vector<DrawCommand> banner = AdOverlayLayout::commands(AdOverlay{true, false, 0.0, false}, screen);
    // A background rectangle and its label, in that order.
    ASSERT_EQ(banner.size(), 2u);
    EXPECT_EQ(banner[0].kind, DrawKind::Rect);
    EXPECT_EQ(banner[0].rect, (ScreenRect{{0.0f, 0.0f}, {800.0f, AdOverlayLayout::bannerHeight}}));
    EXPECT_EQ(banner[1].name, "Advertisement");

    std::vector<std::string> texts;
    // The 2.2 s left are rounded up to 3, so the number shown is never less than the time
    // remaining. Without a close on offer there is no Close text among the results.
    for (const DrawCommand& c : AdOverlayLayout::commands(AdOverlay{false, true, 2.2, false}, screen)) {
        if (c.kind == DrawKind::Text) texts.push_back(c.name);
    }
    EXPECT_THAT(texts, ElementsAre("Advertisement", "Reward in 3 s"));

    const std::vector<DrawCommand> offered = AdOverlayLayout::commands(AdOverlay{false, true, 0.0, true}, screen);
    ASSERT_FALSE(offered.empty());
    // The panel comes first, so everything after it is drawn on top.
    EXPECT_EQ(offered[0].rect, (ScreenRect{{0.0f, 0.0f}, screen})) << "the panel covers the whole screen";
    EXPECT_EQ(offered.back().name, "Close");
    // The drawn button has the very rectangle that closeButtonRect reports, so a click tested
    // against that function matches what the player sees.
    EXPECT_EQ(offered.back().rect, AdOverlayLayout::closeButtonRect(screen));
    // On this 800 by 400 screen the point lies halfway across and a quarter of the way along the
    // height.
    EXPECT_TRUE(AdOverlayLayout::closeButtonRect(screen).contains({400.0f, 100.0f}));
}

}  // namespace
}  // namespace engine
