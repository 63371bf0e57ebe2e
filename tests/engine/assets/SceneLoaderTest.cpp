// SceneLoaderTest.cpp: scenes built from includes, a tile map and objects; every field kind; prefabs and references.
#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.hpp"
#include "tests/engine/assets/LoaderTestSupport.hpp"

namespace enginetest {
namespace {

using engine::BoxCollider;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

// Loads well-formed scenes from JSON texts and checks the objects, fields and references that come
// out. The fixture registers a few prefabs and a build list; a test then adds a scene under one of
// the listed names, loads it and walks the world by path to compare the result. A derived fixture
// adds more prefabs for maps whose pieces are numbered, grouped under parents or varied through
// the legend. Files have to be added before the load that uses them. Positions are compared in
// world space, so a child's expected value includes the offsets of its parents.
constexpr const char* wallPrefab = R"({
  "name": "Wall", "tag": "Wall", "layer": "Walls",
  "components": {"BoxCollider": {"size": [1, 1], "offset": [0.5, 0.5]}}
})";

// The level scene changes count but not label, so this prefab shows both an overridden field and
// one that is kept. The offset of Sprite shows up when its world position is checked.
constexpr const char* heroPrefab = R"({
  "name": "Hero", "tag": "Player",
  "components": {"Gadget": {"label": "hero", "count": 1}},
  "children": [{"name": "Sprite", "position": [0, 0.25]}]
})";

// Both references are relative to the instance: "@Knob" is a child of its root and "@." the root
// itself. Since partner refers to a Gadget, "@." gives the component on the root, not the object.
constexpr const char* doorPrefab = R"({
  "name": "Door",
  "components": {"Gadget": {"target": "@Knob", "partner": "@.", "count": 2}},
  "children": [{"name": "Knob", "position": [0.5, 0]}]
})";

struct SceneLoaderTest : LoaderFixture {
    void SetUp() override {
        LoaderFixture::SetUp();
        add("prefabs/Wall.json", wallPrefab);
        add("prefabs/Hero.json", heroPrefab);
        add("prefabs/Door.json", doorPrefab);
        add("prefabs/Managers.json", R"({"name": "Managers", "children": [{"name": "Audio"}]})");
        // The order matters to the build list test, which expects exactly these two paths in this
        // sequence. Most tests write their own scene under the name Village, since a name that is
        // not listed cannot be loaded.
        listScenes({"scenes/Village.json", "scenes/Level_01.json"});
    }

    // The body is the inside of the scene object, without outer braces, and must not be empty, as
    // a comma is written before it. The name goes into both the file stem and the "scene" key,
    // because the loader refuses a scene in which the two differ.
    void addScene(const std::string& name, const std::string& body) {
        add("scenes/" + name + ".json", "{\"scene\": \"" + name + "\", " + body + "}");
    }

    // Splits the path at the first slash: for "Partner/Seat" the root is Partner, and "Seat" is
    // looked up below it. Gives null when the root, the child or the component is missing, so
    // callers check the result before using it.
    template <class T>
    T* componentOn(std::string_view path) {
        // Without a slash this is npos, and substr(0, npos) below is then the whole path.
        const std::size_t slash = path.find('/');
        GameObject* object = root(path.substr(0, slash));
        if (object && slash != std::string_view::npos) object = object->find(path.substr(slash + 1));
        return object ? object->getComponent<T>() : nullptr;
    }
};

// Rows run downwards from the origin. 'H' in column 1 of row 1 lands at x = -2 + 1 = -1 and y = 1
// - 1 = 0. A legend entry may be a list, so the one 'x' tile makes two pieces, the second moved
// from (-1, -1, 0) by its own position to (-0.5, -1, -1). Entries under "objects" that have a
// "path" change an object that already exists, while those with a "name" make a new one.
constexpr const char* levelScene = R"({
  "scene": "Level_01",
  "include": ["prefabs/Managers.json"],
  "map": {
    "origin": [-2, 1],
    "rows": [
      "###",
      "#H.",
      "#x#"
    ],
    "legend": {
      "#": "prefabs/Wall.json",
      ".": null,
      "H": {"prefab": "prefabs/Hero.json", "name": "Player"},
      "x": ["prefabs/Wall.json", {"prefab": "prefabs/Wall.json", "tag": "Cracked", "position": [0.5, 0, -1]}]
    }
  },
  "objects": [
    {"path": "Player", "components": {"Gadget": {"count": 3}}, "children": [{"name": "Shadow"}]},
    {"path": "Managers/Audio", "active": false, "components": {"Marker": {"id": 9}}},
    {"name": "Camera", "position": [1, 2, -10]}
  ]
})";

