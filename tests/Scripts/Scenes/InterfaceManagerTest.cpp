// InterfaceManagerTest.cpp: the interface's labels, village message, finger hint, banner, unlock button and shortcuts.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Scripts/Scenes/AdsManager.hpp"
#include "Scripts/Scenes/InterfaceManager.hpp"
#include "Scripts/Scenes/LevelProgressionX.hpp"
#include "Scripts/Scenes/ResourcesManager.hpp"
#include "engine/ads/AdService.hpp"
#include "engine/assets/SpriteFolder.hpp"
#include "engine/localization/LocalizationService.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "engine/view/Animator.hpp"
#include "engine/view/DrawList.hpp"
#include "engine/view/UIElement.hpp"
#include "tests/support/SceneFixture.hpp"
#include "tests/support/PngBytes.hpp"

namespace sixrealms {
namespace {

using testsupport::pngHeaderBytes;

using LP = LevelProgressionX;

// Checks the level interface by loading small scenes written as JSON text, letting simulated time
// pass and reading labels, sprites, triggers and advert requests. The helpers build those scenes
// and fill the fixture with text tables, sprites and a fake advert service, which has to happen
// before a scene loads. The advertising manager is created ahead of the scene too, since the
// interface looks for it while starting. Frontier numbers are global level numbers, stored in the
// preferences before loading. Most waits stop just short of or just past a moment, to pin down
// when something happens.
void addSprites(testsupport::SceneFixture& fixture, const std::vector<std::string>& names) {
    const std::string folder =
        std::string(ResourcesManager::resourcesFolder) + std::string(ResourcesManager::spriteFolders()[0]);
    std::vector<std::string> files;
    for (const std::string& name : names) files.push_back(name + ".png");
    engine::Json index;
    index["sprites"] = files;
    // The index is written whole, so a second call drops the names of an earlier one from the
    // catalogue although their image files stay.
    fixture.addFile(engine::SpriteFolder::indexPath(folder), index.dump());
    for (const std::string& file : files) fixture.addFile(folder + "/" + file, pngHeaderBytes());
}

/// Error lines of the interface itself (a test's catalogue reports its absent folders on its own).
std::size_t interfaceErrors(const engine::LogCapture& log, std::string_view fragment = "InterfaceManager") {
    std::size_t count = 0;
    for (const engine::LogCapture::Line& line : log.lines()) {
        // A line has to name the interface and hold the fragment; with the default fragment both
        // conditions are the same, so the interface's errors are counted whatever they say.
        if (line.level == engine::LogLevel::Error && line.text.find("InterfaceManager") != std::string::npos &&
            line.text.find(fragment) != std::string::npos) {
            ++count;
        }
    }
    return count;
}

/// A rewarded advert whose readiness the test decides.
class FakeRewardedAd final : public engine::RewardedAd {
public:
    explicit FakeRewardedAd(bool canShow) : showable(canShow) {}
    bool showable;
    bool destroyed = false;
    int shows = 0;
    // Destruction outranks readiness: once destroyed, setting showable again does not bring the
    // advert back.
    bool canShowAd() const override { return showable && !destroyed; }
    // The reward callback is dropped, so showing this advert never finishes a level; a test sees
    // the show by its count.
    void show(std::function<void(const engine::AdReward&)> /*onUserEarnedReward*/) override { ++shows; }
    void destroy() override { destroyed = true; }
    std::optional<std::string> responseInfo() const override { return "fake"; }
};

// Held by shared pointer in the service's list, so a test can still look at a banner after the
// manager has let go of it.
class FakeBanner final : public engine::BannerView {
public:
    int loads = 0;
    bool destroyed = false;
    void loadAd(const engine::AdRequest& /*request*/) override { ++loads; }
    void destroy() override { destroyed = true; }
    std::optional<std::string> responseInfo() const override { return std::nullopt; }
};

/// Keeps every request; answers only when the test says so.
class FakeAdService final : public engine::AdService {
public:
    std::vector<std::shared_ptr<FakeBanner>> banners;
    // Unanswered and answered requests both stay here, so the size is the number of loads asked
    // for so far.
    std::vector<RewardedLoadCallback> rewardedLoads;

    void setRaiseAdEventsOnMainThread(bool /*value*/) override {}
    // The completion callback is never called, so nothing under test may depend on initialisation
    // being reported.
    void initialize(std::function<void()> /*onComplete*/) override {}
    std::shared_ptr<engine::BannerView> createBanner(const std::string& /*adUnitId*/, engine::AdSize /*size*/,
                                                     engine::AdPosition /*position*/) override {
        banners.push_back(std::make_shared<FakeBanner>());
        return banners.back();
    }
    void loadRewardedAd(const std::string& /*adUnitId*/, const engine::AdRequest& /*request*/,
                        RewardedLoadCallback callback) override {
        rewardedLoads.push_back(std::move(callback));
    }
    void update(double /*realSeconds*/) override {}
    bool showingFullScreen() const override { return false; }

