// SessionRecordingTest.cpp: a session played live (keys and mouse) records a script that replays headless exactly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>

#include "Scripts/GameComponents.hpp"
#include "Scripts/Scenes/GamepadController.hpp"
#include "engine/EngineComponents.hpp"
#include "engine/core/Log.hpp"
#include "engine/headless/GameSession.hpp"
#include "engine/headless/SceneDump.hpp"
#include "engine/sdl/InputTranslator.hpp"
#include "tests/support/SceneFixture.hpp"

namespace enginetest {
namespace {

namespace fs = std::filesystem;
using engine::PlatformEvent;

// Checks that a recorded session can be played again and that recording keeps just what it should.
// The main test sends keys and a mouse drag through the input translator into a live session,
// whose finish writes a script and a dump; a headless run then replays the script, and both dumps
// must match byte for byte. The other tests cover hours of play with and without recording, a
// recording that cannot be written, and a script that cannot be read. Each test works in a
// temporary folder of its own.
std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

/// What the player does, frame by frame: which platform events arrive before that frame.
struct Action {
    // Frames count from 0. The play loop only looks at the next entry in the list, so entries must
    // be sorted by frame: one that is out of order would never match and would hold back those
    // behind it.
    int frame;
    PlatformEvent event;
};

// The source only has to be the same for press and release; the tests use the key's character for
// it. A release leaves the direction at zero.
PlatformEvent key(bool down, int source, engine::Vector2 direction = {}) {
    PlatformEvent e;
    e.kind = down ? PlatformEvent::Kind::DirectionDown : PlatformEvent::Kind::DirectionUp;
    e.source = source;
    e.direction = direction;
    return e;
}

PlatformEvent mouse(PlatformEvent::Kind kind, float x, float y) {
    PlatformEvent e;
    e.kind = kind;
    e.position = {x, y};
    return e;
}

// Sets up what a session needs before it opens: the engine's and the game's components, which
// scenes refer to by name, and an empty folder for scripts, dumps and saved data.
struct SessionRecordingTest : ::testing::Test {
    fs::path folder;
    engine::LogCapture quiet;