TEST_F(SceneLoaderTest, IncludesMapAndObjectsBuildTheTreeInFileOrder) {
    add("scenes/Level_01.json", levelScene);
    ASSERT_TRUE(load("Level_01")) << error;

    // Items is the root the loader makes for map pieces. The hero is not under it: its legend
    // entry gives a name and no parent, which puts it at the scene root.
    EXPECT_EQ(namesOf(world.roots()), (std::vector<std::string>{"Managers", "Items", "Player", "Camera"}));
    GameObject* items = root("Items");
    ASSERT_NE(items, nullptr);
    EXPECT_EQ(items->tag(), "Items");
    EXPECT_EQ(items->position(), Vector3(0, 0, 0));

    // Row 0 is the top row: y falls by one per row, x grows by one per column from the origin.
    const std::vector<Vector3> expected{{-2, 1, 0}, {-1, 1, 0}, {0, 1, 0}, {-2, 0, 0},
                                        {-2, -1, 0}, {-1, -1, 0}, {-0.5f, -1, -1}, {0, -1, 0}};
    // Three walls in the top row, one in the middle row and four in the bottom row, where 'x'
    // counts twice, make eight. The '.' makes nothing and the hero stands elsewhere. A wrong count
    // stops the test here, before the loop indexes the children.
    ASSERT_EQ(items->childCount(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const GameObject& piece = *items->child(i);
        EXPECT_EQ(piece.name(), "Wall") << i;
        EXPECT_EQ(piece.position(), expected[i]) << i;
        EXPECT_EQ(piece.layer(), wallsLayer) << i;
        EXPECT_NE(piece.getComponent<BoxCollider>(), nullptr) << i;
    }
    // Index 5 is the first piece of the 'x' tile, after three walls, one wall and the first wall
    // of the bottom row. It keeps the prefab's tag, so the override of its neighbour did not leak
    // into it.
    EXPECT_EQ(items->child(5)->tag(), "Wall");
    EXPECT_EQ(items->child(6)->tag(), "Cracked");  // the second piece of the 'x' tile

    GameObject* player = root("Player");
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->tag(), "Player");
    EXPECT_EQ(player->position(), Vector3(-1, 0, 0));
    // The child from the prefab comes first, and the one added by the refinement is appended.
    EXPECT_EQ(namesOf(player->children()), (std::vector<std::string>{"Sprite", "Shadow"}));
    // The hero's tile at (-1, 0) plus the child's own offset of 0.25 in y.
    EXPECT_EQ(player->find("Sprite")->position(), Vector3(-1, 0.25f, 0));
    const Gadget* gadget = player->getComponent<Gadget>();
    ASSERT_NE(gadget, nullptr);
    // The refinement names only count, so label must still hold the prefab's value.
    EXPECT_EQ(gadget->label, "hero");
    EXPECT_EQ(gadget->count, 3);

    GameObject* audio = root("Managers")->find("Audio");
    EXPECT_FALSE(audio->activeSelf());
    // The Managers prefab has no Marker on Audio; a refinement that names a component the object
    // lacks adds it.
    ASSERT_NE(audio->getComponent<Marker>(), nullptr);
    EXPECT_EQ(audio->getComponent<Marker>()->id, 9);
    EXPECT_EQ(root("Camera")->position(), Vector3(1, 2, -10));
    EXPECT_EQ(world.activeSceneName(), "Level_01");
}

// The objects section comes first here and refines Player and Items/Wall, which the map below it
// has yet to make. This works only if entries with a "path" wait until every section is built.
TEST_F(SceneLoaderTest, SectionsAreBuiltInFileOrderAndRefinementsApplyAfterAllOfThem) {
    add("scenes/Village.json", R"({
      "scene": "Village",
      "objects": [{"path": "Player", "tag": "Hero"}, {"name": "Pad"}, {"path": "Items/Wall", "active": false}],
      "map": {"rows": ["#H"], "legend": {"#": "prefabs/Wall.json", "H": {"name": "Player"}}},
      "include": ["prefabs/Managers.json"]
    })");
    ASSERT_TRUE(load("Village")) << error;
    // Pad comes before Items because "objects" precedes "map" in the text, and Managers is last
    // because "include" is. A fixed order of sections would give another list.
    EXPECT_EQ(namesOf(world.roots()), (std::vector<std::string>{"Pad", "Items", "Player", "Managers"}));
    EXPECT_EQ(root("Player")->tag(), "Hero");
    EXPECT_FALSE(root("Items")->child(0)->activeSelf());
}