    // Needs at least one request, since back() on an empty vector is undefined; tests assert the
    // size first or load a frontier level that asks for one. The advert is returned so that its
    // readiness can be changed after delivery.
    std::shared_ptr<FakeRewardedAd> answerLastLoad(bool showable) {
        auto ad = std::make_shared<FakeRewardedAd>(showable);
        rewardedLoads.back()(ad, std::nullopt);
        return ad;
    }
};

constexpr const char* mainTableEnglish =
    R"({"LEVEL": "LEVEL", "BACK": "Back", "VILLAGE_MESSAGE": "Tap a character", "CAVE": "Cave"})";
constexpr const char* mainTableFrench =
    R"({"LEVEL": "NIVEAU", "BACK": "Retour", "VILLAGE_MESSAGE": "Touche un personnage", "CAVE": "Grotte"})";

// The spelling is part of the sprite's name: the shipped game's test expects the same string, so
// it cannot be changed here alone.
constexpr const char* unlockedLook = "buttons_ad_avaiable";
constexpr const char* lockedLook = "buttons_ad_unavailable";
// Differs from both looks above, so finding it proves that the interface never changed the
// button's sprite.
constexpr const char* authoredUnlockLook = "authored_unlock";

// Yields a "Button" member without outer braces, to be placed among an object's components.
// click("RetryScene") gives one onClick call with target, component and operation, and leaves the
// argument key out. The strings go in unescaped, so they must not contain quotes or backslashes.
std::string click(const char* operation, const char* argument = nullptr) {
    std::string call = R"({"target": "@Interface", "component": "InterfaceManager", "operation": ")" +
                       std::string(operation) + "\"";
    if (argument) call += R"(, "argument": ")" + std::string(argument) + "\"";
    return R"("Button": {"onClick": [)" + call + "}]}";
}

/// Go-back button with its label, title button with its label, unlock button, retry button: the order the
/// interface relies on.
std::string levelInterface(const std::string& managerFields) {
    // managerFields is a complete JSON object as text, "{}" for the defaults. The first two
    // buttons each own a label as a child, the last two have none.
    return R"({"name": "Interface", "components": {"Animator": {}, "InterfaceManager": )" + managerFields +
           R"(}, "children": [
        {"name": "GoBack", "components": {"Image": {}, )" + click("LoadScene", "LevelsForestScene") + R"(},
         "children": [{"name": "Label", "components": {"Text": {"text": "authored back"}}}]},
        {"name": "TitleButton", "components": {"Image": {}, "Button": {}},
         "children": [{"name": "Title", "components": {"Text": {"text": "authored title"}}}]},
        {"name": "Unlock", "components": {"Image": {"sprite": ")" + authoredUnlockLook + R"("}, )" +
           click("ShowRewardedAd") + R"(}},
        {"name": "Retry", "components": {"Image": {}, )" + click("RetryScene") + R"(}}
    ]})";
}

// The interface text follows a comma, so it must not be empty or the JSON would not parse. The
// managers object stands first and brings the catalogue that the unlock looks come from.
std::string scene(const std::string& name, const std::string& interfaceObject) {
    return R"({"scene": ")" + name + R"(", "objects": [
        {"name": "Managers", "components": {"ResourcesManager": {}}}, )" +
           interfaceObject + "]}";
}

/// Texts in two languages, the unlock sprites, the scenes the buttons lead to, and the test's advert service.
void prepare(testsupport::SceneFixture& fixture, std::shared_ptr<FakeAdService> service) {
    // The pointer is taken by value, so a caller that passes a copy keeps its own handle on the
    // service and can inspect the requests.
    fixture.world.services().ads = std::move(service);
    fixture.addFile(engine::LocalizationService::tableFilePath("MainTable", "en"), mainTableEnglish);
    fixture.addFile(engine::LocalizationService::tableFilePath("MainTable", "fr"), mainTableFrench);
    addSprites(fixture, {lockedLook, unlockedLook});
    // Going back leads to the first scene; the second is the level after Forest 3, the one most
    // tests play. Both hold just a marker and no interface.
    for (const char* target : {"LevelsForestScene", "LevelForest_04_Scene"}) {
        fixture.addScene(R"({"scene": ")" + std::string(target) + R"(", "objects": [{"name": "Marker"}]})");
    }
}

/// As in the game: the manager comes from an earlier scene and survives into the level.
AdsManager& installAdsManager(testsupport::SceneFixture& fixture, Region region, int sceneCount = 100) {
    engine::GameObject& holder = fixture.world.createObject("Ads");
    AdsManager& ads = holder.addComponent<AdsManager>();
    // Adding the component must already make it the shared instance, because the interface reaches
    // the manager through that and not through this object.
    EXPECT_EQ(AdsManager::Instance.get(), &ads);
    ads.Region = region;
    // The tests that expect a banner pass 0 here instead of the default.
    ads.SceneCount = sceneCount;
    return ads;
}

// The service is declared before the fixture, so it is built first and destroyed last, and it
// outlives the world that uses it. Some tests ignore the shared fixture and build one per case.
class InterfaceManagerTest : public ::testing::Test {
protected:
    void SetUp() override { prepare(fixture, service); }

    // The qualified call is needed: this member hides the free function of the same name.
    AdsManager& installAdsManager(Region region, int sceneCount = 100) {
        return sixrealms::installAdsManager(fixture, region, sceneCount);
    }

    // Takes a global level number, counted through the regions: 3 is Forest 3, 51 is Desert 1, 153
    // is Cave 3. Call it before loading, since the interface judges the frontier as it starts.
    void setFrontier(int currentLevel) {
        fixture.preferences().setInt(LP::currentLevelKey, currentLevel);
        ASSERT_TRUE(fixture.preferences().save());
    }

    /// Loads and runs the first frame, in which every start runs.
    void loadLevel(const std::string& name, const std::string& managerFields = "{}") {
        // A failed assertion in a helper leaves the helper but not the test, so the calling test
        // goes on without the scene.
        ASSERT_TRUE(fixture.loadScene(scene(name, levelInterface(managerFields))));
        fixture.frames(1);
    }

    InterfaceManager& manager() { return fixture.component<InterfaceManager>("Interface"); }
    engine::Button& button(const char* path) { return fixture.component<engine::Button>(path); }
    // This refers to the live sprite name, so look it up again after a scene change instead of
    // keeping the reference.
    const std::string& look(const char* path) { return fixture.component<engine::Image>(path).sprite; }
    const std::string& text(const char* path) { return fixture.component<engine::Text>(path).text; }

