// ResourcesManagerTest.cpp: the catalogue's naming rule, first-loaded-wins lookups, singleton rule and shipped sprites.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Scripts/Scenes/ResourcesManager.hpp"
#include "engine/assets/AnimatorControllerFile.hpp"
#include "engine/assets/SpriteFolder.hpp"
#include "engine/scene/World.hpp"
#include "tests/support/SceneFixture.hpp"
#include "tests/support/PngBytes.hpp"

namespace sixrealmstest {
namespace {

using testsupport::pngHeaderBytes;

using sixrealms::AnimatorPack;
using sixrealms::ResourcesManager;

// Folder numbers start at 1 and the array at 0, so number 1 reads element 0. Passing 0 would wrap
// round and read out of bounds. The result has no trailing slash; callers add it.
std::string resourceFolder(std::size_t number) {
    return std::string(ResourcesManager::resourcesFolder) + std::string(ResourcesManager::spriteFolders()[number - 1]);
}

/// Fills one of the fifty folders (numbered from 1, in load order) with images of the given names.
void addFolder(testsupport::SceneFixture& fixture, std::size_t number, const std::vector<std::string>& files,
               std::uint32_t side = 16) {
    const std::string folder = resourceFolder(number);
    engine::Json index;
    // The index keeps the order of `files`, which the first-loaded-wins tests rely on.
    index["sprites"] = files;
    fixture.addFile(engine::SpriteFolder::indexPath(folder), index.dump());
    // Each image is only a PNG header. Its side doubles as a marker, so a test can tell from a
    // sprite's width which folder it came from.
    for (const std::string& file : files) fixture.addFile(folder + "/" + file, pngHeaderBytes(side, side));
}

constexpr const char* managersScene = R"({"scene": "CatalogueScene", "objects": [
    {"name": "Managers", "components": {"ResourcesManager": {}}}]})";

// Turning a miss into text lets hits and misses share one table of expected names, and a failure
// prints something readable.
std::string nameOf(const engine::SpriteAsset* sprite) { return sprite ? sprite->name : "(none)"; }

/// Error lines that hold the fragment.
std::size_t errorLinesWith(const engine::LogCapture& log, std::string_view fragment) {
    std::size_t lines = 0;
    for (const auto& line : log.lines()) {
        // A line counts once, however often the fragment occurs in it.
        if (line.level == engine::LogLevel::Error && line.text.find(fragment) != std::string::npos) ++lines;
    }
    return lines;
}

/// The side of a square sprite as its header gives it, or 0 when it has none.
std::uint32_t widthOf(const ResourcesManager& catalogue, const engine::SpriteAsset* sprite) {
    // A null sprite and an unreadable size both end up as 0, which no image in these tests has as
    // its side.
    const auto size = sprite ? catalogue.spriteSize(*sprite) : std::nullopt;
    return size ? size->width : 0u;
}

