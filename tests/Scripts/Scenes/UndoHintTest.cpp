// UndoHintTest.cpp: undo and hints in a level, driven through the headless session by input-script key lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "Scripts/GameComponents.hpp"
#include "Scripts/Scenes/InterfaceManager.hpp"
#include "engine/EngineComponents.hpp"
#include "engine/core/Log.hpp"
#include "engine/headless/GameSession.hpp"
#include "engine/headless/SceneDump.hpp"
#include "engine/input/InputScript.hpp"
#include "engine/ui/Image.hpp"
#include "engine/view/UIElement.hpp"
#include "engine/scene/World.hpp"
#include "tests/support/SceneFixture.hpp"

namespace sixrealmstest {
namespace {

namespace fs = std::filesystem;

constexpr const char* level = "LevelForest_01_Scene";

/// The board's part of a dump: every object but the scene-wide services, which live across loads (the advert
/// manager counts the loads, an undo among them).
nlohmann::json boardOf(const engine::World& world) {
    nlohmann::json dump = nlohmann::json::parse(engine::dumpWorldText(world));
    nlohmann::json kept = nlohmann::json::array();
    for (const nlohmann::json& object : dump["objects"]) {
        const std::string path = object["path"];
        if (path.rfind("Managers", 0) != 0 && path.rfind("MusicPlayer", 0) != 0) kept.push_back(object);
    }
    return kept;
}

/// The path and component type of the first object that differs, or nothing when both are the same.
std::string firstDifference(const nlohmann::json& a, const nlohmann::json& b) {
    if (a.size() != b.size()) return "object counts " + std::to_string(a.size()) + " and " + std::to_string(b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] == b[i]) continue;
        std::string what = a[i]["path"].get<std::string>();
        for (std::size_t c = 0; c < a[i]["components"].size() && c < b[i]["components"].size(); ++c) {
            if (a[i]["components"][c] != b[i]["components"][c]) {
                what += " " + a[i]["components"][c].dump() + " vs " + b[i]["components"][c].dump();
                break;
            }
        }
        if (a[i]["position"] != b[i]["position"]) what += " at " + a[i]["position"].dump() + " vs " + b[i]["position"].dump();
        return what;
    }
    return "";
}

class UndoHintTest : public ::testing::Test {
protected:
    UndoHintTest() : data_(fs::temp_directory_path() / ("sixrealms-undo-" + std::to_string(::getpid()))) {
        engine::registerEngineComponents();
        sixrealms::registerGameComponents();
        fs::remove_all(data_);
        fs::create_directories(data_);
    }
    ~UndoHintTest() override {
        std::error_code ignored;
        fs::remove_all(data_, ignored);
    }

    /// A session of the level playing the script's lines.
    std::unique_ptr<engine::GameSession> open(const std::string& script, const char* scene = level) {
        const fs::path file = data_ / ("script-" + std::to_string(++scripts_) + ".txt");
        std::ofstream(file) << "screen 1920 1080\n" << script;
        engine::RunOptions options;
        options.headless = true;
        options.assets = SIXREALMS_ASSET_DIR;
        options.scene = scene;
        options.input = file;
        options.dataDir = data_;
        // Recorded, as --record does, so that a test can replay what the player did.
        options.record = data_ / ("recording-" + std::to_string(scripts_) + ".txt");
        options.hintSolver = SIXREALMS_SOLVER;
        options.showHint = [](engine::World& world, std::optional<engine::Vector2> direction) {
            sixrealms::InterfaceManager::showHint(world, direction);
        };
        auto session = std::make_unique<engine::GameSession>();
        int status = 0;
        const auto error = session->open(options, status);
        EXPECT_FALSE(error.has_value()) << *error;
        return session;
    }

    static engine::Vector3 hero(engine::GameSession& session) {
        return session.world().findWithTag("Player")->position();
    }

    fs::path data_;
    int scripts_ = 0;
};

/// Level 1 starts at (-3, -2); two swipes up reach (-3, 0). The undo is at 4 s, well after both steps.
constexpr const char* twoStepsUp = "2.0 swipe 960 540 up 200\n2.5 swipe 960 540 up 200\n";