    std::shared_ptr<FakeAdService> service = std::make_shared<FakeAdService>();
    testsupport::SceneFixture fixture;
};

// --- labels ---------------------------------------------------------------------------------------------------

struct LabelCase {
    const char* scene;
    // An empty key leaves the authored title alone and the title button pressable.
    const char* titleKey;
    // Null keeps the default locale, English.
    const char* locale;
    const char* title;
    const char* back;
    // False in the one case where a scene other than a level has its title localized.
    bool titlePressable;
    // Zero for scenes that are not levels.
    int sceneLevel;
};

TEST_F(InterfaceManagerTest, LabelsAreLocalizedAndALevelTitleCarriesTheSceneLevel) {
    // "09" in a scene name must come out as 9, while the zero in 10 has to stay. "LevelsCaveScene"
    // is a selection scene, so its localized title carries no number.
    const LabelCase cases[] = {
        {"LevelCave_09_Scene", "LEVEL", nullptr, "LEVEL 9", "Back", true, 9},
        {"LevelCave_10_Scene", "LEVEL", nullptr, "LEVEL 10", "Back", true, 10},
        {"LevelCave_09_Scene", "LEVEL", "fr", "NIVEAU 9", "Retour", true, 9},
        {"LevelsCaveScene", "CAVE", nullptr, "Cave", "Back", false, 0},
        {"LevelsCaveScene", "", nullptr, "authored title", "Back", true, 0},
    };
    for (const LabelCase& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + " title key \"" + c.titleKey + "\"");
        // A fresh fixture per case keeps the locale, the manager and the log of one case out of
        // the next; the zero-errors check at the end depends on that.
        testsupport::SceneFixture local;
        prepare(local, std::make_shared<FakeAdService>());
        if (c.locale) {
            // Chosen before the scene loads, so that the labels are filled from the French table
            // when the interface starts.
            ASSERT_TRUE(local.world.services().localization->setSelectedLocale(c.locale));
        }
        AdsManager& ads = sixrealms::installAdsManager(local, Region::Cave);
        // A leftover that no case expects, so the value read after loading must have been written
        // by the interface, zero included.
        ads.CurrentSceneLevel = 33;
        const std::string fields =
            R"({"GoBackString": "BACK", "TitleString": ")" + std::string(c.titleKey) + R"("})";

        ASSERT_TRUE(local.loadScene(scene(c.scene, levelInterface(fields))));
        EXPECT_EQ(ads.CurrentSceneLevel, c.sceneLevel) << "read when the interface is created";
        // The level number is there on creation, but the labels are filled in at start, which
        // needs this frame.
        local.frames(1);

        EXPECT_EQ(local.component<engine::Text>("Interface/TitleButton/Title").text, c.title);
        EXPECT_EQ(local.component<engine::Text>("Interface/GoBack/Label").text, c.back);
        EXPECT_EQ(local.component<engine::Button>("Interface/TitleButton").interactable, c.titlePressable);
        EXPECT_EQ(interfaceErrors(local.log), 0u);
    }
}

TEST_F(InterfaceManagerTest, VillageMessageShowsAfterOneSecondOnTheOnlyLabel) {
    AdsManager& ads = installAdsManager(Region::Desert);
    // A leftover from a level; the village has to reset it to 0.
    ads.CurrentSceneLevel = 12;
    ASSERT_TRUE(fixture.loadScene(scene("VillageScene", R"({"name": "Interface", "components": {
        "InterfaceManager": {"GoBackString": "BACK", "TitleString": "LEVEL"}},
        "children": [{"name": "Message", "components": {"Text": {"text": ""}}}]})")));
    EXPECT_EQ(ads.CurrentSceneLevel, 0);
    // With no buttons in the scene the single text is taken as the message, so neither other label
    // may claim it.
    EXPECT_EQ(manager().messageString.get(), &fixture.component<engine::Text>("Interface/Message"));
    EXPECT_EQ(manager().goBackText(), nullptr);
    EXPECT_EQ(manager().titleText(), nullptr);

    // The two waits end at 0.9 s and 1.1 s, either side of the one-second delay.
    fixture.seconds(0.9);
    EXPECT_EQ(text("Interface/Message"), "");
    fixture.seconds(0.2);
    EXPECT_EQ(text("Interface/Message"), "Tap a character");
    // The keys have no labels to go on; that is worth one line each, not a crash.
    EXPECT_TRUE(fixture.log.contains("no go-back label", engine::LogLevel::Error));
    EXPECT_TRUE(fixture.log.contains("no title label", engine::LogLevel::Error));
}

// --- finger hint and banner -----------------------------------------------------------------------------------

TEST_F(InterfaceManagerTest, FingerHintFiresAtTwoFiveAndSixSeconds) {
    loadLevel("LevelForest_03_Scene", R"({"IsFingerActive": true})");
    engine::Animator& animator = fixture.component<engine::Animator>("Interface");
    // The pairs close in on 2, 5 and 6 seconds from both sides; the last one, at 20 s, shows that
    // no fourth hint follows.
    const std::pair<double, int> checkpoints[] = {{1.9, 0}, {2.2, 1}, {4.9, 1}, {5.2, 2},
                                                  {5.9, 2}, {6.2, 3}, {20.0, 3}};
    double now = fixture.world.clock().time();
    for (const auto& [at, fired] : checkpoints) {
        fixture.seconds(at - now);
        // Time advances in whole frames, so the clock is read again instead of adding up the
        // requested waits; otherwise the rounding would pile up.
        now = fixture.world.clock().time();
        EXPECT_EQ(animator.triggerCount(InterfaceManager::fingerTrigger), fired) << "at " << at << " s";
    }
}