// Puts near misses beside the wanted files, such as a longer name, a padded number or a different
// capital, so that a loose match would return a sprite where the table expects none.
TEST(ResourcesManagerTest, LookupsJoinThePackAndPartsWithUnderscoresAndMatchExactly) {
    testsupport::SceneFixture fixture;
    addFolder(fixture, 1, {"speak_right.png", "speak_right_0.png"});
    addFolder(fixture, 6, {"forest_toggle_button_up_2.png", "forest_toggle_button_up_02.png"});
    addFolder(fixture, 7, {"boar_run_0.png", "Boar_run_1.png"});
    addFolder(fixture, 25, {"_jump_1.png"});
    addFolder(fixture, 29, {"railway_fast_left_end.png", "railway_upright.png"});
    addFolder(fixture, 37, {"magicstick_1.png", "magicstick_02.png", "Magicstick_0.png"});
    ASSERT_TRUE(fixture.loadScene(managersScene));
    const ResourcesManager& catalogue = *ResourcesManager::Instance;

    struct Case {
        const char* lookup;
        // The lookups use overloads with different argument lists, so each row wraps its own call.
        // The lambdas capture `catalogue` by reference and run while it is still in scope.
        std::function<const engine::SpriteAsset*()> find;
        const char* expected;
    };
    // Numbers are joined without padding: ("magicstick", 2) asks for magicstick_2, and the folder
    // only has magicstick_02. An empty pack still adds its separator, which gives _jump_1.
    const std::vector<Case> cases = {
        {"(magicstick, 1)", [&] { return catalogue.GetSprite("magicstick", 1); }, "magicstick_1"},
        {"(magicstick, 2): no leading zeros", [&] { return catalogue.GetSprite("magicstick", 2); }, "(none)"},
        {"(magicstick, 0): case counts", [&] { return catalogue.GetSprite("magicstick", 0); }, "(none)"},
        {"(speak, right)", [&] { return catalogue.GetSprite("speak", "right"); }, "speak_right"},
        {"(speak, left)", [&] { return catalogue.GetSprite("speak", "left"); }, "(none)"},
        {"(boar, run, 0)", [&] { return catalogue.GetSprite("boar", "run", 0); }, "boar_run_0"},
        {"(boar, run, 1): case counts", [&] { return catalogue.GetSprite("boar", "run", 1); }, "(none)"},
        {"(\"\", jump, 1): an empty pack keeps its underscore", [&] { return catalogue.GetSprite("", "jump", 1); },
         "_jump_1"},
        {"(forest_toggle, button, up, 2)", [&] { return catalogue.GetSprite("forest_toggle", "button", "up", 2); },
         "forest_toggle_button_up_2"},
        {"(railway, fast, left, end)", [&] { return catalogue.GetSprite("railway", "fast", "left", "end"); },
         "railway_fast_left_end"},
        {"(railway, upright)", [&] { return catalogue.GetSprite("railway", "upright"); }, "railway_upright"},
        {"(railway, up, right)", [&] { return catalogue.GetSprite("railway", "up", 0); }, "(none)"},
    };
    for (const Case& c : cases) EXPECT_EQ(nameOf(c.find()), c.expected) << c.lookup;
}

TEST(ResourcesManagerTest, TheSpriteLoadedFirstWinsASharedName) {
    testsupport::SceneFixture fixture;
    // Both files yield the name speak_right, since the subfolder is part of the path but not of
    // the name. The one listed first has to win.
    addFolder(fixture, 1, {"left/speak_right.png", "speak_right.png"}, 16);
    addFolder(fixture, 48, {"speak_left.png"}, 48);
    addFolder(fixture, 50, {"speak_left.png", "speak_right.png"}, 32);
    // Folder 2 is written last on purpose: the winner must follow from the load order of the
    // folders, not from the order in which the files were added.
    addFolder(fixture, 2, {"speak_left.png"}, 8);
    ASSERT_TRUE(fixture.loadScene(managersScene));
    const ResourcesManager& catalogue = *ResourcesManager::Instance;

    const engine::SpriteAsset* left = catalogue.GetSprite("speak", "left");
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->path, resourceFolder(2) + "/speak_left.png") << "folder 2 loads before folders 48 and 50";
    // A side of 8 was given to folder 2 alone, so the size confirms the source a second time.
    EXPECT_EQ(widthOf(catalogue, left), 8u);

    const engine::SpriteAsset* right = catalogue.GetSprite("speak", "right");
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(right->path, resourceFolder(1) + "/left/speak_right.png") << "within a folder, its index order";
    // The four folders list 2 + 1 + 2 + 1 = 6 files, although they share just two names.
    EXPECT_EQ(catalogue.spriteList().size(), 6u) << "every sprite is kept, shadowed ones too";
}

