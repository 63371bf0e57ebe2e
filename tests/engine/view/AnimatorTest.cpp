// AnimatorTest.cpp: controller files, states and transitions, the sprite frames they show, logs and dumps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/AnimatorControllerFile.hpp"
#include "engine/headless/SceneDump.hpp"
#include "engine/view/Animator.hpp"
#include "engine/view/SpriteRenderer.hpp"
#include "tests/support/SceneFixture.hpp"

namespace enginetest {
namespace {

using engine::Animator;
using engine::AnimatorControllerFile;
using engine::SpriteRenderer;

// Drives an Animator through scripted scenes and checks the state it is in, the sprite it writes,
// its parameters and what it logs. A test usually stores the controller text under this path,
// loads a scene that names it, changes parameters, then draws frames, because a parameter change
// takes effect on the next frame drawn. Frames last 1/30 s, so the expected sprites follow from
// counting them. Later tests parse controller text without a scene to pin down the error messages
// and defaults, and the last ones run the controllers that ship with the game.
constexpr const char* controllerPath = "animations/Test.json";

/// Idle loops four frames at 8 per second; Turn plays two frames once (0.25 s); Hit can interrupt anything.
constexpr const char* testController = R"({
  "parameters": {"IsMoving": "bool", "IsTurning": "trigger", "IsHitted": "trigger"},
  "states": [
    {"name": "Idle", "frames": ["idle_0", "idle_1", "idle_2", "idle_3"], "frameRate": 8,
     "transitions": [{"to": "Turn", "when": {"IsTurning": true}}, {"to": "Run", "when": {"IsMoving": true}}]},
    {"name": "Run", "frames": ["run_0", "run_1"], "frameRate": 8,
     "transitions": [{"to": "Idle", "when": {"IsMoving": false}}]},
    {"name": "Turn", "frames": ["turn_0", "turn_1"], "frameRate": 8, "loop": false,
     "transitions": [{"to": "Idle", "atEnd": true}]},
    {"name": "Hit", "frames": ["hit_0"], "loop": false}
  ],
  "anyState": [{"to": "Hit", "when": {"IsHitted": true}}]
})";

/// The hero's layout: the animation on the root, the sprite on a child.
std::string heroScene(const std::string& controller = controllerPath) {
    // The path is pasted between the quotes of the JSON without escaping, so it must not contain a
    // quote or a backslash.
    return R"({"scene": "AnimScene", "objects": [
        {"name": "Hero", "components": {"Animator": {"controller": ")" +
           controller + R"("}}, "children": [{"name": "Sprite", "components": {"SpriteRenderer": {}}}]}]})";
}

// GoogleTest builds a new object of this class for each test, so the world, files, log and
// parameters of one test do not reach the next.
class AnimatorTest : public ::testing::Test {
protected:
    // The controller file has to be stored before the scene that names it is loaded. The single
    // frame at the end gives the Animator its first update, so tests start with one frame already
    // drawn and must count it. A failed ASSERT in here leaves only this helper, not the test that
    // called it.
    void load(const std::string& controllerText = testController, const std::string& scene = heroScene()) {
        fixture.addFile(controllerPath, controllerText);
        ASSERT_TRUE(fixture.loadScene(scene));
        fixture.frames(1);
    }
    Animator& animator() { return fixture.component<Animator>("Hero"); }
    // Reads what the child's renderer holds at the moment of the call, so a new call is needed
    // after drawing frames.
    const std::string& sprite() { return fixture.component<SpriteRenderer>("Hero/Sprite").sprite; }
    // Counts lines, not occurrences: a line holding the fragment twice still adds one. Tests
    // compare the result with 1 to show that a repeated problem is reported a single time.
    std::size_t logLinesWith(const std::string& fragment) const {
        std::size_t n = 0;
        for (const auto& line : fixture.log.lines()) n += line.text.find(fragment) != std::string::npos ? 1 : 0;
        return n;
    }

    testsupport::SceneFixture fixture;
};