TEST_F(UndoHintTest, UndoRestoresExactlyTheBoardBeforeTheLastStep) {
    auto played = open(std::string(twoStepsUp) + "4.0 key undo\n");
    while (played->nextFrameTime() < 4.0) played->step();
    ASSERT_EQ(hero(*played), (engine::Vector3{-3.0f, 0.0f, 0.0f}));
    played->step();  // the undo, then one frame
    ASSERT_EQ(played->recording().keys.size(), 1u);
    EXPECT_EQ(hero(*played), (engine::Vector3{-3.0f, -1.0f, 0.0f}));

    // The same level with only the first step, run to the frame the undo returned to and one more.
    auto reference = open("2.0 swipe 960 540 up 200\n");
    while (reference->rewind().steps() < 2) reference->step();
    reference->step();
    EXPECT_EQ(firstDifference(boardOf(played->world()), boardOf(reference->world())), "");
    // The session's clock went on as if nothing had been replayed.
    EXPECT_NEAR(played->time(), 4.0, 0.04);
}

TEST_F(UndoHintTest, UndosInARowGoBackFurtherAndStopAtTheStart) {
    const engine::LogCapture log;
    auto session = open(std::string(twoStepsUp) + "4.0 key undo\n4.2 key undo\n4.4 key undo\n");
    while (!session->reached(4.5)) session->step();
    EXPECT_EQ(hero(*session), (engine::Vector3{-3.0f, -2.0f, 0.0f}));
    EXPECT_TRUE(log.contains("undo: nothing to take back"));
    // A step after an undo is recorded as a step of the level again, and can itself be undone.
    EXPECT_EQ(session->rewind().steps(), 1u);
}

/// The interface's Undo button does what the key does, and a recording of its tap replays to the same board (the
/// tap is recorded, the undo it makes is not).
TEST_F(UndoHintTest, TheUndoButtonTakesBackTheLastStepOnceInAReplayToo) {
    const std::string tap = "4.0 down 352 1028\n4.1 up 352 1028\n";  // the button, top left beside "Levels"
    auto session = open(std::string(twoStepsUp) + tap);
    while (!session->reached(4.5)) session->step();
    EXPECT_EQ(hero(*session), (engine::Vector3{-3.0f, -1.0f, 0.0f}));
    EXPECT_TRUE(session->recording().keys.empty());
    const std::string text = engine::writeInputScript(session->recording());
    auto replay = open(text.substr(text.find('\n', text.find("screen")) + 1));
    while (!replay->reached(4.5)) replay->step();
    EXPECT_EQ(hero(*replay), (engine::Vector3{-3.0f, -1.0f, 0.0f}));
}

/// A recording of a session with undos replays to the same board.
TEST_F(UndoHintTest, ARecordingWithUndoReplaysToTheSameBoard) {
    auto session = open(std::string(twoStepsUp) + "4.0 key undo\n4.5 swipe 960 540 right 200\n");
    while (!session->reached(5.5)) session->step();
    const fs::path recording = data_ / "recording.txt";
    std::string error;
    ASSERT_TRUE(session->writeRecording(recording, error)) << error;
    EXPECT_NE(engine::writeInputScript(session->recording()).find("key undo"), std::string::npos);
    auto replay = open(engine::writeInputScript(session->recording()).substr(std::string("# Six Realms input script\nscreen 1920 1080\n").size()));
    while (!replay->reached(5.5)) replay->step();
    EXPECT_EQ(firstDifference(boardOf(replay->world()), boardOf(session->world())), "");
    EXPECT_EQ(hero(*replay), (engine::Vector3{-2.0f, 0.0f, 0.0f}));
}

TEST_F(UndoHintTest, AHintPointsTheFingerTheWayOfTheNextStepOfAShortestSolution) {
    const engine::LogCapture log;
    // From (-3, 0) the way on is right, round the corner.
    auto session = open(std::string(twoStepsUp) + "3.5 key hint\n");
    while (!session->reached(3.8)) session->step();
    EXPECT_TRUE(log.contains("hint: right")) << (log.lines().empty() ? "" : log.lines().back().text);
    const engine::GameObject* finger = session->world().findByName("Finger");
    ASSERT_NE(finger, nullptr);
    EXPECT_TRUE(finger->getComponent<engine::Image>()->enabled());
    const engine::UIElement* place = finger->getComponent<engine::UIElement>();
    EXPECT_GT(place->offsetMin.x, -168.0f);  // swept rightwards from its authored place
    EXPECT_EQ(place->offsetMin.y, -48.0f);
}

TEST_F(UndoHintTest, ALostBoardHasNoHintAndTheTitleSuggestsARetry) {
    const engine::LogCapture log;
    // Level 4: the third tile right of the hero is a death tile; the hint comes while the hero lies dead, before
    // the level reloads.
    auto session = open("2.0 swipe 960 540 right 200\n2.5 swipe 960 540 right 200\n3.0 swipe 960 540 right 200\n"
                        "3.6 key hint\n",
                        "LevelForest_04_Scene");
    while (!session->reached(3.5)) session->step();
    const sixrealms::InterfaceManager* ui = sixrealms::InterfaceManager::findInScene(session->world());
    ASSERT_NE(ui, nullptr);
    const std::string title = ui->titleText()->text;
    while (!session->reached(3.8)) session->step();
    EXPECT_TRUE(log.contains("no hint: the board is lost"));
    EXPECT_NE(ui->titleText()->text, title);
    EXPECT_FALSE(session->world().findByName("Finger")->getComponent<engine::Image>()->enabled());
}

