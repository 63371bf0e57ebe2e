// DrawListTest.cpp: what a frame draws, in which order, where on the screen, and what the static layer holds.
#include <gtest/gtest.h>

#include <vector>

#include "engine/view/DrawList.hpp"
#include "engine/view/SpriteRenderer.hpp"
#include "engine/view/Renderer.hpp"
#include "tests/support/SceneFixture.hpp"

namespace enginetest {
namespace {

using testsupport::SceneFixture;

using engine::DrawCommand;
using engine::DrawKind;
using engine::DrawList;

/// Keeps every call a renderer gets, in order, as text.
class RecordingRenderer : public engine::Renderer {
public:
    // One list for the different kinds of call, so a test can compare their order across kinds.
    std::vector<std::string> calls;
    std::vector<std::uint64_t> staticKeys;

    void beginFrame(engine::Vector2 size) override {
        // The size is cut to whole numbers because to_string on a float would add six decimals;
        // the text becomes "begin 200x100".
        calls.push_back("begin " + std::to_string(static_cast<int>(size.x)) + "x" +
                        std::to_string(static_cast<int>(size.y)));
    }
    void drawSprite(const std::string& sprite, const engine::ScreenRect&, bool, engine::DrawColor) override {
        calls.push_back("sprite " + sprite);
    }
    void fillRect(const engine::ScreenRect&, engine::DrawColor) override { calls.push_back("rect"); }
    void drawText(const std::string& text, const engine::ScreenRect&, float, engine::DrawColor,
                  engine::TextAlignment) override {
        calls.push_back("text " + text);
    }
    // Notes the call, then hands over to the base class, which draws the layer's commands one by
    // one through the functions above. Without that call the layer's sprites would be absent from
    // the record.
    void drawStaticLayer(std::uint64_t key, const std::vector<DrawCommand>& commands, std::size_t count) override {
        staticKeys.push_back(key);
        calls.push_back("layer " + std::to_string(count));
        Renderer::drawStaticLayer(key, commands, count);
    }
    void endFrame() override { calls.push_back("end"); }
};

// The camera shows 20 x 10 world units on a 200 x 100 screen: world (x, y) lands on pixel (10x + 100, 10y + 50).
constexpr const char* boardScene = R"({
  "scene": "Board",
  "objects": [
    {"name": "Camera", "tag": "MainCamera", "position": [0, 0, -10],
     "components": {"Camera": {"orthographicSize": 5}}},
    {"name": "Near", "position": [0, 0, 0], "components": {"SpriteRenderer": {"sprite": "near"}}},
    {"name": "Far", "position": [1, 0, 5], "components": {"SpriteRenderer": {"sprite": "far", "sortingOrder": 50}}},
    {"name": "Under", "position": [2, 0, 0], "components": {"SpriteRenderer": {"sprite": "under", "sortingOrder": -1}}},
    {"name": "Ghost", "position": [-3, -2, 0], "scale": [2, 1, 1],
     "components": {"SpriteRenderer": {"sprite": "ghost", "flipX": true, "color": [1, 0.5, 0.25], "alpha": 0.5,
                                        "size": [1, 2]}}},
    {"name": "Mirrored", "position": [4, 0, 0], "scale": [-1, 1, 1],
     "components": {"SpriteRenderer": {"sprite": "mirrored", "sortingOrder": 1}}},
    {"name": "Flat", "scale": [0, 1, 1], "components": {"SpriteRenderer": {"sprite": "flat"}}},
    {"name": "Clear", "components": {"SpriteRenderer": {"sprite": "clear", "alpha": 0}}},
    {"name": "Off", "active": false, "components": {"SpriteRenderer": {"sprite": "off"}}},
    {"name": "Blank", "components": {"SpriteRenderer": {"sprite": ""}}}
  ]
})";

void expectRect(const engine::ScreenRect& actual, const engine::ScreenRect& expected, const std::string& label) {
    // Positions come out of float arithmetic, so corners are compared to within a thousandth of a
    // pixel instead of exactly.
    constexpr float pixelTolerance = 1e-3f;
    EXPECT_NEAR(actual.min.x, expected.min.x, pixelTolerance) << label;
    EXPECT_NEAR(actual.min.y, expected.min.y, pixelTolerance) << label;
    EXPECT_NEAR(actual.max.x, expected.max.x, pixelTolerance) << label;
    EXPECT_NEAR(actual.max.y, expected.max.y, pixelTolerance) << label;
}

