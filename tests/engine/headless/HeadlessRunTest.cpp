// HeadlessRunTest.cpp: the headless runner end to end: repeatable dumps, input scripts and its exit statuses.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "engine/EngineComponents.hpp"
#include "engine/core/Log.hpp"
#include "engine/headless/GameSession.hpp"
#include "engine/headless/HeadlessRunner.hpp"
#include "engine/platform/WebPageOpener.hpp"
#include "engine/prefs/PreferenceStore.hpp"
#include "engine/scene/Registry.hpp"
#include "engine/scene/World.hpp"
#include "engine/view/PointerEventData.hpp"

namespace enginetest {
namespace {

namespace fs = std::filesystem;

/// Follows the pointer while it is down, one tile per frame at most, so the dump shows what the script did.
class PointerFollower : public engine::Component {
public:
    int presses = 0;
    engine::Vector2 target;
    // The names given here are the keys under "fields" in the dump, where the test below reads
    // them back.
    static void describe(engine::Fields<PointerFollower>& f) {
        f("presses", &PointerFollower::presses)("target", &PointerFollower::target);
    }
    void onPointerDown(const engine::PointerEventData& e) override {
        ++presses;
        // The press sets the target as well, so a press without any move still gives the object
        // somewhere to go.
        target = e.position;
    }
    void onPointerMove(const engine::PointerEventData& e) override { target = e.position; }
    void update() override {
        engine::Vector3 p = gameObject().position();
        // The pointer's x is divided by 100 and a quarter of the remaining distance is covered per
        // frame. With the target at 400 and the object at 0, x becomes 1, then 1.75. The result
        // depends on the number of frames run, so a run that steps differently shows up in the
        // dump.
        p.x += (target.x / 100.0f - p.x) * 0.25f;
        gameObject().setPosition(p);
    }
};

struct HeadlessRunTest : ::testing::Test {
    fs::path folder;
    fs::path assets;

    HeadlessRunTest() {
        engine::registerEngineComponents();
        engine::Registry::global().add<PointerFollower>("PointerFollower");
        // The folder carries the running test's name, so tests do not share files. Whatever an
        // earlier run left there is removed before anything is written.
        folder = fs::temp_directory_path() /
                 ("sixrealms-headless-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        assets = folder / "assets";
        // The folders must exist before write() is called: an ofstream does not create them, and a
        // failed write here would go unnoticed.
        fs::create_directories(assets / "scenes");
        fs::create_directories(assets / "prefabs");
        // The order matters: Board comes first and is therefore the scene loaded when no --scene
        // is given.
        write("build-list.json", R"({"scenes": ["scenes/Board.json", "scenes/Broken.json", "scenes/BrokenLook.json"]})");
        write("prefabs/Wall.json", R"({"name": "Wall", "layer": 6,
            "components": {"BoxCollider": {"offset": [0.5, 0.5]}}})");
        // The map places a wall for each of its three "#" cells, while the null entry leaves "."
        // empty. The origin [0, 1] puts the first row at y 1, which the position check on
        // Items/Wall relies on.
        write("scenes/Board.json", R"({
            "scene": "Board",
            "objects": [
              {"name": "Pad", "components": {"UIElement": {}, "PointerFollower": {}}}
            ],
            "map": {"origin": [0, 1], "rows": ["##", "#."], "legend": {"#": "prefabs/Wall.json", ".": null}}
        })");
        write("scenes/Broken.json", R"({"scene": "Broken", "objects": [{"name": "X", "components": {"Nope": {}}}]})");
        fs::create_directories(assets / "animations");
        // The JSON stops in the middle of a list on purpose. BrokenLook names this file as its
        // controller, so its error has to be traced from the scene down to this file.
        write("animations/Hero.json", "{\"states\": [");
        write("scenes/BrokenLook.json", R"({"scene": "BrokenLook", "objects": [{"name": "Hero", "components":
            {"SpriteRenderer": {"sprite": "hero"}, "Animator": {"controller": "animations/Hero.json"}}}]})");
        // One press at (100, 100) is dragged to (400, 100) and released there, all within the
        // first half second. A run of one second therefore sees the whole script.
        write("swipe.txt", "screen 1000 500\n0.1 down 100 100\n0.2 move 400 100\n0.5 up 400 100\n");
    }
    ~HeadlessRunTest() override { fs::remove_all(folder); }

    void write(const std::string& path, const std::string& text) {
        // The stream is a temporary, so it is flushed and closed at the end of the statement and
        // the text is on disk before the next step reads it.
        std::ofstream(assets / path) << text;
    }

    struct Run {
        int status;
        std::string out;
        std::string err;
    };
    Run run(std::vector<std::string> arguments) {
        // These go in front of the test's own arguments, so that a case ending in a bare "--scene"
        // still ends the command line without a value. The data folder is kept inside the test's
        // folder.
        arguments.insert(arguments.begin(), {"--headless", "--data-dir", (folder / "data").string()});
        auto parsed = engine::parseCommandLine(arguments, assets);
        // A command line that does not parse is returned in the same form as a failed run, so
        // tests can treat both kinds of bad input alike.
        if (auto* error = std::get_if<engine::CommandLineError>(&parsed)) return {engine::exitBadInput, "", error->message};
        std::ostringstream out;
        std::ostringstream err;
        engine::LogCapture quiet;
        const int status = engine::runHeadless(std::get<engine::RunOptions>(parsed), out, err);
        return {status, out.str(), err.str()};
    }
};