/// On a board with pieces that move on their own the next step may be to wait: the title says so for a few
/// seconds, and the finger, which has no way to point, stays hidden.
TEST_F(UndoHintTest, AHintToWaitSaysSoOnTheTitleAndShowsNoFinger) {
    auto session = open("", "LevelForest_04_Scene");  // no tutorial finger here
    while (!session->reached(2.5)) session->step();
    const sixrealms::InterfaceManager* ui = sixrealms::InterfaceManager::findInScene(session->world());
    ASSERT_NE(ui, nullptr);
    const std::string title = ui->titleText()->text;
    ASSERT_TRUE(sixrealms::InterfaceManager::showHint(session->world(), engine::Vector2{0.0f, 0.0f}));
    while (!session->reached(3.0)) session->step();
    EXPECT_EQ(ui->titleText()->text, "Hint: wait");
    EXPECT_FALSE(session->world().findByName("Finger")->getComponent<engine::Image>()->enabled());
    while (!session->reached(2.5 + sixrealms::InterfaceManager::noHintSeconds + 0.2)) session->step();
    EXPECT_EQ(ui->titleText()->text, title);
}

/// How many log lines hold the text.
std::size_t linesWith(const engine::LogCapture& log, const std::string& text) {
    return static_cast<std::size_t>(std::count_if(log.lines().begin(), log.lines().end(), [&](const auto& line) {
        return line.text.find(text) != std::string::npos;
    }));
}

/// The level's title, top middle of a 1920 x 1080 screen.
constexpr const char* onTitle = "960 1028";

/// For touch: a press held on the title asks for the hint once, while the finger is still down; the release
/// retries nothing, and a tap on the title still retries. The press is recorded, the hint it asked for is not,
/// and the recording replays to the same hint.
TEST_F(UndoHintTest, ALongPressOnTheTitleAsksForAHintOnceAndATapStillRetries) {
    const engine::LogCapture log;
    auto session = open(std::string(twoStepsUp) + "3.5 down " + onTitle + " 0\n4.5 up " + onTitle + " 0\n");
    const std::uint64_t loads = session->world().sceneLoads();
    while (!session->reached(4.3)) session->step();
    EXPECT_EQ(linesWith(log, "hint: right"), 1u) << "asked while the finger is down, 0.6 s after the press";
    EXPECT_TRUE(session->world().findByName("Finger")->getComponent<engine::Image>()->enabled());
    while (!session->reached(6.0)) session->step();
    EXPECT_EQ(linesWith(log, "hint: "), 1u);
    EXPECT_EQ(session->world().sceneLoads(), loads) << "the long press retried the level";
    EXPECT_EQ(hero(*session), (engine::Vector3{-3.0f, 0.0f, 0.0f}));
    EXPECT_TRUE(session->recording().keys.empty());

    const std::string text = engine::writeInputScript(session->recording());
    auto replay = open(text.substr(text.find('\n', text.find("screen")) + 1) + "6.5 down " + onTitle +
                       " 0\n6.7 up " + onTitle + " 0\n");
    while (!replay->reached(6.0)) replay->step();
    EXPECT_EQ(linesWith(log, "hint: right"), 2u);
    const std::uint64_t replayLoads = replay->world().sceneLoads();
    while (!replay->reached(9.0)) replay->step();
    EXPECT_GT(replay->world().sceneLoads(), replayLoads) << "a tap on the title retries the level";
    EXPECT_EQ(hero(*replay), (engine::Vector3{-3.0f, -2.0f, 0.0f}));
    EXPECT_EQ(linesWith(log, "hint: "), 2u);
}