TEST(ResourcesManagerTest, LookupsAnswerWhatAScanFromTheStartWould) {
    // Names shared across many folders in a fixed pattern: folder f holds shared_k for every k dividing f.
    testsupport::SceneFixture fixture;
    for (std::size_t folder = 1; folder <= ResourcesManager::spriteFolderCount; ++folder) {
        std::vector<std::string> files;
        for (std::size_t k = 1; k <= folder; ++k) {
            // Folder 6, for instance, holds shared_1, shared_2, shared_3 and shared_6. A name
            // therefore recurs in each multiple of its number, and the first folder to hold
            // shared_k is folder k.
            if (folder % k == 0) files.push_back("shared_" + std::to_string(k) + ".png");
        }
        // The image side equals the folder number, so the width of a found sprite names its
        // folder.
        addFolder(fixture, folder, files, static_cast<std::uint32_t>(folder));
    }
    ASSERT_TRUE(fixture.loadScene(managersScene));
    const ResourcesManager& catalogue = *ResourcesManager::Instance;
    const auto& list = catalogue.spriteList();

    // The range runs one past the real names at both ends. No folder holds shared_0 or shared_51,
    // so there the scan stays null and the lookup has to return null too.
    for (std::size_t k = 0; k <= ResourcesManager::spriteFolderCount + 1; ++k) {
        const std::string name = "shared_" + std::to_string(k);
        const engine::SpriteAsset* scanned = nullptr;
        // This plain scan is the reference answer. The comparison below is by address, so a lookup
        // must return the very entry in the list, not an equal copy or a later sprite of the same
        // name.
        for (const engine::SpriteAsset& sprite : list) {
            if (sprite.name == name) {
                scanned = &sprite;
                break;
            }
        }
        EXPECT_EQ(catalogue.GetSprite("shared", static_cast<int>(k)), scanned) << name;
        if (scanned) {
            EXPECT_EQ(widthOf(catalogue, scanned), k) << name << " comes from folder " << k << " first";
        }
    }
}

// Separates faults found while reading an index, which are logged on load, from faults in an
// image, which show up only when its size is asked for.
TEST(ResourcesManagerTest, BadIndexEntriesAreNamedAndSkippedAndImagesAreOnlyReadWhenTheirSizeIsAsked) {
    testsupport::SceneFixture fixture;
    const std::string folder = resourceFolder(37);
    fixture.addFile(engine::SpriteFolder::indexPath(folder),
                    R"({"sprites": ["magicstick_0.png", "magicstick_1.png", "gone.png", "notes.txt"]})");
    fixture.addFile(folder + "/magicstick_0.png", pngHeaderBytes(16, 24));
    fixture.addFile(folder + "/magicstick_1.png", "GIF89a, not a PNG at all");
    addFolder(fixture, 48, {"king_spawn_0.png"});
    // Here "sprites" is a string instead of an array, so the folder as a whole counts as
    // unreadable, unlike folder 37, where just the bad entry is dropped.
    fixture.addFile(engine::SpriteFolder::indexPath(resourceFolder(50)), R"({"sprites": "excalibur_0.png"})");
    ASSERT_TRUE(fixture.loadScene(managersScene));
    const ResourcesManager& catalogue = *ResourcesManager::Instance;

    EXPECT_NE(catalogue.GetSprite("king", "spawn", 0), nullptr) << "a later folder still loads";
    EXPECT_EQ(nameOf(catalogue.findSprite("notes")), "(none)");
    EXPECT_TRUE(fixture.log.contains("sprites[3]: \"notes.txt\" is not a .png file name", engine::LogLevel::Error));
    // The 47 folders with no index and the one with a broken index are summed up in one line.
    EXPECT_TRUE(fixture.log.contains("48 of 50 sprite folders could not be read; the first: " +
                                         resourceFolder(1) + "/index.json: no such file",
                                     engine::LogLevel::Error));
    // The fixture has no animation files, so all the controllers fail and are again summed up in
    // one line.
    EXPECT_TRUE(fixture.log.contains("14 of 14 animation controllers could not be read", engine::LogLevel::Error));
    // Loading opened no image: the unreadable ones are listed, and only asking for their size finds them out.
    EXPECT_FALSE(fixture.log.contains("magicstick_1.png"));
    // These two checks must come before the size requests below, which do log both file names.
    EXPECT_FALSE(fixture.log.contains("gone.png"));

    struct Case {
        const char* name;
        // Empty where the size cannot be read; such rows also give the end of the error line they
        // expect.
        std::optional<std::pair<std::uint32_t, std::uint32_t>> size;
        const char* errorLine;
    };
    const std::vector<Case> cases = {
        {"magicstick_0", std::pair{16u, 24u}, nullptr},
        {"magicstick_1", std::nullopt, "/magicstick_1.png: not a PNG file"},
        {"gone", std::nullopt, "/gone.png: no such file"},
    };
    for (const Case& c : cases) {
        const engine::SpriteAsset* sprite = catalogue.findSprite(c.name);
        ASSERT_NE(sprite, nullptr) << c.name << " is listed, so it is in the catalogue";
        // Asks twice: the second request must give the same answer and, for a broken image, must
        // not log its error again.
        for (int ask = 0; ask < 2; ++ask) {
            const auto size = catalogue.spriteSize(*sprite);
            ASSERT_EQ(size.has_value(), c.size.has_value()) << c.name;
            if (size) {
                EXPECT_EQ(std::pair(size->width, size->height), *c.size) << c.name;
            }
        }
        if (c.errorLine) {
            EXPECT_EQ(errorLinesWith(fixture.log, folder + c.errorLine), 1u)
                << c.name << ": one line naming the file, however often it is asked";
        }
    }
}