TEST_F(HeadlessRunTest, TwoRunsOfTheSameSceneAndInputGiveByteIdenticalDumps) {
    // The "-" sends the dump to the output stream, which is what run() returns as `out`.
    const auto arguments = std::vector<std::string>{"--scene", "Board", "--input", (assets / "swipe.txt").string(),
                                                    "--seconds", "1", "--dump", "-"};
    const Run first = run(arguments);
    const Run second = run(arguments);
    ASSERT_EQ(first.status, engine::exitSuccess) << first.err;
    EXPECT_EQ(first.out, second.out);

    const auto dump = nlohmann::json::parse(first.out);
    EXPECT_EQ(dump["scene"], "Board");
    // One second of running is 30 frames.
    EXPECT_EQ(dump["frames"], 30);
    auto objectAt = [&](const std::string& path) {
        for (const auto& o : dump["objects"]) {
            if (o["path"] == path) return o;
        }
        // ADD_FAILURE is used because the ASSERT macros return nothing, which a lambda returning a
        // value does not allow.
        ADD_FAILURE() << "no " << path << " in the dump";
        return nlohmann::json::object();
    };
    const auto pad = objectAt("Pad");
    // The count is asserted first because index 1 is read below. The components stand in the order
    // of the scene file, with PointerFollower second.
    ASSERT_EQ(pad["components"].size(), 2u);
    EXPECT_EQ(pad["components"][1]["type"], "PointerFollower");
    EXPECT_EQ(pad["components"][1]["fields"]["presses"], 1);
    // The target is where the drag ended, not where the press was, so the move reached the
    // component too.
    EXPECT_EQ(pad["components"][1]["fields"]["target"], nlohmann::json::parse("[400.0, 100.0]"));
    // Three walls come from the map. The lookup returns the first object whose path matches, and
    // that is the one in the top left cell.
    EXPECT_EQ(objectAt("Items/Wall")["position"], nlohmann::json::parse("[0.0, 1.0, 0.0]"));
}

TEST_F(HeadlessRunTest, TheDumpGoesToAFileAndTheFirstBuildSceneIsTheDefault) {
    const fs::path dumpFile = folder / "dump.json";
    // No scene is named, and zero seconds means that no frame runs; the dump must be written all
    // the same.
    const Run r = run({"--seconds", "0", "--dump", dumpFile.string()});
    ASSERT_EQ(r.status, engine::exitSuccess) << r.err;
    std::ifstream in(dumpFile);
    const auto dump = nlohmann::json::parse(in);
    EXPECT_EQ(dump["scene"], "Board");
    EXPECT_EQ(dump["frames"], 0);
}