    SessionRecordingTest() {
        engine::registerEngineComponents();
        sixrealms::registerGameComponents();
        // The test's name is part of the folder name, which keeps the tests of this fixture out of
        // each other's files. Whatever an earlier run left there is removed before the folder is
        // made.
        folder = fs::temp_directory_path() /
                 ("sixrealms-recording-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    ~SessionRecordingTest() override { fs::remove_all(folder); }

    // The data folder is chosen by the caller, so a live run and its replay can start from
    // separate saved data and the first cannot influence the second.
    engine::RunOptions options(const std::string& dataName) const {
        engine::RunOptions o;
        o.assets = SIXREALMS_ASSET_DIR;
        o.scene = "LevelForest_01_Scene";
        o.dataDir = folder / dataName;
        return o;
    }
};

TEST_F(SessionRecordingTest, AHandPlayedLevelReplaysHeadlessToTheSameDump) {
    engine::RunOptions live = options("live");
    // The script is expected to carry this size in its second line; the replay's options set no
    // screen of their own.
    live.screen = std::pair{1280, 640};
    live.record = folder / "session.txt";
    live.dump = (folder / "live.dump").string();

    // The live world goes before the replay: the game's scene-wide services are one per process.
    auto owned = std::make_unique<engine::GameSession>();
    engine::GameSession& session = *owned;
    int status = -1;
    // A returned value is an error message, so an empty one means that the session opened.
    ASSERT_FALSE(session.open(live, status).has_value());
    const engine::Vector3 start = session.world().findByName("Player")->position();

    const engine::Vector2 right{1.0f, 0.0f};
    const engine::Vector2 up{0.0f, 1.0f};
    const std::vector<Action> play{
        {10, key(true, 'd', right)},  {40, key(false, 'd')},
        {60, key(true, 'w', up)},     {75, key(true, 'l', right)},  // a second key turns while the first is held
        {95, key(false, 'l')},        {100, key(false, 'w')},
        // and a drag with the mouse to the left (the window counts y downwards)
        {120, mouse(PlatformEvent::Kind::MouseDown, 640, 320)},
        {121, mouse(PlatformEvent::Kind::MouseMove, 500, 330)},
        {140, mouse(PlatformEvent::Kind::MouseUp, 500, 330)},
    };
    engine::InputTranslator translator;
    // This must be set before the first event, because the mouse's y is turned round with the
    // screen height.
    translator.setScreenSize(session.world().screenSize());
    constexpr int frames = 170;
    std::size_t next = 0;
    float farthest = 0.0f;
    for (int frame = 0; frame < frames; ++frame) {
        // As the window does, through the hook the game gives it.
        const std::optional<engine::Vector2> padCentre = sixrealms::GamepadController::screenCentre(session.world());
        ASSERT_TRUE(padCentre.has_value());
        // The centre is asked for again before each frame's events, so a key press starts from
        // where the pad is in that frame.
        translator.setPadCentre(padCentre);
        std::vector<engine::PointerEvent> events;
        // Takes all entries of this frame, so several events can arrive together, and leaves next
        // at the first later one.
        for (; next < play.size() && play[next].frame == frame; ++next) {
            for (const auto& e : translator.translate(play[next].event)) events.push_back(e);
        }
        // The step also runs with no events, so game time moves on by one frame each time round.
        session.step(events);
        const engine::Vector3 now = session.world().findByName("Player")->position();
        // Keeps the greatest distance seen, as the sum of the x and y offsets. The final position
        // would not do, because the drag to the left may bring the hero back.
        farthest = std::max(farthest, std::abs(now.x - start.x) + std::abs(now.y - start.y));
    }
    std::ostringstream out;
    std::ostringstream err;
    // This call writes both the script and the live dump, so it has to come before either file is
    // read.
    ASSERT_EQ(session.finish(live, out, err), engine::exitSuccess) << err.str();
    EXPECT_GE(farthest, 2.0f) << "the keys moved the hero along the corridor";
    // The time is read now because the session is destroyed on the next line, and the replay needs
    // it.
    const double endTime = session.time();
    owned.reset();

    const std::string script = readFile(*live.record);
    // Searching backwards from position 0 can only match at the very start, so this tests what the
    // script begins with.
    EXPECT_EQ(script.rfind("# Six Realms input script\nscreen 1280 640\n", 0), 0u) << script;
    EXPECT_NE(script.find(" -2\n"), std::string::npos) << "the keys swipe with their own pointer\n" << script;

    engine::RunOptions replay = options("replay");
    replay.headless = true;
    replay.input = *live.record;
    // The replay stops at the moment the live session ended; dumps taken at different times could
    // differ without any fault in the script.
    replay.seconds = endTime;
    replay.dump = (folder / "replay.dump").string();
    ASSERT_EQ(engine::runHeadless(replay, out, err), engine::exitSuccess) << err.str();
    const std::string liveDump = readFile(folder / "live.dump");
    // Reading a file that does not exist gives an empty text, so without this check two absent
    // dumps would count as equal.
    EXPECT_FALSE(liveDump.empty());
    EXPECT_EQ(readFile(folder / "replay.dump"), liveDump);
}

TEST_F(SessionRecordingTest, HoursOfPlayWithoutRecordKeepNoEventsAndWithRecordKeepEveryOne) {
    const fs::path assets = folder / "assets";
    testsupport::writePadAssets(assets);
    // A finger held down and dragged for hours, one event in every frame of 1/30 s, on a scene with nothing
    // else to do, so the hours take little real time.
    // Without --record three hours keep nothing; with it every event of ten minutes is kept.
    constexpr int framesPerMinute = 60 * 30;
    for (const bool recorded : {false, true}) {
        engine::RunOptions run;
        run.assets = assets;
        run.scene = "Pad";
        run.dataDir = folder / "data";
        if (recorded) run.record = folder / "session.txt";
        engine::GameSession session;
        int status = -1;
        ASSERT_FALSE(session.open(run, status).has_value());
        // The press takes the first step, which is why the loop starts at 1: one press and steps -
        // 1 moves make exactly one event for each step, 18000 in the ten recorded minutes.
        engine::PointerEvent press;
        press.action = engine::PointerAction::Down;
        session.step({press});
        engine::PointerEvent drag;
        drag.action = engine::PointerAction::Move;
        const int minutes = recorded ? 10 : 3 * 60;
        const int steps = minutes * framesPerMinute;
        for (int i = 1; i < steps; ++i) {
            // The x runs through 0 to 639, so each move differs from the one before and none is a
            // mere repeat.
            drag.position = {static_cast<float>(i % 640), 10.0f};
            session.step({drag});
            // This is true at each full hour inside the loop, at steps 108000 and 216000. The
            // third hour ends with the loop and is checked below.
            if (!recorded && i % (60 * framesPerMinute) == 0) {
                EXPECT_EQ(session.recording().events.size(), 0u) << "after " << i / framesPerMinute << " minutes";
            }
        }
        // One second of slack allows for rounding in the many small frame times added up.
        EXPECT_GE(session.time(), minutes * 60.0 - 1.0);
        EXPECT_EQ(session.recording().events.size(), recorded ? static_cast<std::size_t>(steps) : 0u);
    }
}

TEST_F(SessionRecordingTest, AnUnwritableRecordingFailsTheRunWithAMessageNamingTheFile) {
    engine::RunOptions run = options("data");
    // The parent folder is never created. Opening still succeeds, and the failure shows only when
    // finish tries to write the script.
    run.record = folder / "missing-folder" / "session.txt";
    engine::GameSession session;
    int status = -1;
    ASSERT_FALSE(session.open(run, status).has_value());
    session.step();
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(session.finish(run, out, err), engine::exitFailure);
    EXPECT_NE(err.str().find("missing-folder/session.txt"), std::string::npos) << err.str();
}

TEST_F(SessionRecordingTest, ABadScriptIsReportedWithItsLineBeforeAnythingRuns) {
    // The line breaks off after one coordinate. The stream is a temporary, so the file is closed
    // and complete by the end of this statement, before the session reads it.
    std::ofstream(folder / "bad.txt") << "0.5 down 10\n";
    engine::RunOptions run = options("data");
    run.input = folder / "bad.txt";
    engine::GameSession session;
    int status = -1;
    const auto error = session.open(run, status);
    ASSERT_TRUE(error.has_value());
    // The status is set by open itself, next to the message, so a caller can tell bad input from
    // other failures without reading the text.
    EXPECT_EQ(status, engine::exitBadInput);
    EXPECT_NE(error->find("bad.txt:1:"), std::string::npos) << *error;
}

}  // namespace
}  // namespace enginetest