/// Loads the scene on a 200 x 100 screen.
::testing::AssertionResult loadOnSmallScreen(SceneFixture& fixture, const std::string& scene) {
    // The screen is sized first, so the scene is loaded with the size that the expected pixels are
    // worked out for.
    fixture.world.setScreenSize({200.0f, 100.0f});
    return fixture.loadScene(scene);
}

// Loads the board scene before each test, and each test gets its own world to change.
struct DrawListTest : ::testing::Test {
    SceneFixture fixture;

    // Builds from the world as it is at the time of the call, so a test can change the world or
    // the screen and then build again. Placeholder blocks are off unless asked for.
    DrawList build(bool placeholders = false) {
        engine::DrawListOptions options;
        options.placeholderBlocks = placeholders;
        return DrawList::build(fixture.world, options);
    }
    static std::vector<std::string> names(const DrawList& list) {
        std::vector<std::string> out;
        // Filled rectangles get a marker in place of a name, so they stand out in a list of sprite
        // names.
        for (const DrawCommand& c : list.commands) out.push_back(c.kind == DrawKind::Rect ? "#rect" : c.name);
        return out;
    }
    // Gives the first command with this name, as a reference into the list, so the list must
    // outlive it. When nothing matches, the failure is recorded but the test goes on, and the
    // first command is returned because a reference has to refer to something; the list must
    // therefore not be empty.
    static const DrawCommand& named(const DrawList& list, const std::string& name) {
        for (const DrawCommand& c : list.commands) {
            if (c.name == name) return c;
        }
        ADD_FAILURE() << "nothing drawn as " << name;
        return list.commands.front();
    }
    void SetUp() override {
        fixture.world.setScreenSize({200.0f, 100.0f});
        // A fatal failure in SetUp keeps the test body from running, so tests can rely on the
        // scene being there.
        ASSERT_TRUE(fixture.loadScene(boardScene));
    }
};

TEST_F(DrawListTest, SortingOrderFirstThenFarthestThenHierarchyAndHiddenSpritesAreLeftOut) {
    // Order -1 comes first, then the two of order 0 at equal depth as listed, then order 1, then
    // order 50, although Far is the deepest. Flat has no width, Clear is fully transparent, Off is
    // inactive and Blank names no sprite, so none of them makes a command.
    EXPECT_EQ(names(build()), (std::vector<std::string>{"under", "near", "ghost", "mirrored", "far"}));
}