/// What the player sees of the hint: the finger shows only while a hint plays, sliding right across the pad from
/// its authored place, and is back there, hidden, once the last one is over.
TEST_F(InterfaceManagerTest, FingerHintShowsTheFingerSlidingAcrossThePadOnEachHint) {
    fixture.world.setScreenSize({1000.0f, 500.0f});
    ASSERT_TRUE(fixture.loadScene(R"({"scene": "LevelForest_01_Scene", "objects": [
        {"name": "Interface", "components": {"Animator": {}, "InterfaceManager": {"IsFingerActive": true}},
         "children": [{"name": "Finger", "components": {
            "UIElement": {"anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "offsetMin": [-50, -50], "offsetMax": [50, 50]},
            "Image": {"sprite": "finger", "enabled": false}}}]}]})"));
    // Looks at what is drawn and not at component state: a hidden finger gives no draw command and
    // so an empty result. The match is on the sprite name, in lower case, unlike the object's
    // name.
    auto fingerLeft = [this]() -> std::optional<float> {
        for (const engine::DrawCommand& command : engine::DrawList::build(fixture.world).commands) {
            if (command.name == "finger") return command.rect.min.x;
        }
        return std::nullopt;
    };
    struct Checkpoint {
        double at;
        std::optional<float> left;
    };
    // The anchor is at half of 1000 pixels and the left offset is -50, which gives 450.
    const float rest = 450.0f;
    const float halfway = rest + InterfaceManager::fingerSweepPixels.x / 2.0f;
    // A hint lasts one second: the one at 2 s is half-way at 2.5 s and gone by 3.1 s. Those at 5 s
    // and 6 s follow directly on each other, so the next hidden moment tested is 7.1 s.
    const Checkpoint checkpoints[] = {
        {1.9, std::nullopt}, {2.5, halfway}, {3.1, std::nullopt}, {4.9, std::nullopt},
        {5.5, halfway},      {6.5, halfway}, {7.1, std::nullopt},
    };
    double now = fixture.world.clock().time();
    for (const Checkpoint& c : checkpoints) {
        fixture.seconds(c.at - now);
        now = fixture.world.clock().time();
        const std::optional<float> left = fingerLeft();
        // Has to be an assertion that stops the test, because the lines below dereference the
        // value.
        ASSERT_EQ(left.has_value(), c.left.has_value()) << "at " << c.at << " s";
        if (c.left) {
            // The finger moves about 8 pixels a frame, so 12 pixels allow for a sample one frame
            // off.
            EXPECT_NEAR(*left, *c.left, 12.0f) << "at " << c.at << " s";
        }
    }
    const engine::ScreenRect restRect = fixture.component<engine::UIElement>("Interface/Finger").screenRect();
    EXPECT_EQ(restRect.min.x, rest) << "back at its authored place";
    EXPECT_EQ(interfaceErrors(fixture.log), 0u);
}