TEST_F(AnimatorTest, LoopingStateShowsItsFramesAtItsFrameRate) {
    load();
    EXPECT_EQ(animator().currentState(), "Idle");
    // Frames at 8 per second against drawn frames of 1/30 s: frame k shows from k/8 s on, and the clip wraps.
    struct Step {
        int framesDrawn;
        const char* sprite;
    };
    // Step 4 is at 4/30 = 0.133 s, just past 1/8 s, so the second image shows; step 3 is at 0.1 s
    // and still shows the first. Step 16 is at 0.533 s, past the clip's 0.5 s, so it wraps to the
    // first image again.
    const std::vector<Step> steps = {{1, "idle_0"}, {3, "idle_0"}, {4, "idle_1"}, {8, "idle_2"},
                                     {12, "idle_3"}, {16, "idle_0"}, {20, "idle_1"}};
    // Starts at 1 because load() has drawn a frame. The loop draws only the difference to the next
    // step, so the counts in the table must not decrease; the first step draws nothing more.
    int drawn = 1;
    for (const Step& step : steps) {
        fixture.frames(step.framesDrawn - drawn);
        drawn = step.framesDrawn;
        EXPECT_EQ(sprite(), step.sprite) << "after " << step.framesDrawn << " frames";
    }
}

TEST_F(AnimatorTest, TriggerTakesItsTransitionOnceAndIsConsumed) {
    load();
    animator().setTrigger("IsTurning");
    // The transition and the new state's first sprite both appear within this one frame, and the
    // clip starts at time 0 in it. The counts below therefore run from here: 4 more frames make
    // 0.133 s, 7 make 0.233 s.
    fixture.frames(1);
    EXPECT_EQ(animator().currentState(), "Turn");
    EXPECT_EQ(sprite(), "turn_0");
    EXPECT_FALSE(animator().isTriggerSet("IsTurning"));
    // The count stays at 1 after the trigger is consumed, so a test can still tell that it was
    // set.
    EXPECT_EQ(animator().triggerCount("IsTurning"), 1);

    // A clip that does not loop holds its last frame and leaves at its end (2 frames at 8/s: 0.25 s).
    fixture.frames(4);
    EXPECT_EQ(sprite(), "turn_1");
    fixture.frames(3);
    EXPECT_EQ(animator().currentState(), "Turn") << "0.233 s into a 0.25 s clip";
    // The eighth frame after entering brings the time to 8/30 = 0.267 s, past the 0.25 s length,
    // which opens the "atEnd" transition.
    fixture.frames(1);
    EXPECT_EQ(animator().currentState(), "Idle");
    EXPECT_EQ(sprite(), "idle_0");
}

TEST_F(AnimatorTest, BoolTransitionsFollowTheValueBothWays) {
    load();
    animator().setBool("IsMoving", true);
    fixture.frames(1);
    EXPECT_EQ(animator().currentState(), "Run");
    EXPECT_EQ(sprite(), "run_0");
    // Five more frames would expose a bool that is cleared when its transition is taken, since Run
    // goes back to Idle as soon as the value is false.
    fixture.frames(5);
    EXPECT_EQ(animator().currentState(), "Run") << "a bool is not consumed";
    animator().setBool("IsMoving", false);
    fixture.frames(1);
    EXPECT_EQ(animator().currentState(), "Idle");
    EXPECT_FALSE(animator().getBool("IsMoving"));
}

// Both triggers are set before the same frame and Idle has a transition on IsTurning, so the
// outcome depends on the any-state list being tried before the state's own.
TEST_F(AnimatorTest, AnyStateTransitionComesFirstAndLeavesOtherTriggersSet) {
    load();
    animator().setTrigger("IsTurning");
    animator().setTrigger("IsHitted");
    fixture.frames(1);
    EXPECT_EQ(animator().currentState(), "Hit");
    EXPECT_EQ(sprite(), "hit_0");
    EXPECT_FALSE(animator().isTriggerSet("IsHitted"));
    EXPECT_TRUE(animator().isTriggerSet("IsTurning")) << "only the transition taken consumes its triggers";
}