TEST_F(HeadlessRunTest, BadInputEndsWithStatusTwoAndAMessageNamingThePlace) {
    write("bad.txt", "0.1 down 1 1\n0.2 jump 1 1\n");
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    // The messages are parts to be found in the error output, not whole lines. The BrokenLook row
    // is the longest because it must lead from the scene through object, component and field to
    // the broken animation file.
    const std::vector<Case> cases{
        {{"--scene", "Board", "--input", (assets / "bad.txt").string()}, "bad.txt:2:"},
        {{"--scene", "Board", "--input", (assets / "missing.txt").string()}, "missing.txt"},
        {{"--scene", "Broken"}, "scenes/Broken.json"},
        {{"--scene", "BrokenLook"},
         "scenes/BrokenLook.json: object \"Hero\", component \"Animator\", field \"controller\": "
         "animations/Hero.json:1:"},
        {{"--scene", "NoSuchScene"}, "NoSuchScene"},
        {{"--seconds", "soon"}, "--seconds"},
        {{"--screen", "wide"}, "--screen"},
        {{"--frobnicate"}, "unknown option --frobnicate"},
        {{"--scene"}, "--scene needs a value"},
    };
    for (const Case& c : cases) {
        const Run r = run(c.arguments);
        EXPECT_EQ(r.status, engine::exitBadInput) << c.arguments.front();
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        // A failed run leaves the output stream empty, so whoever reads a dump from it never takes
        // an error for data.
        EXPECT_TRUE(r.out.empty());
    }
}

TEST_F(HeadlessRunTest, HeadlessAndScreenshotRunsOnlyLogTheWebPagesTheyWouldOpen) {
    struct Case {
        const char* name;
        bool headless;
        bool screenshot;
        bool logsOnly;
    };
    for (const Case& c : {Case{"headless", true, false, true}, Case{"screenshot", false, true, true},
                          Case{"window", false, false, false}}) {
        engine::RunOptions options;
        options.assets = assets;
        options.scene = "Board";
        options.dataDir = folder / "data";
        options.headless = c.headless;
        // The screenshot row leaves `headless` false, so it shows that asking for a screenshot is
        // enough to have pages logged.
        if (c.screenshot) options.screenshot = folder / "shot.png";
        engine::GameSession session;
        int status = -1;
        ASSERT_FALSE(session.open(options, status).has_value()) << c.name;
        engine::WebPageOpener* pages = session.world().services().webPages.get();
        // The cast gives null when the opener is of another kind, which is what the window row
        // expects.
        auto* logged = dynamic_cast<engine::RecordingWebPageOpener*>(pages);
        EXPECT_EQ(logged != nullptr, c.logsOnly) << c.name;
        // The window row stops here, so the test never asks a real opener to show a page.
        if (!logged) continue;
        // The capture begins after the session has opened, so the line found below comes from this
        // call to open().
        engine::LogCapture log;
        EXPECT_TRUE(pages->open("https://example.org/credits"));
        EXPECT_TRUE(log.contains("web page: would open \"https://example.org/credits\"", engine::LogLevel::Info))
            << c.name;
        EXPECT_EQ(logged->opened(), std::vector<std::string>{"https://example.org/credits"});
    }
}

TEST_F(HeadlessRunTest, ALevelToolsRunNeitherReadsNorWritesTheDataFolder) {
    const fs::path data = folder / "data";
    fs::create_directories(data);
    const fs::path stored = data / engine::PreferenceStore::fileName;
    // The text is compared byte for byte at the end, so even a rewrite with the same values in
    // another layout would be noticed.
    const std::string text = "{\n  \"version\": 1,\n  \"values\": {\n    \"CurrentLevel\": {\"int\": 7}\n  }\n}\n";
    std::ofstream(stored) << text;
    engine::RunOptions options;
    options.assets = assets;
    options.scene = "Board";
    options.dataDir = data;
    options.headless = true;
    options.levelTool = true;
    // The run gets its preferences from this function instead of the file. "Started" is not in the
    // stored text, so finding it proves that the function ran.
    options.startingPreferences = [](engine::PreferenceStore& store) { store.setInt("Started", 1); };
    {
        // The session has a block of its own, so it is destroyed before the file is read again and
        // a write made on closing would be caught too.
        engine::GameSession session;
        int status = -1;
        ASSERT_FALSE(session.open(options, status).has_value());
        engine::PreferenceStore& store = *session.world().preferences();
        // The file holds CurrentLevel 7, so a missing key shows that it was not read.
        EXPECT_FALSE(store.hasKey("CurrentLevel"));
        EXPECT_EQ(store.getInt("Started"), 1);
        store.setInt("CurrentLevel", 9);
        // Saving reports success although nothing may reach the disk, so code that saves during
        // such a run carries on as usual.
        EXPECT_TRUE(store.save());
        std::ostringstream out;
        std::ostringstream err;
        EXPECT_EQ(session.finish(options, out, err), engine::exitSuccess) << err.str();
    }
    std::ifstream in(stored);
    const std::string after((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(after, text);
    // One entry means that the stored file is still alone, with no second file left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(data), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace enginetest