// Holder sets nearly all of its fields from the file, while Partner covers the other way to write
// two of them: state by number and limit with a value instead of null.
TEST_F(SceneLoaderTest, EveryFieldKindIsSetFromTheFile) {
    addScene("Village", R"(
      "objects": [
        {"name": "Partner", "components": {"Gadget": {"state": 7, "limit": 2.5}},
         "children": [{"name": "Seat"}]},
        {"name": "Holder", "components": {"Gadget": {
          "flag": true, "count": -4, "speed": 0.25, "label": "gate", "state": "Avaiable",
          "size": [1.5, 2], "point": [1, 2, 3], "steps": [3, 1, 2], "limit": null, "mask": ["Walls", "Water"],
          "target": "@Partner/Seat", "partner": "@Partner", "spawn": "prefabs/Wall.json",
          "route": ["@Partner", "@Holder", "@Partner/Seat"]}}}
      ])");
    ASSERT_TRUE(load("Village")) << error;

    const Gadget* holder = componentOn<Gadget>("Holder");
    const Gadget* partner = componentOn<Gadget>("Partner");
    ASSERT_NE(holder, nullptr);
    ASSERT_NE(partner, nullptr);
    EXPECT_TRUE(holder->flag);
    EXPECT_EQ(holder->count, -4);
    // 0.25 has an exact binary form, as have the other fractions here, so the floats can be
    // compared for equality.
    EXPECT_EQ(holder->speed, 0.25f);
    EXPECT_EQ(holder->label, "gate");
    EXPECT_EQ(holder->state, Availability::Avaiable);
    EXPECT_EQ(partner->state, Availability::Locked);  // by number
    EXPECT_EQ(holder->size, Vector2(1.5f, 2));
    EXPECT_EQ(holder->point, Vector3(1, 2, 3));
    EXPECT_EQ(holder->steps, (std::vector<int>{3, 1, 2}));
    // Null in the file leaves the optional empty, not set to zero.
    EXPECT_FALSE(holder->limit.has_value());
    EXPECT_EQ(partner->limit, std::optional<float>(2.5f));
    // Each layer name sets the bit of its layer number, and the names in the list are combined
    // into one mask.
    EXPECT_EQ(holder->mask.value, (1u << wallsLayer) | (1u << waterLayer));
    // The path goes through the root to a child, and the field holds that object.
    EXPECT_EQ(holder->target.get(), root("Partner")->find("Seat"));
    // The same "@Partner" syntax yields a component here, because the type of the field decides
    // what is taken from the object that was found.
    EXPECT_EQ(holder->partner.get(), partner);
    // Has to hold before the next line may follow the reference to its path.
    ASSERT_TRUE(holder->spawn);
    EXPECT_EQ(holder->spawn->path(), "prefabs/Wall.json");
    ASSERT_EQ(holder->route.size(), 3u);
    // The list keeps the order of the file, and an entry may point back at the object that owns
    // the list.
    EXPECT_EQ(holder->route[0].get(), root("Partner"));
    EXPECT_EQ(holder->route[1].get(), root("Holder"));
    EXPECT_EQ(holder->route[2].get(), root("Partner")->find("Seat"));
}

TEST_F(SceneLoaderTest, ReferencesAreSettledBeforeAnyAwake) {
    // The target comes later in the file than the object that names it.
    addScene("Village", R"("objects": [
        {"name": "Early", "components": {"Gadget": {"target": "@Late"}}},
        {"name": "Late"}])");
    ASSERT_TRUE(load("Village")) << error;
    const Gadget* early = componentOn<Gadget>("Early");
    ASSERT_NE(early, nullptr);
    EXPECT_TRUE(early->awoken);
    // Looking at target after the load would not be enough, since it could have been filled in
    // after Awake. This flag is what tells the two orders apart.
    EXPECT_TRUE(early->targetSetAtAwake);
}

// The target comes last in the file, so the reference inside the optional is settled after the
// field was first read. If only a temporary copy were settled, the optional would hold a value
// that points at nothing.
TEST_F(SceneLoaderTest, AnOptionalReferenceIsSettledIntoTheFieldItself) {
    addScene("Village", R"("objects": [
        {"name": "Holder", "components": {"Gadget": {"maybeTarget": "@Bell"}}},
        {"name": "Empty", "components": {"Gadget": {"maybeTarget": null}}},
        {"name": "Bell"}])");
    ASSERT_TRUE(load("Village")) << error;
    const Gadget* holder = componentOn<Gadget>("Holder");
    ASSERT_NE(holder, nullptr);
    ASSERT_TRUE(holder->maybeTarget.has_value());
    EXPECT_EQ(holder->maybeTarget->get(), root("Bell"));
    EXPECT_FALSE(componentOn<Gadget>("Empty")->maybeTarget.has_value());
}