/// What the player sees of a hint: the finger, turned to point the hint's way, slides that way through the middle
/// of the authored sweep, stays whole on the screen, and is back at rest, upright and hidden, once it is over.
TEST_F(InterfaceManagerTest, AHintTurnsTheFingerToPointTheWayItSlides) {
    struct Case {
        const char* name;
        engine::Vector2 screen;
        engine::Vector2 direction;
        // In degrees, growing anticlockwise from a finger that points up: left is 90, right is
        // -90.
        float turn;
        /// The finger's centre half-way through the slide.
        engine::Vector2 middle;
    };
    // The level interface's finger: anchored at 22 % of the height, 96 pixels square, 120 pixels left of the
    // anchor, so the authored slide to the right passes the anchor half-way.
    const Case cases[] = {
        {"up", {1920, 1080}, {0, 1}, 0.0f, {960, 237.6f}},
        {"left", {1920, 1080}, {-1, 0}, 90.0f, {960, 237.6f}},
        {"down", {1920, 1080}, {0, -1}, 180.0f, {960, 237.6f}},
        {"right", {1920, 1080}, {1, 0}, -90.0f, {960, 237.6f}},
        // 640 pixels high, a slide down from the middle would leave the screen: it is lifted to stay on it.
        {"down on a low screen", {1280, 640}, {0, -1}, 180.0f, {640, 168.0f}},
        {"up on a low screen", {1280, 640}, {0, 1}, 0.0f, {640, 168.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::SceneFixture f;
        f.world.setScreenSize(c.screen);
        ASSERT_TRUE(f.loadScene(R"({"scene": "LevelForest_01_Scene", "objects": [
            {"name": "Interface", "components": {"InterfaceManager": {}}, "children": [{"name": "Finger",
             "components": {"UIElement": {"anchorMin": [0.5, 0.22], "anchorMax": [0.5, 0.22],
                                          "offsetMin": [-168, -48], "offsetMax": [-72, 48]},
                            "Image": {"sprite": "finger", "enabled": false}}}]}]})"));
        // The interface has to have started before a hint can be asked for.
        f.frames(1);
        // Called directly, without IsFingerActive and with no Animator in the scene; the error
        // check at the end confirms that neither is needed for the slide.
        ASSERT_TRUE(InterfaceManager::showHint(f.world, c.direction));
        struct Seen {
            engine::ScreenRect rect;
            float rotation;
        };
        std::vector<Seen> seen;
        // Forty frames outlast the one-second slide of about thirty, so the finger is at rest
        // again when the loop ends. Each picture is taken before the frame advances, so the first
        // shows the state right after the request.
        for (int frame = 0; frame < 40; ++frame) {
            for (const engine::DrawCommand& command : engine::DrawList::build(f.world).commands) {
                if (command.name == "finger") seen.push_back({command.rect, command.rotation});
            }
            f.frames(1);
        }
        // One second at 30 frames a second, with one frame of leeway either way.
        ASSERT_GE(seen.size(), 29u);
        ASSERT_LE(seen.size(), 31u);
        const auto centre = [](const engine::ScreenRect& r) { return (r.min + r.max) * 0.5f; };
        for (const Seen& s : seen) {
            EXPECT_EQ(s.rotation, c.turn);
            EXPECT_GE(s.rect.min.x, 0.0f);
            // The tight case is the slide down on the low screen: its centre runs from 288 towards
            // 48, and with a half height of 48 the lower edge can come right down to 0.
            EXPECT_GE(s.rect.min.y, 0.0f);
            EXPECT_LE(s.rect.max.x, c.screen.x);
            EXPECT_LE(s.rect.max.y, c.screen.y);
        }
        for (std::size_t i = 1; i < seen.size(); ++i) {
            const engine::Vector2 step = centre(seen[i].rect) - centre(seen[i - 1].rect);
            // The dot product with the direction is the progress along it, which must be positive
            // at every step, so the finger never pauses or turns back.
            EXPECT_GT(step.x * c.direction.x + step.y * c.direction.y, 0.0f) << "frame " << i;
            // The cross product is the sideways drift; it must be exactly zero because the other
            // coordinate does not change during the slide.
            EXPECT_EQ(step.x * c.direction.y - step.y * c.direction.x, 0.0f) << "frame " << i;
        }
        const engine::Vector2 half = centre(seen[seen.size() / 2].rect);
        EXPECT_NEAR(half.x, c.middle.x, 10.0f);
        // 22 % of 1080 is 237.6. On 640 pixels it would be 140.8, but half the slide (120) plus
        // half the finger (48) needs 168, so the middle is raised to that.
        EXPECT_NEAR(half.y, c.middle.y, 10.0f);
        const engine::Vector2 travel = centre(seen.back().rect) - centre(seen.front().rect);
        // The full slide is 240 pixels, twice the 120 from rest to anchor. Thirty pictures have 29
        // gaps of 8 pixels between them, hence 232.
        EXPECT_NEAR(travel.x * c.direction.x + travel.y * c.direction.y, 232.0f, 10.0f);
        const engine::Image& finger = f.component<engine::Image>("Interface/Finger");
        EXPECT_FALSE(finger.enabled());
        EXPECT_EQ(finger.rotation, 0.0f);
        const engine::ScreenRect rest = f.component<engine::UIElement>("Interface/Finger").screenRect();
        // The offsets -168 and -72 put the resting centre 120 pixels left of the anchor. This
        // check matters most for the vertical slides, which do not start there.
        EXPECT_NEAR(centre(rest).x, c.screen.x / 2.0f - 120.0f, 0.01f);
        EXPECT_EQ(interfaceErrors(f.log), 0u);
    }
}

TEST_F(InterfaceManagerTest, FingerHintStaysOffUnlessAsked) {
    loadLevel("LevelForest_03_Scene");
    // Seven seconds go past the last of the three hint times.
    fixture.seconds(7.0);
    EXPECT_EQ(fixture.component<engine::Animator>("Interface").triggerCount(InterfaceManager::fingerTrigger), 0);
}

TEST_F(InterfaceManagerTest, LevelScenesCountTheStartAndAskForTheBannerOneSecondLater) {
    // The second name also begins with "Level" but is a selection scene, so the prefix alone must
    // not count as a level.
    const std::pair<const char*, bool> cases[] = {
        {"LevelForest_03_Scene", true}, {"LevelsForestScene", false}, {"VillageScene", false}};
    for (const auto& [sceneName, isLevel] : cases) {
        SCOPED_TRACE(sceneName);
        testsupport::SceneFixture local;
        auto ads = std::make_shared<FakeAdService>();
        prepare(local, ads);
        AdsManager& manager = sixrealms::installAdsManager(local, Region::Forest, 0);
        // Starting from 4 tells an increment apart from a value that is simply set.
        manager.ActualSceneCount = 4;
        ASSERT_TRUE(local.loadScene(scene(sceneName, levelInterface("{}"))));
        local.frames(1);
        EXPECT_EQ(manager.ActualSceneCount, isLevel ? 5 : 4);

        // Together with the frame above, this still ends before the one-second mark; the next wait
        // passes it.
        local.seconds(0.9);
        EXPECT_TRUE(ads->banners.empty());
        local.seconds(0.2);
        EXPECT_EQ(ads->banners.size(), isLevel ? 1u : 0u);
    }
}

TEST_F(InterfaceManagerTest, WithoutAnAdvertisingManagerTheLevelStillRunsAndTheUnlockButtonIsLeftAlone) {
    // The level is on the frontier, so the missing manager is what keeps the unlock button
    // untouched here, not the player's progress.
    setFrontier(3);
    loadLevel("LevelForest_03_Scene", R"({"TitleString": "LEVEL"})");
    // Long enough for the banner's one-second delay and the first five-second advert check to have
    // come and gone.
    fixture.seconds(6.0);

    EXPECT_EQ(text("Interface/TitleButton/Title"), "LEVEL 3");
    EXPECT_TRUE(service->banners.empty());
    EXPECT_TRUE(service->rewardedLoads.empty());
    EXPECT_EQ(manager().unlockAd(), nullptr);
    EXPECT_EQ(look("Interface/Unlock"), authoredUnlockLook);
    EXPECT_TRUE(button("Interface/Unlock").interactable);

    // Raises the click itself; the half-second closing delay still applies, so the wait below is
    // 0.6 s.
    button("Interface/GoBack").onClick.raise();
    fixture.seconds(0.6);
    EXPECT_EQ(fixture.world.activeSceneName(), "LevelsForestScene");
}

// --- the unlock button ----------------------------------------------------------------------------------------

TEST_F(InterfaceManagerTest, BehindTheFrontierTheUnlockButtonIsNotTouched) {
    installAdsManager(Region::Forest);
    // Global level 10 is ahead of Forest 3, so this level counts as finished.
    setFrontier(10);
    loadLevel("LevelForest_03_Scene");
    // Covers two of the five-second checks, either of which could have asked for an advert.
    fixture.seconds(11.0);

    EXPECT_EQ(manager().unlockAd(), nullptr);
    EXPECT_EQ(look("Interface/Unlock"), authoredUnlockLook);
    EXPECT_TRUE(button("Interface/Unlock").interactable);
    EXPECT_TRUE(service->rewardedLoads.empty());
}

TEST_F(InterfaceManagerTest, FrontierComparesWithTheRegionOfTheLevelPlayed) {
    // Cave level 3 is global level 153; frontier 3 would be Forest level 3.
    installAdsManager(Region::Cave);
    setFrontier(153);
    loadLevel("LevelCave_03_Scene");
    EXPECT_EQ(manager().unlockAd(), &button("Interface/Unlock"));
    EXPECT_EQ(look("Interface/Unlock"), lockedLook);
}

/// A fresh launch straight into the first Desert level: the advertising manager still holds its first region (the
/// Forest), and the level's character, which copies its region into it, starts after the interface. The
/// frontier is still found from the level's own name, and the button becomes available once an advert is ready.
TEST_F(InterfaceManagerTest, OnAFreshLaunchADesertLevelOnTheFrontierOffersTheUnlockButton) {
    AdsManager& ads = installAdsManager(Region::Forest);
    // The Forest takes global levels 1 to 50, so 51 is Desert 1. Judged by the manager's Forest
    // region, this scene would be global level 1 and miss the frontier.
    setFrontier(51);
    ASSERT_TRUE(fixture.loadScene(R"({"scene": "LevelDesert_01_Scene", "objects": [
        {"name": "Managers", "components": {"ResourcesManager": {}}}, )" +
                                  levelInterface("{}") + R"(,
        {"name": "Sheriff", "components": {"CharacterController": {"Region": "Desert", "Character": "sheriff"},
                                            "BoxCollider": {"isTrigger": true}}}]})"));
    fixture.frames(1);
    // By now the region is right, but the interface had already decided, so the next assertion
    // shows that it did not rely on the manager's region.
    EXPECT_EQ(ads.Region, Region::Desert) << "the character has started too";
    ASSERT_EQ(manager().unlockAd(), &button("Interface/Unlock"));
    EXPECT_EQ(look("Interface/Unlock"), lockedLook);
    EXPECT_FALSE(button("Interface/Unlock").interactable);
    ASSERT_EQ(service->rewardedLoads.size(), 1u);

    service->answerLastLoad(true);
    // Delivering the advert does not open the button by itself; the next five-second check does,
    // hence the wait just over that.
    fixture.seconds(5.1);
    EXPECT_TRUE(button("Interface/Unlock").interactable);
    EXPECT_EQ(look("Interface/Unlock"), unlockedLook);
}