// Opens several worlds one after another, first over equal index contents and then over changed
// ones. Equal contents must give an equal list and the same complaints, and changed contents must
// not bring back anything from before.
TEST(ResourcesManagerTest, ACatalogueInAnotherWorldOverTheSameIndexesListsTheSameAndAChangedIndexIsReadAgain) {
    // Returns a fresh fixture, with its own world and files. The load is checked with EXPECT
    // because gtest's ASSERT macros return without a value and so cannot be used in a function
    // that returns one.
    const auto open = [](const std::vector<std::string>& first, const char* broken) {
        auto fixture = std::make_unique<testsupport::SceneFixture>();
        addFolder(*fixture, 1, first);
        addFolder(*fixture, 2, {"speak_left.png"});
        fixture->addFile(engine::SpriteFolder::indexPath(resourceFolder(3)), broken);
        EXPECT_TRUE(fixture->loadScene(managersScene));
        return fixture;
    };
    // Copies the paths into strings, so the list can still be compared after its world is gone.
    const auto names = [](const ResourcesManager& catalogue) {
        std::vector<std::string> listed;
        for (const engine::SpriteAsset& sprite : catalogue.spriteList()) listed.push_back(sprite.path);
        return listed;
    };
    // This index can be read but its only entry is rejected, so folder 3 adds a complaint without
    // counting among the unreadable folders.
    const char* broken = R"({"sprites": ["notes.txt"]})";
    std::vector<std::string> before;
    {
        // The enclosing block destroys this world before the next one opens. `Instance` is static,
        // so the worlds must not overlap if it is to name the newest catalogue.
        const auto fixture = open({"speak_right.png"}, broken);
        before = names(*ResourcesManager::Instance);
    }
    // Two runs show that the list and its error lines stay the same on further repeats, not just
    // on the first.
    for (int run = 0; run < 2; ++run) {
        const auto fixture = open({"speak_right.png"}, broken);
        const ResourcesManager& catalogue = *ResourcesManager::Instance;
        EXPECT_EQ(names(catalogue), before);
        EXPECT_EQ(nameOf(catalogue.GetSprite("speak", "right")), "speak_right");
        // Each catalogue reports what is wrong with the folders, however it came by its list.
        EXPECT_EQ(errorLinesWith(fixture->log, "sprites[0]: \"notes.txt\" is not a .png file name"), 1u);
        // Folders 1, 2 and 3 have a readable index, which leaves 50 - 3 = 47.
        EXPECT_EQ(errorLinesWith(fixture->log, "47 of 50 sprite folders could not be read"), 1u);
    }
    // Folders 1 and 3 change while folder 2 stays as it was, so new and unchanged contents are
    // checked side by side.
    const auto changed = open({"speak_up.png"}, R"({"sprites": []})");
    const ResourcesManager& catalogue = *ResourcesManager::Instance;
    EXPECT_EQ(nameOf(catalogue.GetSprite("speak", "right")), "(none)");
    EXPECT_EQ(nameOf(catalogue.GetSprite("speak", "up")), "speak_up");
    EXPECT_EQ(nameOf(catalogue.GetSprite("speak", "left")), "speak_left");
    // The complaint about notes.txt belonged to the old index of folder 3 and must not be repeated
    // for the new one.
    EXPECT_EQ(errorLinesWith(changed->log, "notes.txt"), 0u);
    EXPECT_EQ(errorLinesWith(changed->log, "47 of 50 sprite folders could not be read"), 1u);
}

TEST(ResourcesManagerTest, SetsTheFramePacingTo30WithoutVerticalSync) {
    testsupport::SceneFixture fixture;
    // Starts from 1, so that the 0 expected below must have been set by the load and cannot be a
    // value left from before.
    fixture.world.clock().setVSyncCount(1);
    ASSERT_TRUE(fixture.loadScene(managersScene));
    EXPECT_EQ(fixture.world.clock().targetFrameRate(), 30);
    EXPECT_EQ(fixture.world.clock().vSyncCount(), 0);
}