// Both doors contain a Knob and carry the same "@Knob" text. Each must find its own, so the lookup
// has to start at the instance and not at the scene or the first match.
TEST_F(SceneLoaderTest, PrefabReferencesStayInsideEachInstance) {
    addScene("Village", R"("objects": [
        {"prefab": "prefabs/Door.json", "name": "Left"},
        {"prefab": "prefabs/Door.json", "name": "Right", "position": [4, 0]}])");
    ASSERT_TRUE(load("Village")) << error;
    for (const char* name : {"Left", "Right"}) {
        GameObject* door = root(name);
        ASSERT_NE(door, nullptr) << name;
        const Gadget* gadget = door->getComponent<Gadget>();
        EXPECT_EQ(gadget->target.get(), door->find("Knob")) << name;
        EXPECT_EQ(gadget->partner.get(), gadget) << name;  // "@." is the instance's own root
    }
    // The door stands at x = 4 and the knob sits 0.5 to its right.
    EXPECT_EQ(root("Right")->find("Knob")->position(), Vector3(4.5f, 0, 0));
}

// The prefab's "@Knob" must not be settled over what the instance says. One instance replaces the
// reference with null, the other with an object of the scene.
TEST_F(SceneLoaderTest, AnInstanceOverridingAReferenceKeepsItsOwnValue) {
    addScene("Village", R"("objects": [
        {"name": "Bell"},
        {"prefab": "prefabs/Door.json", "name": "Cleared", "components": {"Gadget": {"target": null}}},
        {"prefab": "prefabs/Door.json", "name": "Pointed", "components": {"Gadget": {"target": "@Bell"}}}])");
    ASSERT_TRUE(load("Village")) << error;
    EXPECT_EQ(componentOn<Gadget>("Cleared")->target.get(), nullptr);
    // Bell is no part of the door, so a reference written in the scene is looked up from the
    // scene, even when it overrides a field of a prefab.
    EXPECT_EQ(componentOn<Gadget>("Pointed")->target.get(), root("Bell"));
    EXPECT_EQ(componentOn<Gadget>("Pointed")->count, 2);  // fields the instance leaves alone stay the prefab's
}

// Door says count 2, House changes it to 5 for its own door, and the scene changes only the House
// around it. The value nearest to the scene that sets the field wins, here that of House.
TEST_F(SceneLoaderTest, NestedPrefabsTakeTheOverridesOfEachLevel) {
    add("prefabs/House.json", R"({"name": "House", "children": [
        {"prefab": "prefabs/Door.json", "name": "FrontDoor", "position": [1, 0],
         "components": {"Gadget": {"count": 5}}}]})");
    addScene("Village", R"("objects": [
        {"prefab": "prefabs/House.json", "name": "Home", "position": [10, 10], "tag": "Building",
         "children": [{"name": "Chimney"}]}])");
    ASSERT_TRUE(load("Village")) << error;
    GameObject* home = root("Home");
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(home->tag(), "Building");
    // What the prefab brings comes before what the instance adds.
    EXPECT_EQ(namesOf(home->children()), (std::vector<std::string>{"FrontDoor", "Chimney"}));
    GameObject* door = home->find("FrontDoor");
    // Offsets add up through the levels: (10, 10) for the house plus (1, 0) for the door.
    EXPECT_EQ(door->position(), Vector3(11, 10, 0));
    const Gadget* gadget = door->getComponent<Gadget>();
    EXPECT_EQ(gadget->count, 5);
    // "@Knob" was written in the Door prefab, so it is still looked up from the door, although the
    // instance's outer root is now the house.
    EXPECT_EQ(gadget->target.get(), door->find("Knob"));
}

// The list form is what allows two components of one type, because a repeated key in an object is
// refused. On Post, the first Marker entry finds the prefab's Marker and changes its id from 1 to
// 10; the second finds no further Marker and adds one with id 20. The refinement in object form
// then reaches the first and sets it to 11.
TEST_F(SceneLoaderTest, AComponentListMatchesExistingComponentsOfATypeInOrderThenAdds) {
    add("prefabs/Post.json", R"({"name": "Post", "components": [{"type": "Marker", "id": 1}]})");
    addScene("Village", R"("objects": [
        {"name": "Pair", "components": [{"type": "Marker", "id": 1}, {"type": "Marker", "id": 2, "enabled": false}]},
        {"prefab": "prefabs/Post.json", "components": [{"type": "Marker", "id": 10}, {"type": "Marker", "id": 20}]},
        {"path": "Post", "components": {"Marker": {"id": 11}}}])");
    ASSERT_TRUE(load("Village")) << error;
    const std::vector<Marker*> pair = root("Pair")->getComponents<Marker>();
    ASSERT_EQ(pair.size(), 2u);
    EXPECT_EQ(pair[0]->id, 1);
    EXPECT_TRUE(pair[0]->enabled());
    EXPECT_EQ(pair[1]->id, 2);
    EXPECT_FALSE(pair[1]->enabled());
    const std::vector<Marker*> post = root("Post")->getComponents<Marker>();
    ASSERT_EQ(post.size(), 2u);
    EXPECT_EQ(post[0]->id, 11);  // the prefab's, set by the instance, then by the refinement
    // The refinement must have left the second Marker alone.
    EXPECT_EQ(post[1]->id, 20);
}