TEST_F(AnimatorTest, TriggerNoTransitionWaitsForStaysSetUntilOneDoes) {
    load();
    animator().setBool("IsMoving", true);
    fixture.frames(1);
    animator().setTrigger("IsTurning");  // Run has no transition on it
    fixture.frames(3);
    EXPECT_EQ(animator().currentState(), "Run");
    EXPECT_TRUE(animator().isTriggerSet("IsTurning"));

    // Clearing the bool opens the way from Run to Idle. The waiting trigger could lead on to Turn
    // at once, but that step is taken only in the following frame.
    animator().setBool("IsMoving", false);
    fixture.frames(1);
    EXPECT_EQ(animator().currentState(), "Idle") << "one transition per frame";
    fixture.frames(1);
    EXPECT_EQ(animator().currentState(), "Turn");
    EXPECT_FALSE(animator().isTriggerSet("IsTurning"));
}

TEST_F(AnimatorTest, DisabledAnimatorStandsStillAndShowsItsFrameAgainWhenEnabled) {
    load();
    animator().setEnabled(false);
    fixture.component<SpriteRenderer>("Hero/Sprite").sprite = "set_by_code";
    // Ten frames cover 0.333 s, more than two images of the clip, so an Animator that still ran
    // would overwrite the sprite set by code.
    fixture.frames(10);
    EXPECT_EQ(sprite(), "set_by_code");
    animator().setEnabled(true);
    // The time spent disabled must not count. With it, 12 frames would make 0.4 s and show idle_3;
    // without it the clip is at 2/30 s and still on idle_0. The sprite must also be written
    // although the image has not changed since the last enabled frame.
    fixture.frames(1);
    EXPECT_EQ(sprite(), "idle_0") << "the frame it stood still on, shown again over the code's sprite";

    animator().setEnabled(false);
    // A trigger set while disabled is stored but not acted on. It is taken in the first frame
    // after enabling.
    animator().setTrigger("IsTurning");
    fixture.frames(10);
    EXPECT_EQ(animator().currentState(), "Idle");
    EXPECT_TRUE(animator().isTriggerSet("IsTurning"));
    animator().setEnabled(true);
    fixture.frames(1);
    EXPECT_EQ(animator().currentState(), "Turn");
    EXPECT_EQ(sprite(), "turn_0");
}

// The search goes depth first: Deep sits two levels down but under the first child, so it wins
// over Shadow, which is a direct child listed later. A level-by-level search would pick Shadow.
TEST_F(AnimatorTest, FramesGoToTheFirstSpriteRendererOfTheObjectTree) {
    load(testController, R"({"scene": "AnimScene", "objects": [{"name": "Hero",
        "components": {"Animator": {"controller": "animations/Test.json"}},
        "children": [{"name": "Body", "children": [{"name": "Deep", "components": {"SpriteRenderer": {}}}]},
                     {"name": "Shadow", "components": {"SpriteRenderer": {"sprite": "shadow"}}}]}]})");
    EXPECT_EQ(fixture.component<SpriteRenderer>("Hero/Body/Deep").sprite, "idle_0");
    EXPECT_EQ(fixture.component<SpriteRenderer>("Hero/Shadow").sprite, "shadow");
}

