// RunServicesTest.cpp: a run's texts come from the string tables the game named at start-up, and from no other.
#include "engine/platform/RunServices.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetFiles.hpp"
#include "engine/core/Log.hpp"
#include "engine/localization/LocalizationService.hpp"

namespace engine {
namespace {

/// Names a game's tables for one test and gives the previous names back afterwards.
class GameTables {
public:
    explicit GameTables(std::vector<std::string> names) : previous_(LocalizationService::gameTableNames()) {
        LocalizationService::setGameTableNames(std::move(names));
    }
    ~GameTables() { LocalizationService::setGameTableNames(previous_); }
    GameTables(const GameTables&) = delete;
    GameTables& operator=(const GameTables&) = delete;

private:
    std::vector<std::string> previous_;
};

TEST(RunServicesTest, TextsComeOnlyFromTheTablesTheGameNamed) {
    LogCapture log;
    auto files = std::make_shared<AssetFiles>();
    files->addFile("strings/RiddleTable.en.json", R"({"SPHINX_1": "What walks on four legs?"})");
    files->addFile("strings/MainTable.en.json", R"({"PLAY": "Play"})");
    const GameTables tables({"RiddleTable"});
    const PlatformServices services = makeRunServices(files, "en_GB.UTF-8", true);
    ASSERT_TRUE(services.localization);
    EXPECT_EQ(services.localization->tableNames(), std::vector<std::string>{"RiddleTable"});
    EXPECT_EQ(services.localization->getLocalizedString("RiddleTable", "SPHINX_1"), "What walks on four legs?");
    // A table this game does not have is refused, even with its file in the assets.
    EXPECT_EQ(services.localization->getLocalizedString("MainTable", "PLAY"), "PLAY");
    EXPECT_TRUE(log.contains("no string table is called \"MainTable\"", LogLevel::Error));
}

}  // namespace
}  // namespace engine