TEST_F(SceneLoaderTest, APrefabInstantiatedByCodeSettlesItsOwnReferences) {
    engine::PrefabRef door;
    // The loader returns an optional message, so an empty one means success.
    ASSERT_EQ(loader->loadPrefab("prefabs/Door.json", door), std::nullopt);
    // No scene is loaded here: the references have to be settled by the instantiation itself. The
    // position given here becomes the position of the new root.
    GameObject* made = world.instantiate(*door.asset, Vector3(3, 4, 0));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->name(), "Door");
    EXPECT_EQ(made->position(), Vector3(3, 4, 0));
    const Gadget* gadget = made->getComponent<Gadget>();
    ASSERT_NE(gadget, nullptr);
    EXPECT_TRUE(gadget->awoken);
    EXPECT_EQ(gadget->target.get(), made->find("Knob"));
}

TEST_F(SceneLoaderTest, ThePrefabOfAFieldIsTheCachedOneAndBuilds) {
    addScene("Village", R"("objects": [{"name": "Spawner", "components": {"Gadget": {"spawn": "prefabs/Door.json"}}}])");
    ASSERT_TRUE(load("Village")) << error;
    engine::PrefabRef direct;
    ASSERT_EQ(loader->loadPrefab("prefabs/Door.json", direct), std::nullopt);
    const Gadget* spawner = componentOn<Gadget>("Spawner");
    // Loading the same path again has to yield an equal reference, so a prefab named in a field
    // and one loaded by code share the same asset.
    EXPECT_EQ(spawner->spawn, direct);
    GameObject* spawned = world.instantiate(*spawner->spawn.asset, Vector3(), root("Spawner"));
    ASSERT_NE(spawned, nullptr);
    EXPECT_EQ(spawned->parent(), root("Spawner"));
}

// Naming itself in a field is allowed, because a prefab held by a field is only referred to and
// not built along with its owner. The "prefab" key would build it at once, without end, and is
// refused as a cycle.
TEST_F(SceneLoaderTest, ThePrefabOfAFieldMayBeThePrefabItself) {
    add("prefabs/Sprout.json", R"({"name": "Sprout", "components": {"Gadget": {"spawn": "prefabs/Sprout.json"}}})");
    addScene("Village", R"("include": ["prefabs/Sprout.json"])");
    ASSERT_TRUE(load("Village")) << error;
    const Gadget* sprout = componentOn<Gadget>("Sprout");
    ASSERT_TRUE(sprout->spawn);
    EXPECT_EQ(sprout->spawn->path(), "prefabs/Sprout.json");
}

// "items" overrides the root that holds the map pieces. A layer can be written as a number, like 3
// here, or as a name, like that of Pond.
TEST_F(SceneLoaderTest, LayersAndTheMapItemsRootTakeOverrides) {
    addScene("Village", R"(
      "map": {"origin": [0, 0], "rows": ["#"], "legend": {"#": "prefabs/Wall.json"},
              "items": {"layer": 3, "position": [0, 0, 5]}},
      "objects": [{"name": "Pond", "layer": "Water"}])");
    ASSERT_TRUE(load("Village")) << error;
    EXPECT_EQ(root("Items")->layer(), 3);
    EXPECT_EQ(root("Items")->child(0)->position(), Vector3(0, 0, 5));  // pieces are local to the Items root
    EXPECT_EQ(root("Pond")->layer(), waterLayer);
}

TEST_F(SceneLoaderTest, TheBuildListKeepsItsOrderAndFindsScenesByExactStem) {
    EXPECT_EQ(loader->buildList(), (std::vector<std::string>{"scenes/Village.json", "scenes/Level_01.json"}));
    EXPECT_EQ(loader->scenePath("Level_01"), "scenes/Level_01.json");
    // The lookup is by exact case, so a lower-case first letter finds nothing. The load below
    // fails for the same reason and names the build list, not a scene file.
    EXPECT_EQ(loader->scenePath("level_01"), std::nullopt);
    EXPECT_FALSE(load("village"));
    EXPECT_NE(error.find("build-list.json: no scene named \"village\""), std::string::npos) << error;
}

