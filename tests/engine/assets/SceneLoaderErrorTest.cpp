// SceneLoaderErrorTest.cpp: broken scene and prefab files are refused whole, with the file, the place and the reason.
#include <cstdlib>
#include <iostream>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/engine/assets/LoaderTestSupport.hpp"

namespace enginetest {
namespace {

// Feeds deliberately broken scene and prefab texts to the loader and checks that each is refused
// with a message naming the file, the place and the reason. Small helpers splice JSON fragments
// into whole scene texts, and a static table pairs each text with the message it must produce. The
// parameterised test first loads a good scene, then adds the files of one row, tries the broken
// scene and checks that the good one is still in place. The remaining tests use the same fixture
// without a parameter, for faults that need another set of steps: file size, the build list, a
// retry after a failure and a build made directly into the world.
struct BrokenCase {
    const char* label;
    std::string scene;                            // the text of scenes/Broken.json
    std::map<std::string, std::string> prefabs;  // extra files the case needs
    // Compared with the very start of the error. "scenes/Broken.json: " with a space after the
    // colon means no line number follows, while "scenes/Broken.json:3:" demands one. For a fault
    // inside a prefab this is the prefab's path, not the scene's: in PrefabCycle, A pulls in B and
    // the Hinge child of B goes back to A, so the message opens with prefabs/B.json, and the files
    // that led there follow as "used by" fragments.
    std::string startsWith;                       // the file at fault
    // Every fragment has to occur somewhere in the error. Their order and the text between them
    // are not checked.
    std::vector<std::string> mentions;            // place and reason
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BrokenCase. Without it a failing case would be printed as raw bytes instead of its label.
void PrintTo(const BrokenCase& broken, std::ostream* out) { *out << broken.label; }

// The argument is pasted between the list brackets without escaping or checks. One call can
// therefore pass several descriptions separated by commas, as ReferenceWithoutTheComponent does,
// or something that is no object at all, such as the bare string in ObjectEntryNotAnObject.
std::string objectsScene(const std::string& objects) {
    return R"({"scene": "Broken", "objects": [)" + objects + "]}";
}

// Takes the whole JSON value of "components", braces included. That lets a case give it the wrong
// type: "5" yields "components": 5.
std::string playerWith(const std::string& components) {
    return objectsScene(R"({"name": "Player", "components": )" + components + "}");
}

// Each argument is a complete JSON value with its own brackets. Leaving out parents gives an empty
// list. As an example of a map case, the row "dxd" in NumberedNameClashesWithAGivenName makes Dog1
// from the first 'd', then 'x' takes the name Dog2 outright, so the second 'd' counts on to Dog2
// and is refused at row 1, column 3.
std::string mapScene(const std::string& rows, const std::string& legend, const std::string& parents = "[]") {
    return R"({"scene": "Broken", "map": {"parents": )" + parents + R"(, "rows": )" + rows + R"(, "legend": )" + legend +
           "}}";
}

// Each level opens an object and a children list, so the brackets grow twice as fast as the
// argument. With 40 levels that is 80, plus two for the scene object and its objects list: 82,
// past the limit of 64 named in the expected message. The innermost children list is empty, and
// the text is otherwise well formed, so depth is the only fault.
std::string deeplyNested(int levels) {
    std::string children;
    for (int i = 0; i < levels; ++i) children += R"({"name": "N", "children": [)";
    for (int i = 0; i < levels; ++i) children += "]}";
    return objectsScene(children);
}

// Makes a square map of side rows with side dots each. The legend gives '.' a null entry, so no
// tile is a fault by itself and only the size can be refused. With 300 per row, 218 rows hold
// 65400 tiles and still fit in 65536, while row 219 brings the total to 65700, which is why the
// expected message names that row.
std::string hugeMap(std::size_t side) {
    std::string rows;
    // The first row opens with a bare quote and later ones with a comma before it, so the list
    // gets no leading or trailing comma that would turn this into a syntax error.
    for (std::size_t r = 0; r < side; ++r) rows += (r ? ", \"" : "\"") + std::string(side, '.') + "\"";
    return R"({"scene": "Broken", "map": {"legend": {".": null}, "rows": [)" + rows + "]}}";
}

// The table is a static inside the function, built on the first call, so the test registration
// below can use it without depending on the order in which globals are initialised.
const std::vector<BrokenCase>& brokenCases() {
    static const std::vector<BrokenCase> cases{
        {"MalformedJson", "{\n  \"scene\": \"Broken\",\n  \"objects\": [{\"name\": \"A\",, }]\n}", {},
         "scenes/Broken.json:3:", {"scenes/Broken.json:3:28: syntax error"}},
        {"TruncatedJson", "{\"scene\": \"Broken\", \"objects\": [", {}, "scenes/Broken.json:1:", {"unexpected end"}},
        {"UnknownComponent", playerWith(R"({"Gadgett": {}})"), {}, "scenes/Broken.json: ",
         {R"(object "Player", component "Gadgett": unknown component type)"}},
        {"ComponentCaseDiffers", playerWith(R"({"boxcollider": {}})"), {}, "scenes/Broken.json: ",
         {R"(component "boxcollider": unknown component type (did you mean "BoxCollider"?))"}},
        {"UnknownField", playerWith(R"({"Gadget": {"cuont": 1}})"), {}, "scenes/Broken.json: ",
         {R"(object "Player", component "Gadget", field "cuont": unknown field (fields: flag count)"}},
        {"EnumNameCaseDiffers", playerWith(R"({"Gadget": {"state": "avaiable"}})"), {}, "scenes/Broken.json: ",
         {R"(object "Player", component "Gadget", field "state": unknown name "avaiable" (one of Loading Avaiable Locked))"}},
        {"EnumNumberUnknown", playerWith(R"({"Gadget": {"state": 3}})"), {}, "scenes/Broken.json: ",
         {R"(field "state": no value numbered 3)"}},
        {"StringForInt", playerWith(R"({"Gadget": {"count": "3"}})"), {}, "scenes/Broken.json: ",
         {R"(field "count": expected an integer, got a string)"}},
        {"ObjectForList", playerWith(R"({"Gadget": {"steps": {"a": 1}}})"), {}, "scenes/Broken.json: ",
         {R"(field "steps": expected a list, got an object)"}},
        {"WrongElementInList", playerWith(R"({"Gadget": {"steps": [1, true]}})"), {}, "scenes/Broken.json: ",
         {R"(field "steps": [1]: expected an integer, got a boolean)"}},
        {"UnknownLayerInMask", playerWith(R"({"Gadget": {"mask": ["Walls", "Lava"]}})"), {}, "scenes/Broken.json: ",
         {R"(field "mask": [1]: unknown layer "Lava")"}},
        {"ComponentsAsNumber", playerWith("5"), {}, "scenes/Broken.json: ",
         {R"(object "Player": "components": expected an object)"}},
        {"FieldsAsList", playerWith(R"({"Gadget": [1]})"), {}, "scenes/Broken.json: ",
         {R"(component "Gadget": expected an object of fields, got a list)"}},
        {"UnknownObjectKey", objectsScene(R"({"name": "Player", "colour": "red"})"), {}, "scenes/Broken.json: ",
         {R"(object "Player": unknown key "colour")"}},
        {"UnknownLayerName", objectsScene(R"({"name": "Player", "layer": "Lava"})"), {}, "scenes/Broken.json: ",
         {R"(object "Player": "layer": unknown layer name "Lava")"}},
        {"LayerOutOfRange", objectsScene(R"({"name": "Player", "layer": 32})"), {}, "scenes/Broken.json: ",
         {R"(object "Player": "layer": layer 32 out of range)"}},
        {"PositionTooShort", objectsScene(R"({"name": "Player", "position": [1]})"), {}, "scenes/Broken.json: ",
         {R"(object "Player": "position": expected [x, y] or [x, y, z])"}},
        {"NameWithSlash", objectsScene(R"({"name": "A/B"})"), {}, "scenes/Broken.json: ", {R"("name": "A/B" holds '/')"}},
        {"MissingPrefab", R"({"scene": "Broken", "include": ["prefabs/Nope.json"]})", {}, "scenes/Broken.json: ",
         {R"(include[0]: prefab "prefabs/Nope.json": no such file)"}},
        {"MissingPrefabOfAField", playerWith(R"({"Gadget": {"spawn": "prefabs/Nope.json"}})"), {},
         "scenes/Broken.json: ",
         {R"(object "Player", component "Gadget", field "spawn": prefab "prefabs/Nope.json": no such file)"}},
        {"PrefabCycle", R"({"scene": "Broken", "include": ["prefabs/A.json"]})",
         {{"prefabs/A.json", R"({"name": "A", "children": [{"prefab": "prefabs/B.json"}]})"},
          {"prefabs/B.json", R"({"name": "B", "children": [{"name": "Hinge", "prefab": "prefabs/A.json"}]})"}},
         "prefabs/B.json: ",
         {R"(object "B/Hinge": prefab "prefabs/A.json": prefab cycle: prefabs/A.json -> prefabs/B.json -> prefabs/A.json)",
          "used by prefabs/A.json", "used by scenes/Broken.json, include[0]"}},
        {"PrefabContainingItself", R"({"scene": "Broken", "include": ["prefabs/Loop.json"]})",
         {{"prefabs/Loop.json", R"({"prefab": "prefabs/Loop.json"})"}}, "prefabs/Loop.json: ",
         {"prefab cycle: prefabs/Loop.json -> prefabs/Loop.json"}},
        {"MistakeInsideAPrefab",
         R"({"scene": "Broken", "map": {"rows": ["#"], "legend": {"#": "prefabs/BadWall.json"}}})",
         {{"prefabs/BadWall.json", R"({"name": "BadWall", "components": {"BoxCollider": {"size": "big"}}})"}},
         "prefabs/BadWall.json: ",
         {R"(object "BadWall", component "BoxCollider", field "size": expected a list of numbers, got a string)",
          R"(used by scenes/Broken.json, map legend "#")"}},
        {"MalformedPrefab", R"({"scene": "Broken", "include": ["prefabs/Torn.json"]})",
         {{"prefabs/Torn.json", "{\"name\": \"Torn\",\n\"tag\": }"}}, "prefabs/Torn.json:2:", {"used by scenes/Broken.json"}},
        {"MissingReferenceTarget", playerWith(R"({"Gadget": {"target": "@Interface/Animator"}})"), {},
         "scenes/Broken.json: ",
         {R"(object "Player", component "Gadget", field "target": no object at "@Interface/Animator")"}},
        {"ReferenceWithoutTheComponent",
         objectsScene(R"({"name": "Plain"}, {"name": "Player", "components": {"Gadget": {"partner": "@Plain"}}})"), {},
         "scenes/Broken.json: ",
         {R"(object "Player", component "Gadget", field "partner": "@Plain": the object has no Gadget component)"}},
        {"ReferenceNotStartingWithAt", playerWith(R"({"Gadget": {"target": "Plain"}})"), {}, "scenes/Broken.json: ",
         {R"(field "target": a reference starts with @)"}},
        {"MissingReferenceInsideAPrefab", R"({"scene": "Broken", "include": ["prefabs/Latch.json"]})",
         {{"prefabs/Latch.json", R"({"name": "Latch", "components": {"Gadget": {"target": "@Knob"}}})"}},
         "prefabs/Latch.json: ",
         {R"(object "Latch", component "Gadget", field "target": no object at "@Knob" in the prefab's instance "Latch")"}},
        {"BadMapCharacter",
         R"({"scene": "Broken", "map": {"rows": ["#.", "#x"], "legend": {"#": "prefabs/Wall.json", ".": null}}})", {},
         "scenes/Broken.json: ", {"map row 2, column 2: no legend entry for 'x'"}},
        {"SpaceNeedsALegendEntry", R"({"scene": "Broken", "map": {"rows": ["# #"], "legend": {"#": null}}})", {},
         "scenes/Broken.json: ", {"map row 1, column 2: no legend entry for ' '"}},
        {"LegendKeyOfTwoCharacters", R"({"scene": "Broken", "map": {"legend": {"##": null}}})", {},
         "scenes/Broken.json: ", {R"(map legend "##": a legend key is a single character)"}},
        {"LegendEntryOfWrongType", R"({"scene": "Broken", "map": {"legend": {"#": 5}}})", {}, "scenes/Broken.json: ",
         {R"(map legend "#": expected a prefab path)"}},
        {"UnknownParent", mapScene(R"(["#e"])", R"({"#": "prefabs/Wall.json", "e": {"name": "Bat", "parent": "Enemeis"}})"),
         {}, "scenes/Broken.json: ", {R"(map row 1, column 2: 'e': parent "Enemeis": no object at that path)"}},
        {"ParentMadeAfterTheMap",
         R"({"scene": "Broken", "map": {"rows": ["e"], "legend": {"e": {"prefab": "prefabs/Wall.json", "parent": "Enemies"}}},
             "objects": [{"name": "Enemies"}]})", {},
         "scenes/Broken.json: ", {R"(map row 1, column 1: 'e': parent "Enemies": no object at that path)"}},
        {"UnknownParentOfAMapParent", mapScene(R"([])", "{}", R"([{"name": "Lock", "parent": "Items/Gate"}])"), {},
         "scenes/Broken.json: ", {R"(map parents[0]: parent "Items/Gate": no object at that path)"}},
        {"ParentNotAPath", mapScene(R"(["e"])", R"({"e": {"prefab": "prefabs/Wall.json", "parent": "Items//Gate"}})"), {},
         "scenes/Broken.json: ", {R"(map legend "e": "parent": expected the path of an object, names joined with '/', got "Items//Gate")"}},
        {"NamedPieceOnTwoTiles", mapScene(R"(["H.", ".H"])", R"({".": null, "H": {"name": "Player"}})"), {},
         "scenes/Broken.json: ", {R"(map row 2, column 2: 'H': a second object named "Player" at the scene root)"}},
        {"NamedPieceClashesWithAnInclude",
         R"({"scene": "Broken", "include": ["prefabs/Wall.json"], "map": {"rows": ["w"], "legend": {"w": {"name": "Wall"}}}})",
         {}, "scenes/Broken.json: ", {R"(map row 1, column 1: 'w': a second object named "Wall" at the scene root)"}},
        {"NumberedNameClashesWithAGivenName",
         mapScene(R"(["dxd"])", R"({"d": {"name": "Dog", "numbered": true, "parent": "Items"},
                                     "x": {"name": "Dog2", "parent": "Items"}})"), {},
         "scenes/Broken.json: ", {R"(map row 1, column 3: 'd': a second object named "Dog2" under "Items")"}},
        {"MapParentClashesWithItems", mapScene(R"([])", "{}", R"([{"name": "Items"}])"), {}, "scenes/Broken.json: ",
         {R"(map parents[0]: a second object named "Items" at the scene root)"}},
        {"NumberedNameEndingInADigit", mapScene(R"(["d"])", R"({"d": {"name": "Dog1", "numbered": true}})"), {},
         "scenes/Broken.json: ", {R"(map legend "d": "numbered": the name "Dog1" ends in a digit)"}},
        {"NumberedPrefabNameEndingInADigit", mapScene(R"(["d"])", R"({"d": {"prefab": "prefabs/Pup2.json", "numbered": true}})"),
         {{"prefabs/Pup2.json", R"({"name": "Pup2"})"}}, "scenes/Broken.json: ",
         {R"(map legend "d": "numbered": the name "Pup2" ends in a digit)"}},
        {"NumberedNotTrueOrFalse", mapScene(R"(["d"])", R"({"d": {"name": "Dog", "numbered": 1}})"), {},
         "scenes/Broken.json: ", {R"(map legend "d": "numbered": expected true or false, got an integer)"}},
        {"MisspeltLegendKeyListsTheMapKeys", mapScene(R"(["d"])", R"({"d": {"name": "Dog", "parnet": "Items"}})"), {},
         "scenes/Broken.json: ", {R"(unknown key "parnet" (one of name tag layer active position scale prefab components children parent numbered))"}},
        {"NumberedOutsideTheMap", objectsScene(R"({"name": "Dog", "numbered": true})"), {}, "scenes/Broken.json: ",
         {R"(object "Dog": unknown key "numbered")"}},
        {"ParentsNotAList", mapScene(R"([])", "{}", R"({"name": "Enemies"})"), {}, "scenes/Broken.json: ",
         {R"(map parents: expected a list of object descriptions, got an object)"}},
        {"ChangedChildThatThePrefabLacks",
         mapScene(R"(["w"])", R"({"w": {"prefab": "prefabs/Wall.json", "children": [{"path": "Sprit", "active": false}]}})"),
         {}, "scenes/Broken.json: ", {R"(object "Items/Wall": children: no child at path "Sprit" to change)"}},
        {"ChangedChildWithAPrefab",
         mapScene(R"(["w"])", R"({"w": {"prefab": "prefabs/Wall.json", "children": [{"path": "Sprite", "prefab": "prefabs/Wall.json"}]}})"),
         {}, "scenes/Broken.json: ", {R"(map legend "w", object "Items/Wall", children[0], object "Sprite": unknown key "prefab")"}},
        {"DotDotInAPath", R"({"scene": "Broken", "include": ["prefabs/../../secret.json"]})", {},
         "scenes/Broken.json: ", {R"(include[0]: prefab "prefabs/../../secret.json": asset path reaches outside)"}},
        {"AbsolutePath", R"({"scene": "Broken", "include": ["/etc/hostname"]})", {}, "scenes/Broken.json: ",
         {R"(include[0]: prefab "/etc/hostname": asset path is absolute)"}},
        {"NameDiffersFromTheFileStem", R"({"scene": "broken"})", {}, "scenes/Broken.json: ",
         {R"("scene": the scene is named "broken" but its file is named "Broken")"}},
        {"MissingSceneName", R"({"objects": []})", {}, "scenes/Broken.json: ", {"missing \"scene\""}},
        {"UnknownTopLevelKey", R"({"scene": "Broken", "camera": {"prefab": "prefabs/Wall.json"}})", {},
         "scenes/Broken.json: ", {R"(unknown key "camera" (one of scene include map objects))"}},
        {"ObjectsNotAList", R"({"scene": "Broken", "objects": {"name": "A"}})", {}, "scenes/Broken.json: ",
         {R"("objects": expected a list of object descriptions, got an object)"}},
        {"ObjectEntryNotAnObject", objectsScene(R"("Player")"), {}, "scenes/Broken.json: ",
         {"objects[0]: expected an object description, got a string"}},
        {"ChildNotAnObject", objectsScene(R"({"name": "Player", "children": [3]})"), {}, "scenes/Broken.json: ",
         {R"(object "Player", children[0]: expected an object description, got an integer)"}},
        {"RefinementOfNothing", objectsScene(R"({"path": "Nobody/Home", "active": false})"), {}, "scenes/Broken.json: ",
         {R"(objects[0]: no object at path "Nobody/Home")"}},
        {"KeyGivenTwice", objectsScene(R"({"name": "A", "name": "B"})"), {}, "scenes/Broken.json: ",
         {R"(key "name" given twice (under "objects"))"}},
        {"MapTooBig", hugeMap(300), {}, "scenes/Broken.json: ", {"map row 219: the map has more than 65536 tiles"}},
        {"NestingTooDeep", deeplyNested(40), {}, "scenes/Broken.json: ", {"nested deeper than 64 levels"}},
        {"DocumentNotAnObject", "[1, 2]", {}, "scenes/Broken.json: ", {"expected a scene object, got a list"}},
    };
    return cases;
}

// Combining the fixture with WithParamInterface lets TEST_P and TEST_F share one class. The TEST_F
// bodies must not call GetParam, since they run without a parameter.
class SceneLoaderErrorTest : public LoaderFixture, public ::testing::WithParamInterface<BrokenCase> {
protected:
    // The base SetUp has to run before any file is added, as a derived SetUp replaces it and
    // nothing else would call it.
    void SetUp() override {
        LoaderFixture::SetUp();
        // A valid prefab for the cases that need a working piece, so that the error can only come
        // from the fault under test.
        add("prefabs/Wall.json", R"({"name": "Wall", "components": {"BoxCollider": {}}})");
        // The two root names are what the parameterised test looks for after a refusal, so
        // changing them here means changing that check too.
        add("scenes/Village.json", R"({"scene": "Village", "objects": [{"name": "Elder"}, {"name": "Well"}]})");
        // Scenes are looked up by name in the build list. Broken has to be listed, or the load
        // would fail on the name and never reach the broken text. The file itself is added later
        // by each test.
        listScenes({"scenes/Village.json", "scenes/Broken.json"});
    }
};

TEST_P(SceneLoaderErrorTest, IsRefusedWithTheFilePlaceAndReasonAndTheOldSceneStays) {
    const BrokenCase& broken = GetParam();
    // An assertion that stops the test: without a loaded Village, the checks below that the old
    // scene survived would prove nothing.
    ASSERT_TRUE(load("Village")) << error;
    // The prefabs and the scene have to be in place before the load, because the loader follows
    // the paths while it reads the scene.
    for (const auto& [path, text] : broken.prefabs) add(path, text);
    add("scenes/Broken.json", broken.scene);

    EXPECT_FALSE(load("Broken"));
    // Setting this environment variable, even to an empty value, prints each full message, which
    // helps when checking wording or writing a new row.
    if (std::getenv("SIXREALMS_SHOW_ERRORS")) std::cout << broken.label << ": " << error << "\n";
    // Searching backwards from position 0 can match only at the very start, so the result is 0
    // when the error begins with the text and npos otherwise.
    EXPECT_EQ(error.rfind(broken.startsWith, 0), 0u) << error;
    for (const std::string& fragment : broken.mentions) {
        // A non-fatal check, so one run reports all the missing fragments of a case together with
        // the actual message.
        EXPECT_NE(error.find(fragment), std::string::npos) << "missing: " << fragment << "\nin: " << error;
    }
    // From here on the old state is checked: no staging may be left over from the refused load,
    // and the roots and the active scene name must still be those of Village.
    EXPECT_FALSE(world.staging());
    EXPECT_EQ(namesOf(world.roots()), (std::vector<std::string>{"Elder", "Well"}));
    EXPECT_EQ(world.activeSceneName(), "Village");
    // The log entry only has to name the scene that failed. The details were checked above in the
    // error string.
    EXPECT_TRUE(log.contains("cannot load scene \"Broken\"", engine::LogLevel::Error));
}

// The label becomes the last part of the test name. GoogleTest accepts only letters, digits and
// underscores there and refuses duplicates, so a new row needs a unique label without spaces.
INSTANTIATE_TEST_SUITE_P(BrokenFiles, SceneLoaderErrorTest, ::testing::ValuesIn(brokenCases()),
                         [](const ::testing::TestParamInfo<BrokenCase>& param) { return param.param.label; });

TEST_F(SceneLoaderErrorTest, AFileOverTheSizeLimitIsRefusedUnread) {
    // One byte over the limit, the smallest size that must be refused. The content is only spaces,
    // which would be a syntax error if it were parsed, so the exact message below shows that the
    // size is judged first.
    add("scenes/Broken.json", std::string(engine::AssetFiles::maximumFileBytes + 1, ' '));
    EXPECT_FALSE(load("Broken"));
    EXPECT_EQ(error, "scenes/Broken.json: bigger than 16 MiB");
}

// A scene goes by the stem of its file, so scenes/A.json and levels/A.json both claim the name A.
// The message points at the second entry, index 1, and gives the path of the first in brackets.
TEST_F(SceneLoaderErrorTest, ABrokenBuildListNamesItself) {
    add(engine::SceneLoader::buildListPath, R"({"scenes": ["scenes/A.json", "levels/A.json"]})");
    // One bad entry empties the whole list; the valid first entry is not kept.
    EXPECT_TRUE(loader->buildList().empty());
    EXPECT_FALSE(load("A"));
    EXPECT_EQ(error, "build-list.json: scenes[1]: a second scene named \"A\" (scenes/A.json)");
    // The second text has a single path where a list belongs. The new message also shows that the
    // list is read again after being replaced, not answered from the earlier failure.
    add(engine::SceneLoader::buildListPath, R"({"scenes": "scenes/A.json"})");
    EXPECT_FALSE(load("A"));
    EXPECT_EQ(error, "build-list.json: \"scenes\": expected a list of scene paths");
}

TEST_F(SceneLoaderErrorTest, AFailedPrefabIsNotKeptAndLoadsOnceFixed) {
    // The text stops right after the colon, so the prefab cannot be parsed.
    add("prefabs/Torn.json", R"({"name": )");
    add("scenes/Broken.json", R"({"scene": "Broken", "include": ["prefabs/Torn.json"]})");
    EXPECT_FALSE(load("Broken"));
    // Only the prefab is replaced and the scene file stays as it was, so the load can succeed only
    // if nothing of the failed prefab is reused.
    add("prefabs/Torn.json", R"({"name": "Mended"})");
    ASSERT_TRUE(load("Broken")) << error;
    EXPECT_EQ(namesOf(world.roots()), (std::vector<std::string>{"Mended"}));
}

// "Made" is valid and "Bad" fails on a reference to an object that does not exist. References may
// point to objects later in the file, so such a fault can only be settled once the objects are
// there, and they then have to be removed again.
TEST_F(SceneLoaderErrorTest, ABuildOutsideASceneLoadTakesBackWhatItMade) {
    add("scenes/Broken.json", objectsScene(R"({"name": "Made"}, {"name": "Bad", "components": {"Gadget": {"target": "@Gone"}}})"));
    std::string message;
    // The build goes straight into the world, without a scene load that could be dropped as a
    // whole. The reason comes back through the last argument, not through the fixture's error.
    EXPECT_FALSE(loader->buildFile(world, "scenes/Broken.json", message));
    world.frame(1.0f / 30.0f);  // destruction happens at the end of a frame
    // Both roots have to be gone, the valid one as well as the one at fault.
    EXPECT_TRUE(world.roots().empty());
}

}  // namespace
}  // namespace enginetest
