// BoundCallFileTest.cpp: bound calls in scene files are checked at load, named in errors, and written back in dumps.
#include <gtest/gtest.h>

#include "engine/ui/Button.hpp"
#include "engine/ui/Slider.hpp"
#include "tests/engine/ui/UiTestSupport.hpp"
#include "tests/support/SceneFixture.hpp"

namespace enginetest {
namespace {

// Checks what happens to calls that scene text binds to a widget: at load, when written back, and
// when raised. The tests share one small scene and put their calls into the list of the widget at
// Canvas/GoBack. Its Interface object holds the CallRecorder that valid calls aim at, while Plain
// exists but has no such component. The test components must be registered before a scene is
// loaded, or their names would be unknown.
std::string sceneWithClick(const std::string& call, const char* widget = "Button", const char* notice = "onClick") {
    return R"({"scene": "BadBinding", "objects": [
        {"name": "Interface", "components": {"CallRecorder": {}}},
        {"name": "Plain"},
        {"name": "Canvas", "children": [{"name": "GoBack", "components": {"UIElement": {}, ")" +
           std::string(widget) + R"(": {")" + notice + R"(": [)" + call + R"(]}}}]}]})";
}

TEST(BoundCallFileTest, ABadBindingIsRefusedWithAMessageNamingTheFileObjectComponentAndField) {
    registerUiTestComponents();
    // The defaults serve the many cases on a button's onClick, so a case names a widget and field
    // only when it needs others, as the slider one does.
    struct Case {
        const char* call;
        const char* why;
        const char* widget = "Button";
        const char* notice = "onClick";
    };
    // The cases go wrong in the operation, the component, the target, the argument or the shape of
    // the entry. The first also expects the call's index, [0], and the operations that could have
    // been named.
    const std::vector<Case> cases = {
        {R"({"target": "@Interface", "component": "CallRecorder", "operation": "LoadScen", "argument": "X"})",
         R"([0]: "operation": "CallRecorder" has no operation "LoadScen" (one of LoadScene RetryScene Say)"},
        {R"({"target": "@Interface", "component": "InterfaceManagr", "operation": "LoadScene"})",
         R"("component": unknown component "InterfaceManagr")"},
        {R"({"target": "@Nowhere", "component": "CallRecorder", "operation": "RetryScene"})",
         R"(no object at "@Nowhere")"},
        {R"({"target": "@Plain", "component": "CallRecorder", "operation": "RetryScene"})",
         R"("@Plain": the object has no CallRecorder component)"},
        {R"({"target": "@Interface", "component": "CallRecorder", "operation": "LoadScene"})",
         R"(operation "LoadScene" takes a string: give it an "argument")"},
        {R"({"target": "@Interface", "component": "CallRecorder", "operation": "RetryScene", "argument": "x"})",
         R"(operation "RetryScene" takes no argument)"},
        {R"({"target": "@Interface", "component": "CallRecorder", "operation": "LoadScene", "argument": 3})",
         R"("argument": operation "LoadScene" takes a string, got an integer)"},
        {R"({"target": "@Interface", "component": "CallRecorder", "operation": "EnglishChanged"})",
         R"(operation "EnglishChanged" takes a boolean)"},
        {R"({"target": "@Interface", "component": "CallRecorder", "operation": "EnglishChanged"})",
         R"(operation "EnglishChanged" takes a boolean)", "Slider", "onValueChanged"},
        {R"({"target": "Interface", "component": "CallRecorder", "operation": "RetryScene"})",
         R"("target": a reference starts with @)"},
        {R"({"target": "@Interface", "component": "CallRecorder", "operation": "RetryScene", "when": "now"})",
         R"(unknown key "when")"},
        {R"("RetryScene")", "expected a bound call"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        // A new fixture for each case keeps a refused scene from affecting the next load.
        testsupport::SceneFixture fixture;
        const ::testing::AssertionResult loaded = fixture.loadScene(sceneWithClick(c.call, c.widget, c.notice));
        ASSERT_FALSE(loaded);
        const std::string message = loaded.message();
        // The object is named by its path from the root, "Canvas/GoBack", so that objects with the
        // same name under other parents can be told apart.
        const std::string place = std::string(R"(scenes/BadBinding.json: object "Canvas/GoBack", component ")") +
                                  c.widget + R"(", field ")" + c.notice + R"(")";
        EXPECT_NE(message.find(place), std::string::npos) << message;
        // Place and reason are searched for separately, so the wording between them is left open.
        EXPECT_NE(message.find(c.why), std::string::npos) << message;
    }
}

TEST(BoundCallFileTest, TheDumpWritesTheBindingsAsTheFileGaveThem) {
    registerUiTestComponents();
    testsupport::SceneFixture fixture;
    // The pieces join into one text holding two calls with a comma between them. The second has no
    // argument, and the written form must leave that key out too.
    const std::string calls =
        R"({"target": "@Interface", "component": "CallRecorder", "operation": "LoadScene",)"
        R"( "argument": "VillageScene"},)"
        R"({"target": "@Interface", "component": "CallRecorder", "operation": "RetryScene"})";
    ASSERT_TRUE(fixture.loadScene(sceneWithClick(calls)));
    const engine::ComponentType* type = engine::Registry::global().find("Button");
    ASSERT_NE(type, nullptr);
    // Writes just this one field through the component's registered description, so the rest of
    // the scene plays no part.
    const engine::Json written = type->field("onClick")->write(fixture.component<engine::Button>("Canvas/GoBack"));
    // Both sides are compared as parsed JSON, so spacing does not matter but the order of the
    // calls does.
    EXPECT_EQ(written, engine::Json::parse("[" + calls + "]"));
}

TEST(BoundCallFileTest, ACallWhoseTargetHasGoneIsSkippedWithALogLine) {
    registerUiTestComponents();
    testsupport::SceneFixture fixture;
    ASSERT_TRUE(fixture.loadScene(
        sceneWithClick(R"({"target": "@Interface", "component": "CallRecorder", "operation": "RetryScene"})")));
    fixture.world.destroy(fixture.object("Interface"));
    fixture.frames(1);
    // Raises the notice directly, without a pointer. The call still names its target, but the
    // object is gone, so all that may happen is the log line.
    fixture.component<engine::Button>("Canvas/GoBack").onClick.raise();
    EXPECT_TRUE(fixture.log.contains("bound call CallRecorder.RetryScene skipped: its target is gone",
                                     engine::LogLevel::Error));
}

}  // namespace
}  // namespace enginetest