TEST(ResourcesManagerTest, TheFirstCatalogueSurvivesAndALaterCopyRemovesItsObject) {
    testsupport::SceneFixture fixture;
    addFolder(fixture, 1, {"speak_left.png"});
    ASSERT_TRUE(fixture.loadScene(managersScene));
    // Kept as a raw pointer only to compare identity: after the next scene load `Instance` must
    // still be this same object.
    ResourcesManager* first = ResourcesManager::Instance.get();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->spriteList().size(), 1u);

    addFolder(fixture, 1, {"speak_left.png", "speak_right.png"});  // the copy would load two
    // "Piece" shows that a surplus catalogue takes away its own object and not the rest of the
    // scene that brought it.
    ASSERT_TRUE(fixture.loadScene(R"({"scene": "NextScene", "objects": [
        {"name": "LaterManagers", "components": {"ResourcesManager": {}}}, {"name": "Piece"}]})"));
    // The checks wait for one frame, so that the removal of the later object has taken effect.
    fixture.frames(1);
    EXPECT_EQ(ResourcesManager::Instance.get(), first);
    EXPECT_EQ(first->spriteList().size(), 1u) << "the survivor keeps what it loaded";
    EXPECT_EQ(fixture.find("LaterManagers"), nullptr);
    // The first scene's object outlives the change of scene, and the catalogue with it.
    EXPECT_NE(fixture.find("Managers"), nullptr);
    EXPECT_NE(fixture.find("Piece"), nullptr);
    EXPECT_EQ(fixture.world.findComponents<ResourcesManager>().size(), 1u);
}

/// The shipped catalogue, loaded once for the tests that only read it.
class ShippedCatalogueTest : public ::testing::Test {
protected:
    // gtest runs this once before the first test of the suite. All its tests share the loaded
    // world, so a test that changed it would affect those that run after it.
    static void SetUpTestSuite() {
        fixture_ = new testsupport::SceneFixture(testsupport::SceneFixture::Assets::Shipped);
        ASSERT_TRUE(fixture_->loadScene(managersScene));
    }
    static void TearDownTestSuite() {
        delete fixture_;
        fixture_ = nullptr;
    }
    // Dereferences `Instance` without a check, so it relies on the suite's set-up having loaded
    // the scene.
    static const ResourcesManager& catalogue() { return *ResourcesManager::Instance; }
    // Static because gtest builds a new object of this class for each test, and an ordinary member
    // would not be shared.
    static testsupport::SceneFixture* fixture_;
};

testsupport::SceneFixture* ShippedCatalogueTest::fixture_ = nullptr;

TEST_F(ShippedCatalogueTest, LoadsWithoutComplaint) {
    EXPECT_EQ(fixture_->log.count(engine::LogLevel::Error), 0u);
    EXPECT_EQ(catalogue().timeAnimatorControllerList().size(), ResourcesManager::controllerCount);
    // Sprites arrive folder by folder, in the fifty folders' order.
    std::size_t folder = 0;
    const auto& folders = ResourcesManager::spriteFolders();
    for (const engine::SpriteAsset& sprite : catalogue().spriteList()) {
        // Moves on to the folder that holds this sprite and never goes back. A sprite from an
        // earlier folder thus runs the index off the end and fails below. Empty folders are simply
        // passed over. The slash added to the prefix keeps a folder name from matching a longer
        // one that starts the same way.
        while (folder < folders.size() &&
               sprite.path.rfind(std::string(ResourcesManager::resourcesFolder) + std::string(folders[folder]) + "/",
                                 0) != 0) {
            ++folder;
        }
        ASSERT_LT(folder, folders.size()) << sprite.path << " is out of folder order";
    }
}