TEST_F(SceneLoaderTest, FilesAddedLaterReplaceWhatWasRead) {
    addScene("Village", R"("include": ["prefabs/Managers.json"])");
    ASSERT_TRUE(load("Village")) << error;
    // The scene text is unchanged and was already loaded once. The second load must still pick up
    // the new prefab text, and the root Managers from the first load has to be gone.
    add("prefabs/Managers.json", R"({"name": "Directors"})");
    ASSERT_TRUE(load("Village")) << error;
    EXPECT_EQ(namesOf(world.roots()), (std::vector<std::string>{"Directors"}));
}

// 'é' takes two bytes in UTF-8 but is one tile. The wall after it stands in column 1, at x = 1;
// counting bytes would put it at x = 2.
TEST_F(SceneLoaderTest, MapCharactersMayTakeSeveralBytes) {
    addScene("Village", R"("map": {"rows": ["é#"], "legend": {"é": null, "#": "prefabs/Wall.json"}})");
    ASSERT_TRUE(load("Village")) << error;
    ASSERT_EQ(root("Items")->childCount(), 1u);
    EXPECT_EQ(root("Items")->child(0)->position(), Vector3(1, 0, 0));
}

}  // namespace
}  // namespace enginetest

namespace enginetest {
namespace {

/// A board piece the map places many of: a dog, a button, an enemy.
constexpr const char* dogPrefab = R"({"name": "Dog", "components": {"Marker": {"id": 1}}})";
// Label "gray" and count 1 are what a variant shows when its legend entry leaves them alone, and
// Sprite is the child that entries change by path.
constexpr const char* buttonPrefab = R"({
  "name": "Button", "components": {"Gadget": {"label": "gray", "count": 1}},
  "children": [{"name": "Sprite", "position": [0.5, 0.5]}]
})";

// Derives from the fixture above, so its prefabs, build list and helpers are available to the map
// tests as well.
struct MapHierarchyTest : SceneLoaderTest {
    void SetUp() override {
        SceneLoaderTest::SetUp();
        add("prefabs/Dog.json", dogPrefab);
        add("prefabs/Button.json", buttonPrefab);
    }

    // Like componentOn, but gives the object itself. When the root is missing the condition is
    // false, and the null root is returned without a lookup on it.
    GameObject* at(std::string_view path) const {
        const std::size_t slash = path.find('/');
        GameObject* object = root(path.substr(0, slash));
        return object && slash != std::string_view::npos ? object->find(path.substr(slash + 1)) : object;
    }
};

// With the origin at (10, 5), 'd' in column 1 of the top row becomes Dog1 at (11, 5) and 'D' in
// column 3 becomes Dog2 at (13, 5). The next row gives Dog3 at x = 10, Bat1 at x = 11 and Dog4 at
// x = 12, all at y = 4, and the last row gives Bat2 at (10, 3). Adding a tile earlier in the map
// shifts the later numbers, and with them the paths that refer to them.
TEST_F(MapHierarchyTest, NumberedPiecesCountInReadingOrderAcrossCharactersAndParents) {
    // 'd' and 'D' are dogs of one prefab, so they share one count; bats count on their own, under "Enemies".
    addScene("Village", R"(
      "map": {
        "origin": [10, 5],
        "parents": [{"name": "Enemies", "tag": "Enemies"}],
        "rows": ["#d.D", "dbD.", "b..#"],
        "legend": {
          "#": "prefabs/Wall.json", ".": null,
          "d": {"prefab": "prefabs/Dog.json", "numbered": true},
          "D": {"prefab": "prefabs/Dog.json", "numbered": true, "components": {"Marker": {"id": 2}}},
          "b": {"name": "Bat", "numbered": true, "parent": "Enemies", "tag": "Enemy"}
        }
      },
      "objects": [
        {"path": "Items/Dog3", "components": {"Gadget": {"route": ["@Items/Dog4", "@Enemies/Bat2"]}}},
        {"path": "Enemies/Bat1", "active": false}
      ])");
    ASSERT_TRUE(load("Village")) << error;

    // The marker id tells the two characters apart: 1 comes from the prefab through 'd', 2 from
    // the override in 'D'.
    struct Expected {
        const char* path;
        Vector3 position;
        int markerId;
    };
    const std::vector<Expected> dogs{{"Items/Dog1", {11, 5, 0}, 1},
                                     {"Items/Dog2", {13, 5, 0}, 2},
                                     {"Items/Dog3", {10, 4, 0}, 1},
                                     {"Items/Dog4", {12, 4, 0}, 2}};
    for (const Expected& dog : dogs) {
        GameObject* object = at(dog.path);
        ASSERT_NE(object, nullptr) << dog.path;
        EXPECT_EQ(object->position(), dog.position) << dog.path;
        EXPECT_EQ(object->getComponent<Marker>()->id, dog.markerId) << dog.path;
    }
    // The walls are neither named nor numbered by the legend and may share the name Wall, while
    // the bats are absent because their entry has another parent.
    EXPECT_EQ(namesOf(root("Items")->children()),
              (std::vector<std::string>{"Wall", "Dog1", "Dog2", "Dog3", "Dog4", "Wall"}));

    GameObject* enemies = root("Enemies");
    ASSERT_NE(enemies, nullptr);
    EXPECT_EQ(enemies->tag(), "Enemies");
    EXPECT_EQ(namesOf(enemies->children()), (std::vector<std::string>{"Bat1", "Bat2"}));
    EXPECT_EQ(at("Enemies/Bat1")->position(), Vector3(11, 4, 0));
    EXPECT_EQ(at("Enemies/Bat2")->position(), Vector3(10, 3, 0));
    EXPECT_EQ(at("Enemies/Bat2")->tag(), "Enemy");
    EXPECT_FALSE(at("Enemies/Bat1")->activeSelf());

    const Gadget* chain = at("Items/Dog3")->getComponent<Gadget>();
    // The Dog prefab has no Gadget. The refinement added it, and its route uses numbered names,
    // which exist only after the map is built.
    ASSERT_NE(chain, nullptr);
    ASSERT_EQ(chain->route.size(), 2u);
    EXPECT_EQ(chain->route[0].get(), at("Items/Dog4"));
    EXPECT_EQ(chain->route[1].get(), at("Enemies/Bat2"));
}

