// AdSettingsTest.cpp: the advert settings file: every field read, each kind of mistake named with its file and place.
#include "engine/ads/AdSettings.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/assets/AssetFiles.hpp"
#include "engine/core/Log.hpp"

namespace engine {
namespace {

using ::testing::HasSubstr;

// Feeds small JSON texts to readAdSettings and checks its two results, the returned settings and
// the problem text. The text is registered under AdSettings::path, so the reader finds it where it
// looks for the shipped file. A bad field loses only its own value: its default stays and its
// neighbours are still read. A text that cannot be parsed, or whose top level is not an object,
// leaves the default load delay in place. When the caller passes no error slot, the problem goes
// to the log.
AdSettings readText(const std::string& text, std::optional<std::string>& error) {
    AssetFiles files;
    files.addFile(AdSettings::path, text);
    return readAdSettings(files, error);
}

TEST(AdSettingsTest, ShippedFileReadsCleanlyWithTestIdentifiers) {
    // The folder comes from a macro supplied by the build, so this test reads the real asset files
    // and fails when the identifiers there change.
    const AssetFiles files{std::filesystem::path(SIXREALMS_ASSET_DIR)};
    std::optional<std::string> error;
    const AdSettings settings = readAdSettings(files, error);
    // An empty slot means that no field was refused and no setting was unknown, since both are
    // reported there.
    EXPECT_EQ(error, std::nullopt);
    EXPECT_EQ(settings.bannerAdUnitId, "sim-banner-0001");
    EXPECT_EQ(settings.rewardedAdUnitId, "sim-rewarded-0001");
    EXPECT_TRUE(settings.rewardedClosesItself) << "tests and headless runs on the shipped assets must not wait";
}

TEST(AdSettingsTest, EveryFieldIsRead) {
    std::optional<std::string> error;
    // A skipped field would keep its default, so each check proves a read only while the value in
    // the text differs from that default. Keep this in mind when changing a default.
    const AdSettings s = readText(R"({
        "bannerAdUnitId": "b-1", "rewardedAdUnitId": "r-1", "bannerFills": false, "rewardedFills": false,
        "loadDelaySeconds": 0.25, "bannerPaysOnImpression": true, "rewardedPaysOnImpression": true,
        "paidValue": 9007199254740993, "currencyCode": "JPY", "rewardType": "gems", "rewardAmount": 2.5,
        "rewardedShowSeconds": 0, "rewardedClosesItself": false, "showFailsToOpen": true,
        "loadError": "none left", "showError": "broken", "responseText": "r"
    })", error);
    EXPECT_EQ(error, std::nullopt);
    EXPECT_EQ(s.bannerAdUnitId, "b-1");
    EXPECT_EQ(s.rewardedAdUnitId, "r-1");
    EXPECT_FALSE(s.bannerFills);
    EXPECT_FALSE(s.rewardedFills);
    EXPECT_EQ(s.loadDelaySeconds, 0.25);
    EXPECT_TRUE(s.bannerPaysOnImpression);
    EXPECT_TRUE(s.rewardedPaysOnImpression);
    // The value is 2^53 + 1, which a double cannot hold: it would come back as 9007199254740992.
    EXPECT_EQ(s.paidValue, 9007199254740993LL) << "kept as a 64-bit integer, not through a double";
    EXPECT_EQ(s.currencyCode, "JPY");
    EXPECT_EQ(s.rewardType, "gems");
    EXPECT_EQ(s.rewardAmount, 2.5);
    // Zero is the lower end of the accepted range of 0 to 3600 and is not treated as unset.
    EXPECT_EQ(s.rewardedShowSeconds, 0.0);
    EXPECT_FALSE(s.rewardedClosesItself);
    EXPECT_TRUE(s.showFailsToOpen);
    EXPECT_EQ(s.loadError, "none left");
    EXPECT_EQ(s.showError, "broken");
    EXPECT_EQ(s.responseText, "r");
}

TEST(AdSettingsTest, MissingFileGivesTheDefaultsWithoutComplaint) {
    // With no file added, the lookup finds nothing. That is a normal state and not an error, so
    // the slot stays empty.
    const AssetFiles files;
    std::optional<std::string> error;
    const AdSettings settings = readAdSettings(files, error);
    EXPECT_EQ(error, std::nullopt);
    EXPECT_EQ(settings.loadDelaySeconds, AdSettings{}.loadDelaySeconds);
    EXPECT_TRUE(settings.bannerAdUnitId.empty());
}

TEST(AdSettingsTest, BadFieldIsNamedAndKeepsItsDefaultWhileTheOthersAreRead) {
    struct Case {
        std::string field;
        // Raw JSON, pasted in unquoted, so a string value has to bring its own quotes.
        std::string value;
        std::string expectedProblem;
    };
    // The seconds fields are tried below and above their range and with the wrong type, which gets
    // the same message. A fraction is refused for paidValue, not cut to 10, and
    // 18446744073709551615 is 2^64 - 1, beyond the signed 64-bit maximum. The last entry lacks the
    // final s of bannerFills and so counts as unknown.
    const std::vector<Case> cases{
        {"loadDelaySeconds", "-1", "loadDelaySeconds: expected seconds from 0 to 3600, got -1"},
        {"rewardedShowSeconds", "1e9", "rewardedShowSeconds: expected seconds from 0 to 3600"},
        {"loadDelaySeconds", "\"soon\"", "loadDelaySeconds: expected seconds from 0 to 3600, got \"soon\""},
        {"bannerFills", "1", "bannerFills: expected true or false, got 1"},
        {"rewardedAdUnitId", "7", "rewardedAdUnitId: expected a string, got 7"},
        {"paidValue", "10.5", "paidValue: expected an integer, got 10.5"},
        {"paidValue", "18446744073709551615", "paidValue: integer out of range"},
        {"rewardAmount", "[]", "rewardAmount: expected a number, got a list"},
        {"bannerFill", "true", "\"bannerFill\": unknown setting; ignored"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field + " = " + c.value);
        std::optional<std::string> error;
        // The first case becomes {"bannerAdUnitId": "kept", "loadDelaySeconds": -1, "rewardType":
        // "t"}. With a good field on each side, the test shows that reading goes on past the bad
        // one.
        const std::string text =
            R"({"bannerAdUnitId": "kept", ")" + c.field + "\": " + c.value + R"(, "rewardType": "t"})";
        const AdSettings s = readText(text, error);
        ASSERT_TRUE(error.has_value());
        EXPECT_THAT(*error, HasSubstr(std::string("settings/ads.json: ") + c.expectedProblem));
        EXPECT_EQ(s.bannerAdUnitId, "kept");
        EXPECT_EQ(s.rewardType, "t");
        // The text sets no other valid field, so all six can be compared with the defaults in
        // every case, whichever one was bad.
        const AdSettings defaults;
        EXPECT_EQ(s.loadDelaySeconds, defaults.loadDelaySeconds);
        EXPECT_EQ(s.rewardedShowSeconds, defaults.rewardedShowSeconds);
        EXPECT_EQ(s.bannerFills, defaults.bannerFills);
        EXPECT_EQ(s.rewardedAdUnitId, defaults.rewardedAdUnitId);
        EXPECT_EQ(s.paidValue, defaults.paidValue);
        EXPECT_EQ(s.rewardAmount, defaults.rewardAmount);
    }
}