TEST_F(AnimatorTest, MissingControllerIsLoggedOnceAndParametersStillWork) {
    // Must come before the scene is loaded, because a scene naming a controller that cannot be
    // loaded is otherwise refused and there would be no Animator to test.
    fixture.loader().setChecksNamedAssets(false);  // as the window loads scenes; other runs refuse this one
    load(testController, heroScene("animations/Nope.json"));
    fixture.frames(5);
    EXPECT_EQ(logLinesWith("animations/Nope.json"), 1u);
    EXPECT_TRUE(fixture.log.contains("no such file", engine::LogLevel::Error));
    EXPECT_EQ(animator().currentState(), "");
    EXPECT_EQ(animator().runtimeController(), nullptr);

    // Without a controller nothing declares these names, yet the values are kept and can be read
    // back. No transition exists to consume the trigger, so it is still set after two frames.
    animator().setBool("IsMoving", true);
    animator().setTrigger("IsTurning");
    fixture.frames(2);
    EXPECT_TRUE(animator().getBool("IsMoving"));
    EXPECT_TRUE(animator().isTriggerSet("IsTurning"));
    EXPECT_EQ(logLinesWith("animations/Nope.json"), 1u);
}

TEST_F(AnimatorTest, BrokenControllerIsLoggedWithItsFileAndPlace) {
    fixture.loader().setChecksNamedAssets(false);  // as the window loads scenes; other runs refuse this one
    // The text is valid JSON and fails only because the transition's target does not exist. Three
    // frames are drawn to show that the failed load is not reported again in each of them.
    load(R"({"parameters": {}, "states": [{"name": "Idle", "transitions": [{"to": "Gone", "atEnd": true}]}]})");
    fixture.frames(3);
    EXPECT_EQ(logLinesWith("animations/Test.json: states[0].transitions[0].to: no state named \"Gone\""), 1u);
    EXPECT_EQ(animator().currentState(), "");
}

TEST_F(AnimatorTest, UndeclaredParameterIsRememberedAndLoggedOnce) {
    load();
    // Three calls with the same unknown name give one log line, while the last value given is what
    // getBool returns.
    animator().setBool("IsMovin", true);
    animator().setBool("IsMovin", false);
    animator().setBool("IsMovin", true);
    EXPECT_TRUE(animator().getBool("IsMovin"));
    EXPECT_EQ(logLinesWith("has no bool \"IsMovin\""), 1u);

    // Using the wrong kind has its own message. The value is kept apart from the trigger, so
    // Idle's transition on IsTurning stays closed in the next frame.
    animator().setBool("IsTurning", true);
    EXPECT_EQ(logLinesWith("declares \"IsTurning\" as a trigger, not a bool"), 1u);
    fixture.frames(1);
    EXPECT_EQ(animator().currentState(), "Idle") << "a bool of the same name is not the trigger";
}

TEST_F(AnimatorTest, MissingSpriteRendererIsLoggedOnce) {
    load(testController, R"({"scene": "AnimScene", "objects": [
        {"name": "Hero", "components": {"Animator": {"controller": "animations/Test.json"}}}]})");
    // Twenty frames span 0.667 s and several image changes, so a message logged per frame or per
    // image would show up more than once. The state machine keeps running with nowhere to show its
    // sprites.
    fixture.frames(20);
    EXPECT_EQ(logLinesWith("no SpriteRenderer"), 1u);
    EXPECT_EQ(animator().currentState(), "Idle");
}

TEST_F(AnimatorTest, DumpShowsTheStateAndTheParameters) {
    load();
    animator().setTrigger("IsTurning");
    animator().setTrigger("IsHitted");
    fixture.frames(1);
    const engine::Json dump = engine::dumpWorld(fixture.world);
    // Points into dump rather than copying, so it is valid only while dump lives. It stays null
    // when the object or its component is not in the dump, which the ASSERT below catches before
    // it is dereferenced.
    const engine::Json* fields = nullptr;
    for (const auto& object : dump["objects"]) {
        if (object["path"] != "Hero") continue;
        for (const auto& component : object["components"]) {
            if (component["type"] == "Animator") fields = &component["fields"];
        }
    }
    ASSERT_NE(fields, nullptr);
    EXPECT_EQ((*fields)["controller"], controllerPath);
    EXPECT_EQ((*fields)["state"], "Hit");
    const engine::Json& parameters = (*fields)["parameters"];
    EXPECT_EQ(parameters["bools"], engine::Json::parse(R"({"IsMoving": false})"));
    EXPECT_EQ(parameters["triggers"], engine::Json::parse(R"({"IsHitted": false, "IsTurning": true})"));
    // Counts go up when a trigger is set, not when it is consumed: IsTurning is still waiting here
    // and already counts 1, the same as IsHitted, which was used.
    EXPECT_EQ(parameters["triggerCounts"], engine::Json::parse(R"({"IsHitted": 1, "IsTurning": 1})"));
}