// A parent has to exist before it is used. Managers is included ahead of the map, Items is there
// before the listed parents are made, and Room comes before RedGate, which sits inside it.
TEST_F(MapHierarchyTest, GroupsNestUnderItemsAndPiecesReachEveryKindOfParent) {
    // A switch group: the button and its block share a parent, which sits in a room under Items.
    addScene("Village", R"(
      "include": ["prefabs/Managers.json"],
      "map": {
        "parents": [
          {"name": "Room", "parent": "Items"},
          {"name": "RedGate", "parent": "Items/Room", "tag": "Switches"},
          {"name": "Enemies", "tag": "Enemies"}
        ],
        "rows": ["r.k", "#KA"],
        "legend": {
          "#": "prefabs/Wall.json", ".": null,
          "r": {"prefab": "prefabs/Button.json", "parent": "Items/Room/RedGate"},
          "k": {"prefab": "prefabs/Wall.json", "name": "Block", "parent": "Items/Room/RedGate",
                "components": {"Gadget": {"target": "@Items/Room/RedGate/Button"}}},
          "K": {"name": "Keeper", "parent": "Enemies"},
          "A": {"name": "Speaker", "parent": "Managers/Audio"}
        }
      },
      "objects": [{"path": "Enemies/Keeper", "components": {"Gadget": {"partner": "@Items/Room/RedGate/Block"}}}])");
    ASSERT_TRUE(load("Village")) << error;

    EXPECT_EQ(namesOf(world.roots()), (std::vector<std::string>{"Managers", "Items", "Enemies"}));
    // Room precedes Wall because the parents are made before any tile is placed.
    EXPECT_EQ(namesOf(root("Items")->children()), (std::vector<std::string>{"Room", "Wall"}));
    GameObject* gate = at("Items/Room/RedGate");
    ASSERT_NE(gate, nullptr);
    EXPECT_EQ(gate->tag(), "Switches");
    EXPECT_EQ(namesOf(gate->children()), (std::vector<std::string>{"Button", "Block"}));
    // The group parents have no position of their own, so a piece stands where its tile is. 'r' is
    // in column 0 of the top row and 'k' in column 2, which puts Block at x = 2.
    EXPECT_EQ(at("Items/Room/RedGate/Button")->position(), Vector3(0, 0, 0));
    EXPECT_EQ(at("Items/Room/RedGate/Button/Sprite")->position(), Vector3(0.5f, 0.5f, 0));
    EXPECT_EQ(at("Items/Room/RedGate/Block")->position(), Vector3(2, 0, 0));
    // The reference is written in the legend, so its path starts at the scene root and not inside
    // the Wall instance it is set on.
    EXPECT_EQ(at("Items/Room/RedGate/Block")->getComponent<Gadget>()->target.get(), at("Items/Room/RedGate/Button"));
    // 'K' is in column 1 of the second row, hence x = 1 and y = -1, since no origin is given and y
    // falls with each row.
    EXPECT_EQ(at("Enemies/Keeper")->position(), Vector3(1, -1, 0));
    // Block gets its Gadget from the legend, as the Wall prefab has none. The refinement of Keeper
    // can refer to that component because refinements come after the map.
    EXPECT_EQ(at("Enemies/Keeper")->getComponent<Gadget>()->partner.get(),
              at("Items/Room/RedGate/Block")->getComponent<Gadget>());
    EXPECT_EQ(at("Managers/Audio/Speaker")->position(), Vector3(2, -1, 0));
}