TEST_F(InterfaceManagerTest, AnUnlockLookTheCatalogueLacksShowsNoneInsteadOfTheAuthoredLook) {
    addSprites(fixture, {unlockedLook});  // the catalogue lacks the locked look
    installAdsManager(Region::Forest);
    setFrontier(3);
    loadLevel("LevelForest_03_Scene");

    // The authored look would pass for a button ready to press; with its sprite missing it shows nothing.
    EXPECT_EQ(look("Interface/Unlock"), "");
    EXPECT_FALSE(button("Interface/Unlock").interactable);
    EXPECT_TRUE(fixture.log.contains("finds no sprite \"buttons_ad_unavailable\" in the catalogue; the unlock "
                                     "button shows none",
                                     engine::LogLevel::Error));

    service->answerLastLoad(true);
    fixture.seconds(5.1);
    // The missing locked look does no lasting harm: the sprite comes back as soon as a look the
    // catalogue has is due.
    EXPECT_EQ(look("Interface/Unlock"), unlockedLook);
}

TEST_F(InterfaceManagerTest, OnTheFrontierTheButtonWaitsForAnAdvertThatCanBeShown) {
    installAdsManager(Region::Forest);
    setFrontier(3);
    loadLevel("LevelForest_03_Scene");

    EXPECT_EQ(manager().unlockAd(), &button("Interface/Unlock"));
    EXPECT_EQ(look("Interface/Unlock"), lockedLook);
    EXPECT_FALSE(button("Interface/Unlock").interactable);
    // The load is requested in the very first frame, not at the first check.
    ASSERT_EQ(service->rewardedLoads.size(), 1u);

    // Loaded but not yet showable: the next check leaves the button as it was.
    std::shared_ptr<FakeRewardedAd> ad = service->answerLastLoad(false);
    fixture.seconds(5.1);
    EXPECT_FALSE(button("Interface/Unlock").interactable);

    // The same advert turns ready without a new load; the check at 10 s asks it again and finds it
    // showable.
    ad->showable = true;
    fixture.seconds(5.0);
    EXPECT_TRUE(button("Interface/Unlock").interactable);
    EXPECT_EQ(look("Interface/Unlock"), unlockedLook);
    fixture.seconds(20.0);
    // Four more checks pass in this time, none of which may request another advert.
    EXPECT_EQ(service->rewardedLoads.size(), 1u) << "no load while the network stayed up";
}