TEST_F(AnimatorTest, SceneFileCannotSetTheState) {
    fixture.addFile(controllerPath, testController);
    // Calls the fixture directly instead of load(), which asserts success. The result is kept
    // because its message is what the test examines.
    const ::testing::AssertionResult loaded = fixture.loadScene(R"({"scene": "AnimScene", "objects": [
        {"name": "Hero", "components": {"Animator": {"controller": "animations/Test.json", "state": "Run"}}}]})");
    ASSERT_FALSE(loaded);
    const std::string message = loaded.message();
    EXPECT_NE(message.find("scenes/AnimScene.json"), std::string::npos) << message;
    EXPECT_NE(message.find("\"state\""), std::string::npos) << message;
    EXPECT_NE(message.find(engine::readOnlyFieldMessage), std::string::npos) << message;
}

TEST_F(AnimatorTest, AnimatorsShareOneControllerPerFileUntilItsTextChanges) {
    load(testController, R"({"scene": "AnimScene", "objects": [
        {"name": "A", "components": {"Animator": {"controller": "animations/Test.json"}}},
        {"name": "B", "components": {"Animator": {"controller": "animations/Test.json"}}}]})");
    auto first = fixture.component<Animator>("A").runtimeController();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(fixture.component<Animator>("B").runtimeController(), first);

    // Same path, different text: a controller remembered by its path alone would give C the old
    // states. The earlier controller is still held in first while the new one is read.
    fixture.addFile(controllerPath, R"({"states": [{"name": "Rewritten"}]})");
    ASSERT_TRUE(fixture.loadScene(R"({"scene": "Second", "objects": [
        {"name": "C", "components": {"Animator": {"controller": "animations/Test.json"}}}]})"));
    fixture.frames(1);
    EXPECT_EQ(fixture.component<Animator>("C").currentState(), "Rewritten");
}

TEST_F(AnimatorTest, AssigningALoadedControllerStartsAtItsEntryState) {
    load();
    // The entry state is the second in the list, so the test can tell a named entry from the
    // default, which is the first state.
    fixture.addFile("animations/Other.json", R"({"entry": "B", "states": [{"name": "A"}, {"name": "B"}]})");
    std::string error;
    auto other = AnimatorControllerFile::load(fixture.loader().files(), "animations/Other.json", error);
    ASSERT_NE(other, nullptr) << error;

    animator().setBool("IsMoving", true);
    // The state is checked with no frame drawn in between, so assigning a controller must enter
    // its entry state at once and also update the path field.
    animator().setController(other);
    EXPECT_EQ(animator().controller, "animations/Other.json");
    EXPECT_EQ(animator().currentState(), "B");
    EXPECT_TRUE(animator().getBool("IsMoving")) << "parameters are kept";

    animator().setController(std::string(controllerPath));
    EXPECT_EQ(animator().currentState(), "Idle");
    // The typed null pointer picks the overload that takes a controller. A bare nullptr could also
    // convert to a string and would not compile.
    animator().setController(std::shared_ptr<const engine::AnimatorController>());
    EXPECT_EQ(animator().controller, "");
    EXPECT_EQ(animator().currentState(), "");
    // Two updates with no controller assigned, which the Animator must get through.
    fixture.frames(2);
}