// The four characters share one prefab and differ only in the fields their entries set. 'G'
// overrides nothing and so shows that the changes made for the others did not reach the prefab
// itself.
TEST_F(MapHierarchyTest, OneLegendPrefabWithFieldOverridesMakesEachVariant) {
    addScene("Village", R"("map": {"rows": ["rbg", "..G"], "legend": {
        ".": null,
        "r": {"prefab": "prefabs/Button.json", "components": {"Gadget": {"label": "red"}}},
        "b": {"prefab": "prefabs/Button.json", "components": {"Gadget": {"label": "blue", "state": "Avaiable"}}},
        "g": {"prefab": "prefabs/Button.json", "components": {"Gadget": {"label": "green"}}},
        "G": "prefabs/Button.json"}})");
    ASSERT_TRUE(load("Village")) << error;

    struct Variant {
        Vector3 tile;
        const char* label;
        Availability state;
    };
    // Listed in reading order, which is also the order of the children under Items. The two dots
    // of the second row make nothing, so the fourth child is 'G' in column 2, at (2, -1).
    const std::vector<Variant> variants{{{0, 0, 0}, "red", Availability::Loading},
                                        {{1, 0, 0}, "blue", Availability::Avaiable},
                                        {{2, 0, 0}, "green", Availability::Loading},
                                        {{2, -1, 0}, "gray", Availability::Loading}};
    GameObject* items = root("Items");
    // Stops the test on a wrong count, before the loop uses the same index for both lists.
    ASSERT_EQ(items->childCount(), variants.size());
    for (std::size_t i = 0; i < variants.size(); ++i) {
        const GameObject& button = *items->child(i);
        const Gadget* gadget = button.getComponent<Gadget>();
        EXPECT_EQ(button.name(), "Button") << i;
        EXPECT_EQ(button.position(), variants[i].tile) << i;
        EXPECT_EQ(gadget->label, variants[i].label) << i;
        EXPECT_EQ(gadget->state, variants[i].state) << i;
        EXPECT_EQ(gadget->count, 1) << i;  // what the entry leaves alone stays the prefab's
        ASSERT_NE(button.find("Sprite"), nullptr) << i;
    }
}

// In a children list, "path" picks a child the prefab already has and "name" adds a new one. The
// same holds in a legend entry, as for 'r', and in a refinement of a placed piece, as for Big.
TEST_F(MapHierarchyTest, ChildrenWithAPathChangeThePrefabsOwnChildrenAndTheOthersAreAdded) {
    addScene("Village", R"(
      "map": {"rows": ["rR"], "legend": {
        "r": {"prefab": "prefabs/Button.json",
              "children": [{"path": "Sprite", "position": [0.25, 0.75], "components": {"Marker": {"id": 4}}},
                           {"name": "Glow"}]},
        "R": {"prefab": "prefabs/Button.json", "name": "Big"}}},
      "objects": [{"path": "Big", "children": [{"path": "Sprite", "active": false}]}])");
    ASSERT_TRUE(load("Village")) << error;
    // 'R' gives its piece a name and no parent, so that one is a root and the piece of 'r' is the
    // first child of Items.
    GameObject* button = root("Items")->child(0);
    // Still a single Sprite: the entry with the path changed it and did not add a second one
    // beside it.
    EXPECT_EQ(namesOf(button->children()), (std::vector<std::string>{"Sprite", "Glow"}));
    // The new position replaces the prefab's (0.5, 0.5) and is not added to it; the tile itself is
    // at the origin.
    EXPECT_EQ(button->find("Sprite")->position(), Vector3(0.25f, 0.75f, 0));
    ASSERT_NE(button->find("Sprite")->getComponent<Marker>(), nullptr);
    EXPECT_EQ(button->find("Sprite")->getComponent<Marker>()->id, 4);
    EXPECT_EQ(namesOf(root("Big")->children()), (std::vector<std::string>{"Sprite"}));
    EXPECT_FALSE(root("Big")->find("Sprite")->activeSelf());
    // Big stands in column 1, so the prefab's offset of 0.5 gives x = 1.5. The changes 'r' made to
    // its own Sprite must not show here.
    EXPECT_EQ(root("Big")->find("Sprite")->position(), Vector3(1.5f, 0.5f, 0));  // left as the prefab has it
}

}  // namespace
}  // namespace enginetest