/// A higher sorting order lies on top whatever the depths say; only within one order does the farther piece go
/// under, and with both equal the hierarchy decides. (A speech bubble authored far behind the board, but with a
/// higher order than its tiles, must still show over them.)
TEST(DrawListSortingTest, AHigherSortingOrderDrawsOnTopWhateverTheDepth) {
    // Two sprites, listed as first and second, with the name of the one expected on top. The
    // camera looks from z = -10, so a smaller depth is nearer.
    struct Case {
        const char* label;
        float firstDepth;
        int firstOrder;
        float secondDepth;
        int secondOrder;
        const char* onTop;
    };
    // In the first case order 20 at depth 9 covers order 0 at depth 0. With order 4 on both sides,
    // depth 0 covers depth 9. With both values equal, the one listed later ends on top.
    const Case cases[] = {
        {"higher order farther away", 9.0f, 20, 0.0f, 0, "first"},
        {"higher order nearer", 0.0f, 0, -3.0f, 1, "second"},
        {"negative orders", -5.0f, -1, 5.0f, -2, "first"},
        {"same order, the nearer on top", 9.0f, 4, 0.0f, 4, "second"},
        {"same order, the nearer on top, listed first", -1.0f, 4, 2.0f, 4, "first"},
        {"same order and depth, the later in the hierarchy", 1.0f, 3, 1.0f, 3, "second"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        SceneFixture fixture;
        // Builds the JSON of one object and uses its name for the sprite too, so the draw command
        // can be matched with the case. to_string writes 9.0f as 9.000000, which is still a valid
        // JSON number.
        auto piece = [](const char* name, float depth, int order) {
            return std::string(R"({"name": ")") + name + R"(", "position": [0, 0, )" + std::to_string(depth) +
                   R"(], "components": {"SpriteRenderer": {"sprite": ")" + name + R"(", "sortingOrder": )" +
                   std::to_string(order) + "}}}";
        };
        ASSERT_TRUE(loadOnSmallScreen(fixture, R"({"scene": "Pair", "objects": [
            {"name": "Camera", "position": [0, 0, -10], "components": {"Camera": {"orthographicSize": 5}}}, )" +
                                      piece("first", c.firstDepth, c.firstOrder) + ", " +
                                      piece("second", c.secondDepth, c.secondOrder) + "]}"));
        const DrawList list = DrawList::build(fixture.world);
        ASSERT_EQ(list.commands.size(), 2u);
        EXPECT_EQ(list.commands.back().name, c.onTop) << "the last command is drawn over the first";
    }
}

TEST_F(DrawListTest, SpritesLandThroughTheCameraWithTheirLowerLeftCornerOnTheObject) {
    const DrawList list = build();
    struct Case {
        const char* sprite;
        engine::ScreenRect rect;
    };
    // Ghost stands at (-3, -2) and is 1 x 2 units, doubled in width: x runs from 70 to 90 and y
    // from 30 to 50. Mirrored stands at x = 4 with scale -1, so it covers x from 3 to 4, which is
    // 130 to 140 in pixels.
    const Case cases[] = {
        {"near", {{100.0f, 50.0f}, {110.0f, 60.0f}}},
        {"far", {{110.0f, 50.0f}, {120.0f, 60.0f}}},
        // Scaled twice as wide; its own size is 1 x 2 units.
        {"ghost", {{70.0f, 30.0f}, {90.0f, 50.0f}}},
        // A negative scale reaches to the left of the object.
        {"mirrored", {{130.0f, 50.0f}, {140.0f, 60.0f}}},
    };
    for (const Case& c : cases) {
        expectRect(named(list, c.sprite).rect, c.rect, c.sprite);
    }
}

TEST(DrawListPivotTest, APivotPutsThatPointOfTheSpriteOnTheObject) {
    SceneFixture fixture;
    fixture.world.setScreenSize({200.0f, 100.0f});
    ASSERT_TRUE(fixture.loadScene(R"({"scene": "Pivot", "objects": [
        {"name": "Camera", "tag": "MainCamera", "position": [0, 0, -10],
         "components": {"Camera": {"orthographicSize": 5}}},
        {"name": "Centred", "position": [-6, 2, 0],
         "components": {"SpriteRenderer": {"sprite": "centred", "pivot": [0.5, 0.5], "size": [2, 2]}}}]})"));
    const DrawList list = DrawList::build(fixture.world, engine::DrawListOptions{});
    ASSERT_EQ(list.commands.size(), 1u);
    // With the pivot in the middle, a 2 x 2 sprite at (-6, 2) covers (-7, 1) to (-5, 3), which
    // gives pixels (30, 60) to (50, 80). With the default pivot it would start at (40, 70).
    expectRect(list.commands.front().rect, {{30.0f, 60.0f}, {50.0f, 80.0f}}, "centred");
}

TEST_F(DrawListTest, FlipColourAndAlphaReachTheRenderer) {
    const DrawList list = build();
    const DrawCommand& ghost = named(list, "ghost");
    EXPECT_TRUE(ghost.flipX);
    // The separate alpha field becomes the fourth part of the colour.
    EXPECT_EQ(ghost.color, (engine::DrawColor{1.0f, 0.5f, 0.25f, 0.5f}));
    // Mirrored does not set flipX in the scene. The negative scale has to arrive as a flip,
    // because its rectangle still runs from the smaller to the larger x.
    EXPECT_TRUE(named(list, "mirrored").flipX) << "a negative x scale mirrors the sprite";
    EXPECT_FALSE(named(list, "near").flipX);
}

TEST_F(DrawListTest, TheCameraFollowsTheScreenAspectRatio) {
    // The camera size fixes the visible height at 10 units and the width follows from the screen's
    // shape, so a square screen shows 10 units across and the object at x = 0 moves from pixel 100
    // to 50.
    fixture.world.setScreenSize({100.0f, 100.0f});  // 10 x 10 units now: x lands on 10x + 50
    const DrawList list = build();
    expectRect(named(list, "near").rect, {{50.0f, 50.0f}, {60.0f, 60.0f}}, "near");
}