TEST_F(AnimatorTest, ParametersSetBeforeTheAnimationSitsOnAnObjectAreKept) {
    // The scene's Hero has no Animator, but load() also stores the controller file, which has to
    // be there when the component is attached below.
    load(testController, R"({"scene": "AnimScene", "objects": [{"name": "Hero"}]})");
    auto animation = std::make_unique<Animator>();
    animation->setBool("IsMoving", true);
    animation->setTrigger("IsHitted");
    animation->setController(std::string(controllerPath));
    EXPECT_EQ(animation->currentState(), "") << "nothing is loaded before it has an object";

    // attach() takes ownership, so the unique_ptr must not be used afterwards; the returned
    // reference is the way to reach the component. Hit is expected in the next frame because the
    // any-state transition comes before Idle's transition on IsMoving.
    Animator& attached = static_cast<Animator&>(fixture.object("Hero").attach(std::move(animation)));
    fixture.frames(1);
    EXPECT_EQ(attached.currentState(), "Hit");
    EXPECT_TRUE(attached.getBool("IsMoving"));
    EXPECT_EQ(attached.triggerCount("IsHitted"), 1);
    EXPECT_EQ(fixture.log.count(engine::LogLevel::Error), 1u) << "only the missing sprite renderer";
}

TEST(AnimatorControllerFileTest, MistakesNameTheFileAndThePlace) {
    // One mistake per case. The expected text is only the start of the message, so the wording
    // after it can change without breaking the test.
    struct Case {
        const char* label;
        const char* text;
        const char* expected;
    };
    // In the syntax case 2:14 is line and column: on the second line the bracket stands in column
    // 13 and the stray comma in column 14. The other places are paths into the JSON, with list
    // positions counted from 0.
    const std::vector<Case> cases = {
        {"syntax", "{\n  \"states\": [,]\n}", "animations/X.json:2:14: "},
        {"no states", R"({"parameters": {}})", "animations/X.json: states: missing"},
        {"unknown key", R"({"states": [{"name": "A", "frame": ["a"]}]})",
         "animations/X.json: states[0].frame: unknown key"},
        {"kind", R"({"parameters": {"IsMoving": "boolean"}, "states": [{"name": "A"}]})",
         "animations/X.json: parameters.IsMoving: expected \"bool\" or \"trigger\""},
        {"twice", R"({"states": [{"name": "A"}, {"name": "A"}]})",
         "animations/X.json: states[1].name: \"A\" is used twice"},
        {"undeclared", R"({"states": [{"name": "A", "transitions": [{"to": "A", "when": {"IsMovin": true}}]}]})",
         "animations/X.json: states[0].transitions[0].when.IsMovin: no such parameter"},
        {"trigger false", R"({"parameters": {"Go": "trigger"}, "anyState": [{"to": "A", "when": {"Go": false}}],
                              "states": [{"name": "A"}]})",
         "animations/X.json: anyState[0].when.Go: a trigger can only be waited for"},
        {"always open", R"({"states": [{"name": "A", "transitions": [{"to": "A"}]}]})",
         "animations/X.json: states[0].transitions[0]: needs a condition"},
        {"frame rate", R"({"states": [{"name": "A", "frames": ["a"], "frameRate": 0}]})",
         "animations/X.json: states[0].frameRate: must be above 0"},
        {"entry", R"({"entry": "B", "states": [{"name": "A"}]})", "animations/X.json: entry: no state named \"B\""},
        {"frame name", R"({"states": [{"name": "A", "frames": ["a", 3]}]})",
         "animations/X.json: states[0].frames[1]: expected a name"},
        {"duplicate key", R"({"states": [{"name": "A"}], "states": []})", "animations/X.json: key \"states\" given twice"},
    };
    for (const Case& c : cases) {
        engine::AnimatorController out;
        // parse() works on text alone and returns an error message, or an empty optional on
        // success.
        const std::optional<std::string> error = AnimatorControllerFile::parse("animations/X.json", c.text, out);
        ASSERT_TRUE(error.has_value()) << c.label;
        // rfind with position 0 can match only at the very start, so this is a prefix test.
        EXPECT_EQ(error->rfind(c.expected, 0), 0u) << c.label << ": " << *error;
    }
}