TEST_F(ShippedCatalogueTest, ControllersLoadInTheirOrderAndAreFoundByName) {
    // This is the load order, which differs from the enum's values: the Ogre controller has value
    // 13 but sits at index 7.
    const std::vector<std::string> loadOrder = {
        "BoarAnimator",  "CentaurAnimator", "SkeletonAnimator", "DemonAnimator",     "DevilAnimator",
        "MiniGolemAnimator", "GolemAnimator", "OgreAnimator",   "PeakAnimator",      "WarlockAnimator",
        "HobgoblinAnimator", "FungantAnimator", "FungiantAnimator", "FanguntAnimator"};
    const auto& list = catalogue().timeAnimatorControllerList();
    // Equal lengths are asserted first because the loop uses one index for both lists.
    ASSERT_EQ(list.size(), loadOrder.size());
    for (std::size_t i = 0; i < list.size(); ++i) EXPECT_EQ(list[i]->name, loadOrder[i]) << i;

    EXPECT_EQ(catalogue().GetAnimator(AnimatorPack::OgreAnimator), list[7]) << "value 13, loaded eighth";
    // Walks all the named enum values, so a new enumerator without a controller of exactly that
    // name fails here.
    for (const auto& [name, pack] : engine::EnumNames<AnimatorPack>::values) {
        const auto controller = catalogue().GetAnimator(pack);
        ASSERT_NE(controller, nullptr) << name;
        EXPECT_EQ(controller->name, name);
    }
}

TEST_F(ShippedCatalogueTest, EnemyControllersOfferTheParametersTheirEnemiesSet) {
    using Type = engine::AnimatorParameterType;
    // These lists are compared whole, so order and type count, and an extra parameter in a
    // controller fails just as a missing one does.
    const std::vector<std::pair<std::string, Type>> running = {{"IsTurning", Type::Trigger}};
    const std::vector<std::pair<std::string, Type>> waiting = {{"IsRunning", Type::Trigger}, {"IsDead", Type::Trigger}};
    const std::vector<std::pair<std::string, Type>> following = {
        {"IsRunning", Type::Trigger}, {"IsWaiting", Type::Trigger}, {"IsHitted", Type::Trigger}};
    const std::vector<std::pair<std::string, Type>> magnet = {{"IsActive", Type::Bool}};
    const std::vector<std::pair<std::string, Type>> pairing = {
        {"IsLocked", Type::Trigger}, {"IsRailwayStarting", Type::Trigger}, {"IsRailwayEnding", Type::Trigger}};
    const std::vector<std::pair<std::string, Type>> looping = {{"IsRunning", Type::Trigger}};
    // Holds pointers because several controllers share a list; the lists are locals above and
    // outlive the table.
    const std::vector<std::pair<AnimatorPack, const std::vector<std::pair<std::string, Type>>*>> table = {
        {AnimatorPack::BoarAnimator, &running},      {AnimatorPack::CentaurAnimator, &running},
        {AnimatorPack::SkeletonAnimator, &waiting},  {AnimatorPack::DemonAnimator, &following},
        {AnimatorPack::DevilAnimator, &following},   {AnimatorPack::MiniGolemAnimator, &following},
        {AnimatorPack::GolemAnimator, &following},   {AnimatorPack::OgreAnimator, &following},
        {AnimatorPack::FungantAnimator, &magnet},    {AnimatorPack::FungiantAnimator, &magnet},
        {AnimatorPack::FanguntAnimator, &magnet},    {AnimatorPack::WarlockAnimator, &pairing},
        {AnimatorPack::HobgoblinAnimator, &pairing}, {AnimatorPack::PeakAnimator, &looping},
    };
    for (const auto& [pack, parameters] : table) {
        const auto controller = catalogue().GetAnimator(pack);
        ASSERT_NE(controller, nullptr) << engine::enumName(pack);
        EXPECT_EQ(controller->parameters, *parameters) << engine::enumName(pack);
    }
}

TEST_F(ShippedCatalogueTest, EveryFrameOfEveryShippedControllerIsACatalogueSprite) {
    // A copy, so that two more controllers can be appended without touching the catalogue's own
    // list.
    std::vector<std::shared_ptr<const engine::AnimatorController>> controllers =
        catalogue().timeAnimatorControllerList();
    // These two are not among the controllers the catalogue loads, so they are read straight from
    // their files.
    for (const char* path : {"animations/PlayerAnimator.json", "animations/InterfaceAnimator.json"}) {
        std::string error;
        controllers.push_back(engine::AnimatorControllerFile::load(fixture_->loader().files(), path, error));
        // Has to stop the test on failure, since the loops below dereference every entry.
        ASSERT_NE(controllers.back(), nullptr) << error;
    }
    for (const auto& controller : controllers) {
        for (const engine::AnimatorState& state : controller->states) {
            for (const std::string& frame : state.frames) {
                EXPECT_NE(catalogue().findSprite(frame), nullptr) << controller->path << " " << state.name << " " << frame;
            }
        }
    }
}