// The camera supplies the mapping from world units to pixels. Without one the sprites are dropped
// rather than placed by some default view.
TEST_F(DrawListTest, NoCameraDrawsNoWorld) {
    fixture.world.destroy(fixture.object("Camera"));
    fixture.frames(1);
    EXPECT_TRUE(build().commands.empty());
}

TEST_F(DrawListTest, TheRendererGetsTheStaticLayerFirstThenTheRestInOrder) {
    RecordingRenderer renderer;
    renderer.drawList(build());
    // Nothing in this scene is animated, so the five sprites fall into the static layer and
    // nothing is left to draw after it.
    EXPECT_EQ(renderer.calls,
              (std::vector<std::string>{"begin 200x100", "layer 5", "sprite under", "sprite near", "sprite ghost",
                                        "sprite mirrored", "sprite far", "end"}));
}

// Three sprites whose sorting orders put the animated one in the middle: floor 0, hero 10, sign
// 20. The hero's Animator names no controller, and having the component is enough to count as
// animated.
struct StaticLayerTest : ::testing::Test {
    SceneFixture fixture;
    void SetUp() override {
        fixture.world.setScreenSize({200.0f, 100.0f});
        ASSERT_TRUE(fixture.loadScene(R"({
          "scene": "Layers",
          "objects": [
            {"name": "Camera", "position": [0, 0, -10], "components": {"Camera": {"orthographicSize": 5}}},
            {"name": "Floor", "components": {"SpriteRenderer": {"sprite": "floor"}}},
            {"name": "Hero", "components": {"SpriteRenderer": {"sprite": "hero", "sortingOrder": 10}, "Animator": {}}},
            {"name": "Sign", "components": {"SpriteRenderer": {"sprite": "sign", "sortingOrder": 20}}}
          ]
        })"));
    }
};

TEST_F(StaticLayerTest, TheLayerEndsAtTheFirstAnimatedSpriteSoDepthOrderHolds) {
    const DrawList list = DrawList::build(fixture.world);
    ASSERT_EQ(list.commands.size(), 3u);
    // The layer is a run of commands from the start of the sorted list, drawn in one go before the
    // rest. If it also held the sign, the hero would be drawn over it.
    EXPECT_EQ(list.staticCount, 1u) << "the sign lies above the hero, so it cannot be drawn in the layer below it";
}

TEST_F(StaticLayerTest, TheKeyChangesOnlyWhenTheLayerWouldLookDifferent) {
    // The key stands for the look of the layer. A renderer that keeps a drawn layer can reuse it
    // while the key is unchanged, so a change that shows must alter the key.
    const std::uint64_t first = DrawList::build(fixture.world).staticKey();
    fixture.object("Hero").setPosition({3.0f, 0.0f, 0.0f});
    // Moving a sprite outside the layer must leave the key alone, or a layer kept by its key would
    // be redrawn for each step the hero takes.
    EXPECT_EQ(DrawList::build(fixture.world).staticKey(), first) << "the hero is not in the layer";

    fixture.object("Floor").setPosition({1.0f, 0.0f, 0.0f});
    const std::uint64_t moved = DrawList::build(fixture.world).staticKey();
    EXPECT_NE(moved, first);
    // Checked without moving anything, so the key has to depend on a sprite's look as well as on
    // its place.
    fixture.component<engine::SpriteRenderer>("Floor").alpha = 0.5f;
    EXPECT_NE(DrawList::build(fixture.world).staticKey(), moved);
    fixture.world.setScreenSize({300.0f, 100.0f});
    EXPECT_NE(DrawList::build(fixture.world).staticKey(), moved);
}