TEST(AnimatorControllerFileTest, DefaultsFillWhatAFileLeavesOut) {
    engine::AnimatorController out;
    // The path does not have to exist, since only the text is parsed. The controller's name is
    // taken from the file name without folder and extension.
    ASSERT_FALSE(AnimatorControllerFile::parse("Resources/Animations/OgreAnimator.json",
                                               R"({"states": [{"name": "Idle", "frames": ["a", "b", "c"]}]})", out));
    EXPECT_EQ(out.name, "OgreAnimator");
    EXPECT_EQ(out.entryState, 0u);
    ASSERT_EQ(out.states.size(), 1u);
    EXPECT_TRUE(out.states[0].loop);
    EXPECT_EQ(out.states[0].frameRate, AnimatorControllerFile::defaultFrameRate);
    // Length is the number of images divided by the rate, here three images at the default rate.
    EXPECT_EQ(out.states[0].length, 3.0f / AnimatorControllerFile::defaultFrameRate);
}

class ShippedControllerTest : public ::testing::Test {
protected:
    // Uses EXPECT because ASSERT cannot be used in a function that returns a value. The result may
    // therefore be null, and callers have to check it before use.
    std::shared_ptr<const engine::AnimatorController> load(const std::string& path) {
        std::string error;
        auto controller = AnimatorControllerFile::load(files, path, error);
        EXPECT_NE(controller, nullptr) << error;
        return controller;
    }
    engine::AssetFiles files{SIXREALMS_ASSET_DIR};
};

TEST_F(ShippedControllerTest, HeroAndInterfaceControllersOfferTheirParameters) {
    using Type = engine::AnimatorParameterType;
    const auto hero = load("animations/PlayerAnimator.json");
    const auto ui = load("animations/InterfaceAnimator.json");
    ASSERT_TRUE(hero && ui);
    // Only the listed names and kinds are checked, so a controller may declare more parameters
    // without failing here.
    const std::vector<std::pair<std::string, Type>> heroParameters = {
        {"IsMoving", Type::Bool},           {"IsMagicStick", Type::Bool},       {"IsTurning", Type::Trigger},
        {"IsRailwayStarting", Type::Trigger}, {"IsRailwayEnding", Type::Trigger}, {"IsHitted", Type::Trigger}};
    for (const auto& [name, type] : heroParameters) EXPECT_EQ(hero->parameterType(name), type) << name;
    EXPECT_EQ(ui->parameterType("Start"), Type::Trigger);
    EXPECT_EQ(ui->parameterType("Finger"), Type::Trigger);
}

TEST(ShippedHeroAnimationTest, TurnsRunsAndIsHit) {
    // Uses the shipped assets in place of files added by the test, so a change to the real hero
    // controller can break the expectations below.
    testsupport::SceneFixture fixture(testsupport::SceneFixture::Assets::Shipped);
    ASSERT_TRUE(fixture.loadScene(heroScene("animations/PlayerAnimator.json")));
    fixture.frames(1);
    Animator& hero = fixture.component<Animator>("Hero");
    EXPECT_EQ(hero.currentState(), "Idle");

    // A move that changes facing: "IsTurning" at the start, then again with "IsMoving" once the facing is applied.
    hero.setTrigger("IsTurning");
    fixture.frames(1);
    EXPECT_EQ(hero.currentState(), "Turn");
    hero.setBool("IsMoving", true);
    hero.setTrigger("IsTurning");
    fixture.frames(1);
    EXPECT_EQ(hero.currentState(), "Run");

    hero.setTrigger("IsHitted");
    fixture.frames(1);
    EXPECT_EQ(hero.currentState(), "Hit");
    EXPECT_EQ(fixture.component<SpriteRenderer>("Hero/Sprite").sprite, "robinHood_hit_0");
    // A missing asset or renderer would be logged as an error, so the count also covers problems
    // that leave the states looking right.
    EXPECT_EQ(fixture.log.count(engine::LogLevel::Error), 0u);
}

}  // namespace
}  // namespace enginetest