TEST_F(ShippedCatalogueTest, EveryLookupTheGameMakesFindsASprite) {
    std::vector<std::string> missing;
    // Collects misses instead of failing on each, so a wrong folder gives one message with a count
    // and the first lookup, not hundreds of lines.
    auto need = [&missing](const engine::SpriteAsset* sprite, const std::string& lookup) {
        if (!sprite) missing.push_back(lookup);
    };
    const ResourcesManager& c = catalogue();
    for (int i = 0; i <= 1; ++i) need(c.GetSprite("magicstick", i), "magicstick " + std::to_string(i));
    for (int i = 0; i <= 8; ++i) need(c.GetSprite("excalibur", i), "excalibur " + std::to_string(i));
    for (const char* side : {"left", "right"}) {
        need(c.GetSprite("speak", side), std::string("speak ") + side);
        need(c.GetSprite("dog_tree", side), std::string("dog_tree ") + side);
    }
    for (const char* d : {"right", "left", "up", "down"}) need(c.GetSprite("tundra_directionsign", d), d);
    // Matching is exact, so these spellings, ad_avaiable among them, have to equal the file names
    // letter for letter.
    for (const char* type : {"ad_unavailable", "ad_avaiable"}) need(c.GetSprite("buttons", type), type);
    need(c.GetSprite("", "jump", 1), "empty pack jump 1");
    for (const char* speed : {"slow", "normal", "fast"}) {
        for (const char* direction : {"up", "down", "left", "right"}) {
            // Gives 3 * 4 * 4 = 48 names such as railway_slow_up_Undefined. The capital U matters,
            // because lookups are case-sensitive.
            for (const char* position : {"Undefined", "start", "common", "end"}) {
                need(c.GetSprite("railway", speed, direction, position),
                     std::string("railway ") + speed + " " + direction + " " + position);
            }
        }
    }
    need(c.GetSprite("railway", "upright"), "railway upright");
    for (const char* character :
         {"friarTuck", "robinHood", "maidMarian", "sheriff", "dwarf", "troll", "merlin", "richard"}) {
        // Four sprites for each character; idle appears twice, for indexes 0 and 2. The recorded
        // text leaves the index out, so a missing idle sprite can be either of them.
        for (const auto& [type, index] : std::vector<std::pair<const char*, int>>{
                 {"idle", 0}, {"idle", 2}, {"jump", 1}, {"turn", 1}}) {
            need(c.GetSprite(character, type, index), std::string(character) + " " + type);
        }
    }
    for (const char* enemy : {"boar", "centaur", "demon", "devil", "minigolem", "golem", "ogre", "warlock",
                              "hobgoblin"}) {
        need(c.GetSprite(enemy, "run", 0), std::string(enemy) + " run 0");
    }
    for (const char* enemy : {"fungant", "fungiant", "fangunt"}) need(c.GetSprite(enemy, "idle", 0), enemy);
    for (const char* royal : {"king", "queen"}) {
        // Covers indexes 0 to 31, with no gap allowed.
        for (int n = 0; n < 32; ++n) need(c.GetSprite(royal, "spawn", n), std::string(royal) + " spawn");
    }
    for (const char* region : {"forest", "desert", "tundra", "cave", "swamp", "dungeon"}) {
        const std::string r = region;
        for (int i = 0; i <= 4; ++i) need(c.GetSprite(r + "_button", i), r + " level button");
        need(c.GetSprite(r + "_platform", "wall"), r + " wall");
        // Six colours, 0 to 5, for every region. Each must have its buttons, crystal, blocks and
        // bridges.
        for (int colour = 0; colour <= 5; ++colour) {
            for (const char* group : {"up", "down"}) {
                need(c.GetSprite(r + "_toggle", "button", group, colour), r + " toggle button");
                need(c.GetSprite(r + "_toggle", "minibutton", group, colour), r + " press button");
            }
            need(c.GetSprite(r + "_toggle", "crystal", colour), r + " crystal");
            need(c.GetSprite(r + "_toggle", "block", colour), r + " block");
            for (int count = 0; count <= 4; ++count) {
                // The count is glued to "block" with no underscore: count 3 and colour 2 give
                // forest_toggle_block3_2. Passed as a part of its own, it would ask for
                // forest_toggle_block_3_2.
                need(c.GetSprite(r + "_toggle", "block" + std::to_string(count), colour), r + " block count");
            }
            for (const char* group : {"littlehorizontal", "bighorizontal", "enormoushorizontal", "littlevertical",
                                      "bigvertical", "enormousvertical"}) {
                need(c.GetSprite(r + "_platform", "bridge", group, colour), r + " bridge " + group);
            }
        }
    }
    // `missing.front()` is evaluated only when the check fails, as gtest builds the message on
    // that branch alone, so an empty vector is never asked for its first element.
    EXPECT_TRUE(missing.empty()) << missing.size() << " lookups find nothing, the first: " << missing.front();

    const engine::SpriteAsset* bridge = c.GetSprite("forest_platform", "bridge", "bighorizontal", 2);
    ASSERT_NE(bridge, nullptr);
    const auto bridgeSize = c.spriteSize(*bridge);
    ASSERT_TRUE(bridgeSize);
    EXPECT_EQ(bridgeSize->width, 80u) << "five tiles of 16 pixels";
    EXPECT_EQ(bridgeSize->height, 16u);
}