// Only Wall becomes a block: Trigger's collider is not solid, and Dressed has a child with a
// sprite, which counts as its look.
TEST(DrawListPlaceholderTest, SolidBoxesWithoutALookDrawAsBlocksBelowSprites) {
    SceneFixture fixture;
    fixture.world.setScreenSize({200.0f, 100.0f});
    ASSERT_TRUE(fixture.loadScene(R"({
      "scene": "Walls",
      "objects": [
        {"name": "Camera", "position": [0, 0, -10], "components": {"Camera": {"orthographicSize": 5}}},
        {"name": "Hero", "components": {"SpriteRenderer": {"sprite": "hero"}}},
        {"name": "Wall", "position": [1, 2, 0], "components": {"BoxCollider": {"offset": [0.5, 0.5]}}},
        {"name": "Trigger", "components": {"BoxCollider": {"isTrigger": true}}},
        {"name": "Dressed", "components": {"BoxCollider": {}},
         "children": [{"name": "Look", "components": {"SpriteRenderer": {"sprite": "dressed"}}}]}
      ]
    })"));
    fixture.frames(1);
    engine::DrawListOptions options;
    options.placeholderBlocks = true;
    const DrawList list = DrawList::build(fixture.world, options);
    ASSERT_EQ(list.commands.size(), 3u);
    EXPECT_EQ(list.commands[0].kind, DrawKind::Rect);
    // The offset moves the centre of the box to (1.5, 2.5). At one unit each way it covers (1, 2)
    // to (2, 3), hence pixels (110, 70) to (120, 80).
    expectRect(list.commands[0].rect, {{110.0f, 70.0f}, {120.0f, 80.0f}}, "wall");
    EXPECT_EQ(list.commands[1].name, "hero");
    EXPECT_EQ(list.commands[2].name, "dressed");
    // Without the option only the sprites of Hero and Look remain.
    EXPECT_EQ(DrawList::build(fixture.world).commands.size(), 2u) << "blocks only when asked for";
}

}  // namespace
}  // namespace enginetest