/// A press that starts on the title is the title's: dragged down across the pad it swipes nothing, before or
/// after its long press, and a drag off the title before 0.6 s asks for no hint either.
TEST_F(UndoHintTest, APressThatStartsOnTheTitleNeverSwipesTheHero) {
    const engine::LogCapture log;
    const std::string dragOffEarly = std::string("2.0 down ") + onTitle + "\n2.1 move 960 900\n2.2 move 960 500\n"
                                     "2.3 move 960 300\n3.0 up 960 300\n";
    const std::string dragOffLate = std::string("4.0 down ") + onTitle + "\n4.8 move 960 900\n4.9 move 960 500\n"
                                    "5.0 move 960 300\n5.5 up 960 300\n";
    auto session = open(dragOffEarly + dragOffLate);
    const std::uint64_t loads = session->world().sceneLoads();
    while (!session->reached(3.5)) session->step();
    EXPECT_EQ(hero(*session), (engine::Vector3{-3.0f, -2.0f, 0.0f}));
    EXPECT_EQ(linesWith(log, "hint"), 0u);
    while (!session->reached(6.5)) session->step();
    EXPECT_EQ(hero(*session), (engine::Vector3{-3.0f, -2.0f, 0.0f}));
    EXPECT_EQ(linesWith(log, "hint: up"), 1u);
    EXPECT_EQ(session->world().sceneLoads(), loads);
}

/// An undo replays the level's presses at once; the hint a long press asked for and the undo of a tap on the
/// Undo button (at the start, with nothing to take back) are not asked again by the replay.
TEST_F(UndoHintTest, AnUndoReplaysThePressesOfTheInterfaceWithoutActingOnThemAgain) {
    const engine::LogCapture log;
    const std::string undoTapAtTheStart = "1.0 down 352 1028\n1.1 up 352 1028\n";
    const std::string longPress = std::string("2.5 down ") + onTitle + "\n3.3 up " + onTitle + "\n";
    // Up, the long press, up again, right; the undo goes back to the board after the second step up.
    auto session = open(undoTapAtTheStart + "2.0 swipe 960 540 up 200\n" + longPress +
                        "3.5 swipe 960 540 up 200\n4.0 swipe 960 540 right 200\n5.0 key undo\n");
    while (!session->reached(5.5)) session->step();
    EXPECT_EQ(linesWith(log, "undo: nothing to take back"), 1u);
    EXPECT_EQ(linesWith(log, "hint: right"), 1u) << "from the tile above the start";
    EXPECT_EQ(linesWith(log, "hint: "), 1u);
    EXPECT_EQ(linesWith(log, "undo: back to the board"), 1u);
    EXPECT_EQ(hero(*session), (engine::Vector3{-3.0f, 0.0f, 0.0f})) << "one step back, not two";
}

/// A finger dragged in every frame for three simulated hours in one scene, which has nothing else to do so the
/// hours take little real time: the history stops growing at its cap, says once that undo is gone, and keeps
/// nothing more; a fresh load of the scene starts a history again.
TEST_F(UndoHintTest, HoursOfInputInOneLevelKeepABoundedHistoryAndThenNoUndo) {
    const fs::path assets = data_ / "assets";
    testsupport::writePadAssets(assets);
    engine::RunOptions run;
    run.headless = true;
    run.assets = assets;
    run.scene = "Pad";
    run.dataDir = data_;
    engine::GameSession session;
    int status = -1;
    ASSERT_FALSE(session.open(run, status).has_value());
    const engine::LogCapture log;
    constexpr int framesPerHour = 60 * 60 * 30;
    constexpr std::size_t cap = engine::LevelRewind::maximumEvents;
    engine::PointerEvent drag;
    drag.action = engine::PointerAction::Move;
    std::size_t largest = 0;
    for (int i = 0; i < 3 * framesPerHour; ++i) {
        drag.position = {static_cast<float>(i % 640), 10.0f};
        session.step({drag});
        largest = std::max(largest, session.rewind().storedBytes());
        if (static_cast<std::size_t>(i) + 1 == cap) {
            EXPECT_FALSE(session.rewind().exhausted(session.world()));
        }
    }
    EXPECT_GE(session.time(), 3 * 3600.0 - 1.0);
    EXPECT_TRUE(session.rewind().exhausted(session.world()));
    EXPECT_LT(session.rewind().storedBytes(), 1024u);
    // Never more than the capped events (doubled at most by the growth of their store) and the boards.
    EXPECT_LE(largest, 2 * cap * (sizeof(std::int64_t) + sizeof(engine::PointerEvent)) + 4096);
    const auto said = [&log](const std::string& text) {
        return std::count_if(log.lines().begin(), log.lines().end(),
                             [&](const engine::LogCapture::Line& line) { return line.text.find(text) != std::string::npos; });
    };
    EXPECT_EQ(said("undo: no longer available in Pad"), 1);
    session.pressKey("undo");
    session.step();
    EXPECT_EQ(said("undo: no longer available in this level"), 1);
    ASSERT_TRUE(session.world().loadSceneNow("Pad"));
    session.step({drag});
    EXPECT_FALSE(session.rewind().exhausted(session.world()));
    EXPECT_GT(session.rewind().storedBytes(), 0u);
}

}  // namespace
}  // namespace sixrealmstest