TEST_F(InterfaceManagerTest, NetworkOffAtStartDefersTheLoadUntilItReturns) {
    installAdsManager(Region::Forest);
    setFrontier(3);
    // Switched off before loading, because the interface tests the network when it starts.
    fixture.network().setReachable(false);
    loadLevel("LevelForest_03_Scene");
    EXPECT_TRUE(service->rewardedLoads.empty());
    EXPECT_TRUE(manager().internetNotReachable());

    // Takes in the checks at 5 s and 10 s, both with the network still off.
    fixture.seconds(12.0);
    EXPECT_TRUE(service->rewardedLoads.empty());

    fixture.network().setReachable(true);
    // Reaches about 17 s, so just the check at 15 s sees the network again. It requests the load
    // but cannot open the button yet, as nothing has been delivered.
    fixture.seconds(5.0);
    ASSERT_EQ(service->rewardedLoads.size(), 1u) << "the next check asks for a load";
    EXPECT_FALSE(manager().internetNotReachable());
    EXPECT_FALSE(button("Interface/Unlock").interactable);

    service->answerLastLoad(true);
    // The check at 20 s falls in this wait and finds the delivered advert.
    fixture.seconds(5.0);
    EXPECT_TRUE(button("Interface/Unlock").interactable);
    EXPECT_EQ(look("Interface/Unlock"), unlockedLook);
    EXPECT_EQ(service->rewardedLoads.size(), 1u);
}

TEST_F(InterfaceManagerTest, AHeldAdvertThatCannotBeShownIsReplacedByAFreshLoad) {
    // Closed without its reward in an earlier attempt: still held, never showable again.
    AdsManager& ads = installAdsManager(Region::Forest);
    auto dismissed = std::make_shared<FakeRewardedAd>(false);
    ads.RewardedAd = dismissed;
    setFrontier(3);
    loadLevel("LevelForest_03_Scene");

    EXPECT_TRUE(dismissed->destroyed);
    // The test's own pointer keeps the old advert alive, so it can still be read and compared
    // after the manager has dropped it.
    EXPECT_NE(ads.RewardedAd, dismissed);
    EXPECT_EQ(service->rewardedLoads.size(), 1u);
    EXPECT_TRUE(fixture.log.contains("Loading the Rewarded ad.", engine::LogLevel::Info));
}

TEST_F(InterfaceManagerTest, AHeldAdvertThatCanBeShownUnlocksAtOnceWithoutALoad) {
    AdsManager& ads = installAdsManager(Region::Forest);
    auto ready = std::make_shared<FakeRewardedAd>(true);
    ads.RewardedAd = ready;
    setFrontier(3);
    loadLevel("LevelForest_03_Scene");

    // A usable advert left by an earlier scene is kept: the button opens in the first frame,
    // without waiting for a check.
    EXPECT_TRUE(service->rewardedLoads.empty());
    EXPECT_FALSE(ready->destroyed);
    EXPECT_TRUE(button("Interface/Unlock").interactable);
    EXPECT_EQ(look("Interface/Unlock"), unlockedLook);
}

TEST_F(InterfaceManagerTest, UnlockButtonShowsTheAdvertOnTheFrontierAndSkipsAFinishedLevel) {
    {
        AdsManager& ads = installAdsManager(Region::Forest);
        auto ready = std::make_shared<FakeRewardedAd>(true);
        ads.RewardedAd = ready;
        setFrontier(3);
        loadLevel("LevelForest_03_Scene");
        button("Interface/Unlock").onClick.raise();
        // The fake never pays out a reward, so the level must still be the active scene
        // afterwards.
        EXPECT_EQ(ready->shows, 1);
        fixture.frames(1);
        EXPECT_EQ(fixture.world.activeSceneName(), "LevelForest_03_Scene");
    }
    // Moves the player's progress past this level; the reload below is needed for the interface to
    // judge it again.
    setFrontier(10);
    ASSERT_TRUE(fixture.load("LevelForest_03_Scene"));
    fixture.frames(1);
    button("Interface/Unlock").onClick.raise();
    fixture.frames(1);
    // One frame is enough: skipping a finished level goes straight to the next, without the
    // half-second closing delay.
    EXPECT_EQ(fixture.world.activeSceneName(), "LevelForest_04_Scene");
    // Skipping must leave the stored progress alone, neither raising it nor pulling it back to
    // level 4.
    EXPECT_EQ(fixture.preferences().getInt(LP::currentLevelKey), 10);
}

// --- scene changes and the desktop shortcuts ------------------------------------------------------------------

TEST_F(InterfaceManagerTest, GoBackAndRetryCloseTheSceneThenLoadAfterHalfASecond) {
    AdsManager& ads = installAdsManager(Region::Forest, 0);
    loadLevel("LevelForest_03_Scene");
    // Past the one-second banner delay, so there is a banner for the retry to remove.
    fixture.seconds(1.1);
    ASSERT_TRUE(ads.hasBanner());

    button("Interface/Retry").onClick.raise();
    EXPECT_FALSE(ads.hasBanner()) << "the banner goes before the fade";
    EXPECT_EQ(fixture.component<engine::Animator>("Interface").triggerCount(LP::closingTrigger), 1);
    // At 0.4 s the old scene is still up and the closing trigger has fired just once; the next
    // wait goes past half a second.
    fixture.seconds(0.4);
    EXPECT_EQ(fixture.world.activeSceneName(), "LevelForest_03_Scene");
    EXPECT_EQ(fixture.component<engine::Animator>("Interface").triggerCount(LP::closingTrigger), 1);
    fixture.seconds(0.2);
    EXPECT_EQ(fixture.world.activeSceneName(), "LevelForest_03_Scene");
    // A retry loads a scene of the same name, so the trigger count of 0 on the new Animator is
    // what proves the reload.
    EXPECT_EQ(fixture.component<engine::Animator>("Interface").triggerCount(LP::closingTrigger), 0)
        << "a fresh copy of the level";

    ASSERT_TRUE(InterfaceManager::pressGoBack(fixture.world));
    fixture.seconds(0.6);
    EXPECT_EQ(fixture.world.activeSceneName(), "LevelsForestScene");
}