namespace enginetest {
namespace {

// Folded has no width, Hidden is fully transparent and Silent has no text, so the interface adds
// just three commands: the panel, the button's image and its label.
TEST(DrawListInterfaceTest, TheInterfaceDrawsOnTopInHierarchyOrderImageBeforeLabel) {
    testsupport::SceneFixture fixture;
    ASSERT_TRUE(loadOnSmallScreen(fixture, R"({
      "scene": "Menu",
      "objects": [
        {"name": "Panel", "components": {"UIElement": {"anchorMin": [0, 0], "anchorMax": [0.5, 0.5]},
                                          "Image": {"color": [0, 0, 1], "alpha": 0.75}},
         "children": [
           {"name": "Button", "components": {
              "UIElement": {"anchorMin": [0.5, 0.5], "anchorMax": [1, 1]},
              "Image": {"sprite": "button_up"},
              "Text": {"text": "Retry", "fontSize": 20, "alignment": "MiddleCenter", "color": [1, 1, 1]}}},
           {"name": "Folded", "scale": [0, 1, 1], "components": {"UIElement": {}, "Image": {"sprite": "folded"}}},
           {"name": "Hidden", "components": {"UIElement": {}, "Image": {"sprite": "hidden", "alpha": 0}}},
           {"name": "Silent", "components": {"UIElement": {}, "Text": {"text": ""}}}
         ]},
        {"name": "Camera", "position": [0, 0, -10], "components": {"Camera": {"orthographicSize": 5}}},
        {"name": "Hero", "components": {"SpriteRenderer": {"sprite": "hero"}}}
      ]
    })"));
    const DrawList list = DrawList::build(fixture.world);
    ASSERT_EQ(list.commands.size(), 4u);
    EXPECT_EQ(list.commands[0].name, "hero") << "the world first, whatever the hierarchy order";

    const DrawCommand& panel = list.commands[1];
    EXPECT_EQ(panel.kind, DrawKind::Rect) << "an image without a sprite is a plain rectangle";
    EXPECT_EQ(panel.color, (engine::DrawColor{0.0f, 0.0f, 1.0f, 0.75f}));
    // Anchors are fractions of the parent's area, or of the screen at the top level: 0 to 0.5 of
    // 200 x 100 gives 100 x 50 pixels.
    expectRect(panel.rect, {{0.0f, 0.0f}, {100.0f, 50.0f}}, "panel");

    EXPECT_EQ(list.commands[2].kind, DrawKind::Sprite);
    EXPECT_EQ(list.commands[2].name, "button_up");
    // The button's anchors from 0.5 to 1 refer to the panel, not the screen, which makes x run
    // from 50 to 100 and y from 25 to 50.
    expectRect(list.commands[2].rect, {{50.0f, 25.0f}, {100.0f, 50.0f}}, "button");
    // Image and text sit on the same object, and the text must come later in the list or the image
    // would cover it.
    const DrawCommand& label = list.commands[3];
    EXPECT_EQ(label.kind, DrawKind::Text);
    EXPECT_EQ(label.name, "Retry");
    EXPECT_EQ(label.pixelHeight, 20.0f);
    EXPECT_EQ(label.alignment, engine::TextAlignment::MiddleCenter);
    // Only the hero's sprite is counted. Nothing here is animated, so it is the interface that
    // ends the layer.
    EXPECT_EQ(list.staticCount, 1u) << "the interface is never cached with the tiles";
}

/// A label on a world object follows the camera like a sprite and is written over every world sprite, whatever
/// their orders, before the interface.
TEST(DrawListWorldLabelTest, AWorldLabelCoversItsObjectsScaleAboveTheWorldAndBelowTheInterface) {
    testsupport::SceneFixture fixture;
    ASSERT_TRUE(loadOnSmallScreen(fixture, R"({
      "scene": "Labels",
      "objects": [
        {"name": "Camera", "position": [0, 0, -10], "components": {"Camera": {"orthographicSize": 5}}},
        {"name": "Button", "position": [2, 1, 0], "components": {"SpriteRenderer": {"sprite": "button", "size": [2, 2], "sortingOrder": 5}},
         "children": [
           {"name": "Number", "position": [0, -1, 0], "scale": [2, 1, 1],
            "components": {"Text": {"text": "7", "fontSize": 24, "alignment": "MiddleCenter", "color": [1, 1, 0]}}},
           {"name": "Blank", "scale": [2, 1, 1], "components": {"Text": {"text": ""}}},
           {"name": "Folded", "scale": [0, 1, 1], "components": {"Text": {"text": "folded"}}}
         ]},
        {"name": "Bubble", "position": [-4, 0, 9], "components": {"SpriteRenderer": {"sprite": "bubble", "sortingOrder": 20}}},
        {"name": "Title", "components": {"UIElement": {"anchorMin": [0, 0.9], "anchorMax": [1, 1]},
                                          "Text": {"text": "Level 7", "fontSize": 10}}}
      ]
    })"));
    const DrawList list = DrawList::build(fixture.world);
    // The button, the bubble, the number and the title. The empty label and the one with zero
    // width are left out, as such sprites are.
    ASSERT_EQ(list.commands.size(), 4u);
    EXPECT_EQ(list.commands[0].name, "button");
    EXPECT_EQ(list.commands[1].name, "bubble");
    // The label comes after the bubble, whose sorting order of 20 is the highest in the scene. Its
    // box is found from the parent: Button at (2, 1) plus the child's (0, -1) gives (2, 0), and
    // the scale of 2 x 1 gives its extent in units.
    const DrawCommand& number = list.commands[2];
    EXPECT_EQ(number.kind, DrawKind::Text);
    EXPECT_EQ(number.name, "7");
    // World (2, 0) to (4, 1) lands on pixels (120, 50) to (140, 60).
    expectRect(number.rect, {{120.0f, 50.0f}, {140.0f, 60.0f}}, "number");
    // The font size arrives unchanged in pixels, although a unit is only 10 pixels high here; the
    // label's scale shapes its box and not its letters.
    EXPECT_EQ(number.pixelHeight, 24.0f);
    EXPECT_EQ(number.alignment, engine::TextAlignment::MiddleCenter);
    EXPECT_EQ(number.color, (engine::DrawColor{1.0f, 1.0f, 0.0f, 1.0f}));
    EXPECT_EQ(list.commands[3].name, "Level 7") << "the interface stays on top";

    fixture.object("Button").setPosition({-2.0f, 1.0f, 0.0f});
    // Moving only the parent must carry the label along: its corner is now at (-2, 0), so x starts
    // at 80. The sorting orders are untouched, so the label is still the third command.
    expectRect(DrawList::build(fixture.world).commands[2].rect, {{80.0f, 50.0f}, {100.0f, 60.0f}}, "moved");
}

}  // namespace
}  // namespace enginetest