// Works on the asset directory itself, without a world, and compares each index with the images on
// disk in both directions.
TEST(ShippedResourcesTest, EachFolderIndexListsExactlyTheImagesItHoldsAndTheWholeStaysSmall) {
    namespace fs = std::filesystem;
    const fs::path resources = fs::path(SIXREALMS_ASSET_DIR) / "Resources";
    engine::AssetFiles files{SIXREALMS_ASSET_DIR};
    for (std::string_view folderName : ResourcesManager::spriteFolders()) {
        const std::string folder = std::string(ResourcesManager::resourcesFolder) + std::string(folderName);
        std::vector<engine::SpriteAsset> sprites;
        std::vector<std::string> problems;
        // `load` returns a value that tests true when the folder cannot be read; single bad
        // entries go to `problems` instead. Both have to be empty here.
        ASSERT_FALSE(engine::SpriteFolder::load(files, folder, sprites, problems)) << folder;
        EXPECT_TRUE(problems.empty()) << problems.front();
        std::set<std::string> listed;
        for (const engine::SpriteAsset& sprite : sprites) {
            listed.insert(sprite.path);
            engine::PngHeader size;
            // Loading an index opens no image, so each header is read here explicitly to prove
            // that the listed file exists and is a PNG.
            const auto unreadable = engine::SpriteFolder::readSize(files, sprite, size);
            EXPECT_FALSE(unreadable) << *unreadable;
        }
        std::set<std::string> onDisk;
        // Searches subfolders too, because an index entry may contain a path such as
        // left/speak_right.png.
        for (const auto& entry : fs::recursive_directory_iterator(fs::path(SIXREALMS_ASSET_DIR) / folder)) {
            // Skips the index file, which lies in the same folder as the images.
            if (entry.path().extension() == ".png") {
                // Rewrites the path relative to the asset directory and with forward slashes on
                // every platform, the form in which the sprites' paths are given. Otherwise the
                // two sets could not match.
                onDisk.insert(fs::relative(entry.path(), SIXREALMS_ASSET_DIR).generic_string());
            }
        }
        // Comparing whole sets catches an image missing from the index as well as an entry with no
        // image.
        EXPECT_EQ(listed, onDisk) << folder << ": run tools/make_placeholder_sprites.py --index-only";
    }
    // 1024 * 1024 = 1,048,576 bytes. The type is the one `file_size` returns, so sum and limit
    // compare without a conversion.
    constexpr std::uintmax_t budgetBytes = std::uintmax_t{1024} * 1024;
    std::uintmax_t total = 0;
    for (const auto& entry : fs::recursive_directory_iterator(resources)) {
        // Counts every regular file below Resources, the indexes included, not only the images.
        // Directories are left out because `file_size` is not meant for them.
        if (entry.is_regular_file()) total += entry.file_size();
    }
    EXPECT_LT(total, budgetBytes) << "placeholders only; the art comes with its own budget";
}

}  // namespace
}  // namespace sixrealmstest