TEST(AdSettingsTest, BrokenFileIsNamedWithItsPlaceAndEveryProblemIsListed) {
    struct Case {
        std::string text;
        std::string expected;
    };
    // In the first text the stray word stands on the third line, hence the 3 in the expected
    // place. The last text repeats a key, which is reported as an error instead of letting the
    // later value win.
    const std::vector<Case> cases{
        {"{\n  \"loadDelaySeconds\": 2,\n  oops\n}", "settings/ads.json:3:"},
        {"[1, 2]", "settings/ads.json: expected an object of settings, got a list"},
        {R"({"loadDelaySeconds": 1, "loadDelaySeconds": 2})", "settings/ads.json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::optional<std::string> error;
        const AdSettings s = readText(c.text, error);
        ASSERT_TRUE(error.has_value());
        EXPECT_THAT(*error, HasSubstr(c.expected));
        // Nothing is half applied: the first text holds a valid delay of 2 before its broken line,
        // yet the default comes back.
        EXPECT_EQ(s.loadDelaySeconds, AdSettings{}.loadDelaySeconds);
    }

    std::optional<std::string> error;
    // Two bad fields give two lines joined by a newline with none at the end. The exact comparison
    // also pins their order and the closing words about the default.
    readText(R"({"loadDelaySeconds": -2, "rewardedFills": "no"})", error);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(*error,
              "settings/ads.json: loadDelaySeconds: expected seconds from 0 to 3600, got -2; default kept\n"
              "settings/ads.json: rewardedFills: expected true or false, got \"no\"; default kept");
}

TEST(AdSettingsTest, ReadingWithoutAnErrorSlotLogsTheProblem) {
    AssetFiles files;
    files.addFile(AdSettings::path, R"({"showFailsToOpen": null})");
    // Must exist before the read, so that the message is logged while the capture is listening.
    LogCapture log;
    const AdSettings settings = readAdSettings(files);
    // A null is a wrong type for a boolean, not a way to leave it unset, so it is reported and the
    // default of false stays.
    EXPECT_FALSE(settings.showFailsToOpen);
    EXPECT_TRUE(log.contains("settings/ads.json: showFailsToOpen: expected true or false, got null", LogLevel::Error));
}

}  // namespace
}  // namespace engine