TEST_F(InterfaceManagerTest, EscapeFindsTheLoadSceneButtonEvenWhenItIsNotFirst) {
    ASSERT_TRUE(fixture.loadScene(scene("LevelsDesertScene", R"({"name": "Interface", "components": {
        "Animator": {}, "InterfaceManager": {}}, "children": [
        {"name": "Retry", "components": {"Image": {}, )" + click("RetryScene") + R"(}},
        {"name": "Home", "components": {"Image": {}, )" + click("LoadScene", "LevelsForestScene") + R"(}}]})")));
    fixture.frames(1);
    // The button is recognised by its click calling LoadScene, not by its name or position; here
    // it comes second.
    EXPECT_EQ(InterfaceManager::goBackButton(fixture.world), &button("Interface/Home"));

    // The search may still find the button, but pressing has to respect its state and report
    // false.
    button("Interface/Home").setInteractable(false);
    EXPECT_FALSE(InterfaceManager::pressGoBack(fixture.world)) << "a greyed-out button cannot be pressed";
    button("Interface/Home").setInteractable(true);
    EXPECT_TRUE(InterfaceManager::pressGoBack(fixture.world));
    fixture.seconds(0.6);
    EXPECT_EQ(fixture.world.activeSceneName(), "LevelsForestScene");
}

TEST_F(InterfaceManagerTest, EscapeFallsBackToTheFirstButtonAndRDoesNothingWithoutAnInterface) {
    ASSERT_TRUE(fixture.loadScene(scene("LevelsDesertScene", R"({"name": "Interface", "components": {
        "Animator": {}, "InterfaceManager": {}}, "children": [
        {"name": "Retry", "components": {"Image": {}, )" + click("RetryScene") + R"(}},
        {"name": "Other", "components": {"Image": {}, "Button": {}}}]})")));
    fixture.frames(1);
    // With no button calling LoadScene, the first one is taken whatever it does, so Escape retries
    // here.
    EXPECT_EQ(InterfaceManager::goBackButton(fixture.world), &button("Interface/Retry"));

    // This scene holds just the marker, so there is no interface to find, and the three calls must
    // report that without failing.
    ASSERT_TRUE(fixture.load("LevelsForestScene"));
    EXPECT_EQ(InterfaceManager::goBackButton(fixture.world), nullptr);
    EXPECT_FALSE(InterfaceManager::pressGoBack(fixture.world));
    EXPECT_FALSE(InterfaceManager::retry(fixture.world));
    // Twice the closing delay, so a scene change started by mistake would have happened by now.
    fixture.seconds(1.0);
    EXPECT_EQ(fixture.world.activeSceneName(), "LevelsForestScene");
    EXPECT_NE(fixture.find("Marker"), nullptr);
}

TEST_F(InterfaceManagerTest, RRetriesThroughTheInterface) {
    loadLevel("LevelForest_03_Scene");
    ASSERT_TRUE(InterfaceManager::retry(fixture.world));
    // The scene's name is the same before and after a retry, so this trigger is the sign that the
    // retry really began.
    EXPECT_EQ(fixture.component<engine::Animator>("Interface").triggerCount(LP::closingTrigger), 1);
    fixture.seconds(0.6);
    EXPECT_EQ(fixture.world.activeSceneName(), "LevelForest_03_Scene");
}

// --- missing pieces -------------------------------------------------------------------------------------------

TEST_F(InterfaceManagerTest, MissingServicesCatalogueAndAnimationAreLoggedOnceAndTheLevelStillLoads) {
    // Both services go before the scene loads, so the interface never sees them. The scene below
    // also lacks the catalogue and the Animator.
    fixture.world.services().localization.reset();
    fixture.world.services().network.reset();
    installAdsManager(Region::Forest);
    setFrontier(3);
    ASSERT_TRUE(fixture.loadScene(R"({"scene": "LevelForest_03_Scene", "objects": [
        {"name": "Interface", "components": {"InterfaceManager": {"IsFingerActive": true, "GoBackString": "BACK",
                                                                  "TitleString": "LEVEL"}},
         "children": [
            {"name": "GoBack", "components": {"Image": {}, )" + click("LoadScene", "LevelsForestScene") + R"(},
             "children": [{"name": "Label", "components": {"Text": {"text": "authored back"}}}]},
            {"name": "TitleButton", "components": {"Image": {}, "Button": {}},
             "children": [{"name": "Title", "components": {"Text": {"text": "authored title"}}}]},
            {"name": "Unlock", "components": {"Image": {"sprite": "authored_unlock"}, "Button": {}}}]}]})"));
    // Long enough for the three finger hints and two advert checks, so a message written at every
    // attempt would show up more than once in the counts below.
    fixture.seconds(12.0);

    EXPECT_EQ(text("Interface/GoBack/Label"), "authored back");
    // Without texts the authored title stays, but the level number is still added, as it comes
    // from the scene's name.
    EXPECT_EQ(text("Interface/TitleButton/Title"), "authored title 3");
    // With no catalogue at all the authored look is kept, unlike a catalogue that lacks one
    // sprite, where the button shows none. In both cases it cannot be pressed.
    EXPECT_EQ(look("Interface/Unlock"), authoredUnlockLook);
    EXPECT_FALSE(button("Interface/Unlock").interactable);
    EXPECT_TRUE(service->rewardedLoads.empty()) << "no network service counts as no network";

    button("Interface/GoBack").onClick.raise();
    fixture.seconds(0.6);
    EXPECT_EQ(fixture.world.activeSceneName(), "LevelsForestScene") << "the level still loads without its animation";
    for (const char* fragment : {"no localization service", "no network service", "no sprite catalogue", "finger hint",
                                 "closing transition"}) {
        // The count must be exactly one: the problem has to be reported, but not again on later
        // tries.
        EXPECT_EQ(interfaceErrors(fixture.log, fragment), 1u) << fragment;
    }
}

}  // namespace
}  // namespace sixrealms
