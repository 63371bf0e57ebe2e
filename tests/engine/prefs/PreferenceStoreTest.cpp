// PreferenceStoreTest.cpp: the preference store keeps the player's values exactly and never loses a saved file.
#include "engine/prefs/PreferenceStore.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "engine/core/Log.hpp"

namespace engine {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using SaveStage = PreferenceStore::SaveStage;

// The old and new constants differ in both level and volume, so a single read shows which save
// reached the disk. 0.5 and 0.25 are exact in binary, which lets the tests compare them with plain
// equality and match 0.5 as text.
constexpr int kOldLevel = 3;
constexpr int kNewLevel = 9;
constexpr float kOldVolume = 0.5f;
constexpr float kNewVolume = 0.25f;

// Reads in binary, so the bytes come back unchanged. A file that cannot be opened gives an empty
// string, so a comparison with non-empty text also proves that the file exists.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream contents;
    contents << in.rdbuf();
    return contents.str();
}

// Replaces the whole file. The parent folder must exist, since the stream creates none.
void writeFile(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    // The length comes from the view and not from a terminating nul, so junk with embedded nul
    // bytes is written whole.
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Lets floats be compared bit for bit, because == takes 0.0 and -0.0 as equal and finds a NaN
// unequal to itself.
std::uint32_t bitsOf(float value) { return std::bit_cast<std::uint32_t>(value); }

// Appends with += because / would add a path separator: the result is a sibling of the file named
// with the suffix, not an entry inside it.
fs::path withSuffix(const fs::path& file, std::string_view suffix) {
    fs::path name = file;
    name += std::string(suffix);
    return name;
}

/// A fresh folder per test, removed afterwards, with the preference file's usual name inside.
class PreferenceStoreTest : public ::testing::Test {
protected:
    // mkdtemp replaces the XXXXXX in the buffer it is given, so the pattern must be a writable
    // string, and afterwards it holds the real folder name. file_ is just a path here: nothing
    // exists there until a test writes it.
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "sixrealms-prefs-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr) << "cannot make a temporary folder";
        folder_ = pattern;
        file_ = folder_ / PreferenceStore::fileName;
    }

    // The save hook is static and would carry over into the next test of the same process, so it
    // is cleared here even when a test ended early. The error_code overload keeps a failed cleanup
    // from throwing.
    void TearDown() override {
        PreferenceStore::setSaveHookForTests({});
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    // Writes the baseline that the failure and crash tests start from. Those tests change the
    // level, and some the volume, but not the locale, so a later "fr" shows that values loaded
    // from the file are carried into the next save.
    void saveOldValues() {
        PreferenceStore store(file_);
        store.setInt("CurrentLevel", kOldLevel);
        store.setFloat("AudioSourceVolume", kOldVolume);
        store.setString("selected-locale", "fr");
        ASSERT_TRUE(store.save());
    }

    fs::path folder_;
    fs::path file_;
};

// ---- Values in memory -----------------------------------------------------------------------------------

TEST_F(PreferenceStoreTest, ValuesReadBackWithTheTypeTheyWereSetWith) {
    PreferenceStore store(file_);
    store.setInt("CurrentLevel", 4);
    store.setFloat("AudioSourceVolume", 0.75f);
    store.setString("selected-locale", "pt-BR");

    EXPECT_EQ(store.getInt("CurrentLevel", 1), 4);
    EXPECT_EQ(store.getFloat("AudioSourceVolume", 0.5f), 0.75f);
    EXPECT_EQ(store.getString("selected-locale", "en"), "pt-BR");
    // ElementsAre checks order too: the keys are expected in byte order, with capitals before
    // lower case, and not in the order they were set.
    EXPECT_THAT(store.keys(), ElementsAre("AudioSourceVolume", "CurrentLevel", "selected-locale"));
}

// A type mismatch is treated like a missing key and nothing is converted: reading the int 7 as a
// float must give the caller's -1.25, not 7.0. The defaults differ from the stored values so that
// a conversion would show.
TEST_F(PreferenceStoreTest, MissingKeysAndOtherTypesReadAsTheCallersDefault) {
    PreferenceStore store(file_);
    store.setInt("anInt", 7);
    store.setFloat("aFloat", 2.5f);
    store.setString("aString", "text");

    EXPECT_EQ(store.getFloat("anInt", -1.25f), -1.25f);
    EXPECT_EQ(store.getString("anInt", "fallback"), "fallback");
    EXPECT_EQ(store.getInt("aFloat", -11), -11);
    EXPECT_EQ(store.getString("aFloat", "fallback"), "fallback");
    EXPECT_EQ(store.getInt("aString", -11), -11);
    EXPECT_EQ(store.getFloat("aString", -1.25f), -1.25f);
    EXPECT_EQ(store.getInt("missing", -11), -11);
    EXPECT_EQ(store.getFloat("missing", -1.25f), -1.25f);
    EXPECT_EQ(store.getString("missing", "fallback"), "fallback");
    // Without a default argument the getters fall back to zero or an empty string.
    EXPECT_EQ(store.getInt("missing"), 0);
    EXPECT_EQ(store.getFloat("missing"), 0.0f);
    EXPECT_EQ(store.getString("missing"), "");
}

// A key holds one value whatever its type, so setting a float drops the int stored under the same
// name. The -1 defaults prove that the earlier value is gone, and the single key at the end proves
// that no second entry was made.
TEST_F(PreferenceStoreTest, SettingAnotherTypeReplacesTheValue) {
    PreferenceStore store(file_);
    store.setInt("CurrentLevel", 5);
    store.setFloat("CurrentLevel", 5.5f);
    EXPECT_EQ(store.getInt("CurrentLevel", -1), -1);
    EXPECT_EQ(store.getFloat("CurrentLevel"), 5.5f);

    store.setString("CurrentLevel", "five");
    EXPECT_EQ(store.getFloat("CurrentLevel", -1.0f), -1.0f);
    EXPECT_EQ(store.getString("CurrentLevel"), "five");
    EXPECT_THAT(store.keys(), ElementsAre("CurrentLevel"));
}

// The blocks end one store's life before the next opens the same file, so the later checks read
// what reached the disk and not what was in memory.
TEST_F(PreferenceStoreTest, DeleteKeyAndDeleteAllRemoveValuesAndAreSaved) {
    {
        PreferenceStore store(file_);
        store.setInt("a", 1);
        store.setInt("b", 2);
        store.setInt("c", 3);
        store.deleteKey("b");
        store.deleteKey("never-set");
        EXPECT_TRUE(store.hasKey("a"));
        EXPECT_FALSE(store.hasKey("b"));
        EXPECT_FALSE(store.hasKey("never-set"));
        ASSERT_TRUE(store.save());
    }
    {
        PreferenceStore store(file_);
        EXPECT_THAT(store.keys(), ElementsAre("a", "c"));
        // No save follows, so the emptied set reaches the file through the destructor. The
        // reopened store below proves that removing values counts as a change worth writing.
        store.deleteAll();
        EXPECT_FALSE(store.hasKey("a"));
        EXPECT_THAT(store.keys(), IsEmpty());
    }
    PreferenceStore reopened(file_);
    EXPECT_THAT(reopened.keys(), IsEmpty());
    EXPECT_EQ(reopened.getInt("a", -1), -1);
}

TEST_F(PreferenceStoreTest, DirtyOnlyAfterRealChanges) {
    PreferenceStore store(file_);
    EXPECT_FALSE(store.dirty());
    // 0.0f is also what getFloat returns for a missing key, so this set must count as a change
    // because the key is new, even though a read would give the same number before and after.
    store.setFloat("AudioSourceVolume", 0.0f);
    EXPECT_TRUE(store.dirty());
    ASSERT_TRUE(store.save());
    EXPECT_FALSE(store.dirty());

    store.setFloat("AudioSourceVolume", 0.0f);
    store.deleteKey("never-set");
    EXPECT_FALSE(store.dirty()) << "setting the same value or deleting nothing changes nothing";

    // -0.0f == 0.0f is true in C++, so a store that looked for changes with == would miss this one
    // and lose the sign.
    store.setFloat("AudioSourceVolume", -0.0f);
    EXPECT_TRUE(store.dirty()) << "-0.0 is a different float from 0.0 and must be saved";
}

// ---- Saving and reopening -------------------------------------------------------------------------------

TEST_F(PreferenceStoreTest, SaveAndReopenKeepsEveryValueAndKey) {
    // Each text serves both as a key and as a value. The explicit length of 10 counts three
    // letters, the nul and six more letters; without it the string would stop at the nul.
    const std::vector<std::string> awkwardText = {
        "", "plain", "ünïcödé", "日本語", "🎮 emoji", "quote \" and backslash \\", "line\nbreak\ttab",
        std::string("nul\0inside", 10), "\x7f\x01 control", "/slashes/and\\u0041",
    };
    {
        PreferenceStore store(file_);
        store.setInt("CurrentLevel", 12);
        store.setInt("lowest", INT_MIN);
        store.setInt("highest", INT_MAX);
        for (std::size_t i = 0; i < awkwardText.size(); ++i) {
            // Pairs text i with text 9 - i of the ten, so the empty key gets the last text and the
            // last key gets the empty one. No key holds itself, so mixing up keys and values would
            // be noticed.
            store.setString(awkwardText[i], awkwardText[awkwardText.size() - 1 - i]);
        }
        ASSERT_TRUE(store.save());
    }
    PreferenceStore reopened(file_);
    EXPECT_EQ(reopened.getInt("CurrentLevel"), 12);
    EXPECT_EQ(reopened.getInt("lowest"), INT_MIN);
    EXPECT_EQ(reopened.getInt("highest"), INT_MAX);
    for (std::size_t i = 0; i < awkwardText.size(); ++i) {
        // The JSON dump escapes control characters and quotes, which keeps the trace readable.
        SCOPED_TRACE(nlohmann::json(awkwardText[i]).dump());
        EXPECT_TRUE(reopened.hasKey(awkwardText[i]));
        // The fallback "missing" tells a stored empty string from a lost key.
        EXPECT_EQ(reopened.getString(awkwardText[i], "missing"), awkwardText[awkwardText.size() - 1 - i]);
    }
    // Ten texts and three ints make 13 keys, so the file neither dropped an entry nor merged two.
    EXPECT_EQ(reopened.keys().size(), awkwardText.size() + 3);
}

TEST_F(PreferenceStoreTest, FloatsReadBackBitIdentical) {
    const std::vector<float> tricky = {
        0.0f,
        -0.0f,
        0.1f,
        1.0f / 3.0f,
        0.5f,
        -2.0f,
        16777216.0f,
        1e10f,
        std::nextafter(1.0f, 2.0f),
        std::nextafter(1.0f, 0.0f),
        std::numeric_limits<float>::denorm_min(),
        -std::numeric_limits<float>::denorm_min(),
        FLT_MIN - std::numeric_limits<float>::denorm_min(),  // largest subnormal
        FLT_MIN,
        FLT_MAX,
        -FLT_MAX,
        std::bit_cast<float>(std::uint32_t{0x15ae43fd}),  // 7.038531e-26: its shortest digits read as a double
        std::bit_cast<float>(std::uint32_t{0x95ae43fd}),  // narrow to the neighbouring float
        std::numeric_limits<float>::infinity(),
        -std::numeric_limits<float>::infinity(),
    };
    {
        PreferenceStore store(file_);
        for (std::size_t i = 0; i < tricky.size(); ++i) store.setFloat("f" + std::to_string(i), tricky[i]);
        // NaN is kept out of the list because its exact bits are not part of the check: it has to
        // come back as a NaN, tested with isnan.
        store.setFloat("nan", std::numeric_limits<float>::quiet_NaN());
        ASSERT_TRUE(store.save());
    }
    PreferenceStore reopened(file_);
    for (std::size_t i = 0; i < tricky.size(); ++i) {
        SCOPED_TRACE("float " + std::to_string(i));
        // The fallback 42.0f is not in the list, so a lost key fails too. Comparing bits tells 0.0
        // from -0.0, and a value from its nearest neighbour.
        EXPECT_EQ(bitsOf(reopened.getFloat("f" + std::to_string(i), 42.0f)), bitsOf(tricky[i]));
    }
    EXPECT_TRUE(std::isnan(reopened.getFloat("nan")));
}

TEST_F(PreferenceStoreTest, RandomFloatBitPatternsReadBackBitIdentical) {
    // A fixed seed makes the generator give the same sequence on each run, so a failure can be
    // repeated.
    constexpr std::uint32_t kSeed = 20240611;
    constexpr int kSamples = 20000;
    SCOPED_TRACE("seed " + std::to_string(kSeed));
    std::mt19937 random(kSeed);
    std::vector<float> samples;
    // Draws 32-bit patterns until 20000 of them are not NaN, which covers subnormals, infinities
    // and both signs. NaNs are skipped because the read below uses NaN to mark a missing key.
    while (samples.size() < kSamples) {
        const float value = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
        if (!std::isnan(value)) samples.push_back(value);
    }
    {
        PreferenceStore store(file_);
        for (std::size_t i = 0; i < samples.size(); ++i) store.setFloat(std::to_string(i), samples[i]);
        ASSERT_TRUE(store.save());
    }
    PreferenceStore reopened(file_);
    int mismatches = 0;
    // Stops after ten mismatches, so a broken conversion does not flood the report with thousands
    // of lines.
    for (std::size_t i = 0; i < samples.size() && mismatches < 10; ++i) {
        // No sample is a NaN, so a missing key reads as bits that match no sample and is counted
        // as a mismatch.
        const float readBack = reopened.getFloat(std::to_string(i), std::numeric_limits<float>::quiet_NaN());
        if (bitsOf(readBack) != bitsOf(samples[i])) {
            ++mismatches;
            ADD_FAILURE() << "bits " << std::hex << bitsOf(samples[i]) << " read back as " << bitsOf(readBack);
        }
    }
}

// Pins the format on disk: a version number, then a "values" object in which each entry is an
// object with one member, its type name as the key. Changing this layout would leave existing
// files unreadable unless the loader still accepts it.
TEST_F(PreferenceStoreTest, SavedFileIsVersionedJsonWithTypedValues) {
    saveOldValues();
    const nlohmann::json document = nlohmann::json::parse(readFile(file_));
    EXPECT_EQ(document["version"], 1);
    EXPECT_EQ(document["values"]["CurrentLevel"], nlohmann::json({{"int", kOldLevel}}));
    EXPECT_EQ(document["values"]["AudioSourceVolume"], nlohmann::json({{"float", kOldVolume}}));
    EXPECT_EQ(document["values"]["selected-locale"], nlohmann::json({{"string", "fr"}}));
    // This compares the raw text, since a parsed 0.5 would look the same however many digits had
    // been written. The spacing is part of the match.
    EXPECT_THAT(readFile(file_), HasSubstr("\"AudioSourceVolume\": {\"float\": 0.5}"))
        << "floats are written with their shortest digits so players can read them";
}

// Two liberties of a hand edit must load: an extra top-level member and a float written without a
// decimal point. The type comes from the "float" key and not from how the number looks.
TEST_F(PreferenceStoreTest, HandEditedFileWithWholeNumberFloatLoads) {
    writeFile(file_, R"({"comment": "edited by hand", "version": 1,
                        "values": {"AudioSourceVolume": {"float": 1}, "CurrentLevel": {"int": 7}}})");
    LogCapture log;
    PreferenceStore store(file_);
    EXPECT_EQ(store.getFloat("AudioSourceVolume"), 1.0f);
    EXPECT_EQ(store.getInt("CurrentLevel"), 7);
    EXPECT_EQ(log.count(LogLevel::Error), 0U);
    // Loading is not a change, so the destructor has no reason to rewrite the player's file.
    EXPECT_FALSE(store.dirty());
}

TEST_F(PreferenceStoreTest, ValuesStayInMemoryUntilSaved) {
    PreferenceStore store(file_);
    store.setInt("CurrentLevel", 2);
    EXPECT_FALSE(fs::exists(file_));
    ASSERT_TRUE(store.save());
    EXPECT_TRUE(fs::exists(file_));
    // A finished save leaves no temporary behind, as the rename has moved it onto the real name.
    EXPECT_FALSE(fs::exists(DurableFile::temporaryPathFor(file_)));
}

// save() is not called here: closing the block runs the destructor, which has to write the pending
// values before the second store opens the file.
TEST_F(PreferenceStoreTest, UnsavedValuesAreWrittenWhenTheStoreIsDestroyed) {
    {
        PreferenceStore store(file_);
        store.setInt("CurrentLevel", kNewLevel);
        store.setString("selected-locale", "de");
    }
    PreferenceStore reopened(file_);
    EXPECT_EQ(reopened.getInt("CurrentLevel", 1), kNewLevel);
    EXPECT_EQ(reopened.getString("selected-locale"), "de");
}

TEST_F(PreferenceStoreTest, UnchangedStoreWritesNothingWhenDestroyed) {
    { PreferenceStore store(file_); }
    EXPECT_FALSE(fs::exists(file_));
}

TEST_F(PreferenceStoreTest, AMemoryOnlyStoreKeepsItsValuesAndNeverTouchesAFile) {
    // A file where a store would look, to show that a memory-only store neither reads nor replaces one.
    {
        PreferenceStore onDisk(file_);
        onDisk.setInt("CurrentLevel", kOldLevel);
        ASSERT_TRUE(onDisk.save());
    }
    const std::string before = readFile(file_);
    // A bare file name would resolve against the working directory, so that is the other place to
    // watch. A file may already be there, so its existence is compared before and after instead of
    // being expected to be false.
    const fs::path cwdFile = fs::current_path() / PreferenceStore::fileName;
    const bool cwdFileExisted = fs::exists(cwdFile);
    {
        PreferenceStore store(PreferenceStore::MemoryOnly{});
        EXPECT_FALSE(store.hasKey("CurrentLevel"));
        store.setInt("CurrentLevel", kNewLevel);
        EXPECT_TRUE(store.dirty());
        // With no file behind it, save still reports success and clears the dirty flag, so callers
        // need no special case for a memory-only store.
        EXPECT_TRUE(store.save());
        EXPECT_FALSE(store.dirty());
        EXPECT_EQ(store.getInt("CurrentLevel", 1), kNewLevel);
        // Leaves the store dirty at the end of the block, so that the destructor's save is covered
        // as well as the explicit one.
        store.setFloat("AudioSourceVolume", kNewVolume);  // left unsaved when it goes
    }
    EXPECT_EQ(readFile(file_), before);
    EXPECT_EQ(fs::exists(cwdFile), cwdFileExisted);
}

TEST_F(PreferenceStoreTest, SaveCreatesMissingFolders) {
    const fs::path nested = folder_ / "data" / "sixrealms" / PreferenceStore::fileName;
    PreferenceStore store(nested);
    store.setInt("CurrentLevel", 2);
    ASSERT_TRUE(store.save());
    // A second store reads the value back from disk. The first is still open but has nothing
    // unsaved.
    EXPECT_EQ(PreferenceStore(nested).getInt("CurrentLevel"), 2);
}

TEST_F(PreferenceStoreTest, StaleTemporaryFromACrashIsReplaced) {
    saveOldValues();
    // Half a JSON document stands in for a write cut short. Loading has to read the real file and
    // not this one, and the next save must get past it.
    writeFile(DurableFile::temporaryPathFor(file_), "{\"version\": 1, \"val");
    PreferenceStore store(file_);
    EXPECT_EQ(store.getInt("CurrentLevel"), kOldLevel);
    store.setInt("CurrentLevel", kNewLevel);
    ASSERT_TRUE(store.save());
    EXPECT_FALSE(fs::exists(DurableFile::temporaryPathFor(file_)));
    EXPECT_EQ(PreferenceStore(file_).getInt("CurrentLevel"), kNewLevel);
}

// ---- Failed saves ---------------------------------------------------------------------------------------

TEST_F(PreferenceStoreTest, SaveIntoImpossibleFolderFailsAndLogs) {
    // Root ignores permissions, so the folder is made impossible instead: its path is a regular file.
    const fs::path blocker = folder_ / "blocker";
    writeFile(blocker, "not a folder");
    const fs::path file = blocker / "sixrealms" / PreferenceStore::fileName;
    LogCapture log;
    {
        PreferenceStore store(file);
        store.setInt("CurrentLevel", 2);
        EXPECT_FALSE(store.save());
        EXPECT_TRUE(store.dirty()) << "the values are still unsaved";
        EXPECT_TRUE(log.contains(file.string(), LogLevel::Error));
        EXPECT_TRUE(log.contains("cannot create folder", LogLevel::Error));
        // Clearing the log here means that the error checked after the block can come only from
        // the destructor, which tries again because the values are still dirty.
        log.clear();
    }
    EXPECT_TRUE(log.contains(file.string(), LogLevel::Error)) << "the save on destruction fails quietly but logged";
    EXPECT_EQ(readFile(blocker), "not a folder");
}

TEST_F(PreferenceStoreTest, FailedSaveLeavesTheOldFileIntact) {
    saveOldValues();
    const std::string oldBytes = readFile(file_);
    // A non-empty folder where the temporary goes cannot be removed or written, so the save fails midway.
    fs::create_directory(DurableFile::temporaryPathFor(file_));
    // The file inside matters: an empty folder could simply be removed, and the save would then go
    // through.
    writeFile(DurableFile::temporaryPathFor(file_) / "keep", "x");
    LogCapture log;
    {
        PreferenceStore store(file_);
        store.setInt("CurrentLevel", kNewLevel);
        EXPECT_FALSE(store.save());
        EXPECT_TRUE(log.contains(file_.string(), LogLevel::Error));
        // Checked here after the explicit save and again after the block, because the destructor
        // makes a second attempt that must fail just as harmlessly.
        EXPECT_EQ(readFile(file_), oldBytes);
    }
    EXPECT_EQ(readFile(file_), oldBytes);
    EXPECT_EQ(PreferenceStore(file_).getInt("CurrentLevel"), kOldLevel);
}

// ---- Crashes during a save ------------------------------------------------------------------------------

struct KillCase {
    // Becomes the last part of the test's name, so it must consist of letters, digits or
    // underscores.
    const char* name;
    SaveStage stage;
    // False when the kill comes before the rename, as the real file still holds the old save, and
    // true once the rename has put the new one in place.
    bool newValuesExpected;
};

// GoogleTest finds this by argument lookup and prints the case's name instead of the raw bytes of
// the struct.
void PrintTo(const KillCase& kill, std::ostream* out) { *out << kill.name; }

// Takes the temporary folder and helpers from the base fixture and adds the kill case as the
// test's parameter.
class PreferenceStoreKillTest : public PreferenceStoreTest, public ::testing::WithParamInterface<KillCase> {};

/// Saves new values in a child process that kills itself at the given stage; returns how the child ended.
int saveInChildKilledAt(const fs::path& file, SaveStage stage) {
    // The exit code for a child whose save ran on past the stage. The callers require death by
    // SIGKILL, so this code makes them fail.
    constexpr int kChildSurvived = 70;
    const pid_t child = ::fork();
    if (child < 0) return 0;  // reads as a normal exit, which the caller reports as a failure
    if (child == 0) {
        // Set after the fork, so the hook exists in the child's copy of memory and the parent's
        // own saves run without it.
        PreferenceStore::setSaveHookForTests([stage](SaveStage reached) {
            // SIGKILL cannot be caught, so no destructor or cleanup runs and the disk is left just
            // as it was at this stage.
            if (reached == stage) ::raise(SIGKILL);
        });
        {
            // The store first loads the old file, so the save below writes the two new values
            // together with the untouched locale.
            PreferenceStore store(file);
            store.setInt("CurrentLevel", kNewLevel);
            store.setFloat("AudioSourceVolume", kNewVolume);
            store.save();
        }
        ::_exit(kChildSurvived);
    }
    // Waiting makes sure that the child is gone before the caller looks at the files, and it reaps
    // the process.
    int status = 0;
    ::waitpid(child, &status, 0);
    return status;
}

TEST_P(PreferenceStoreKillTest, KilledSaveLeavesACompleteFile) {
    saveOldValues();
    const int status = saveInChildKilledAt(file_, GetParam().stage);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child was not killed at the stage";

    // Capturing starts before the store opens, since a damaged file would be logged by the
    // constructor.
    LogCapture log;
    PreferenceStore reopened(file_);
    EXPECT_EQ(log.count(LogLevel::Error), 0U);
    // Level and volume must come from the same save: 3 with 0.5 when killed before the rename, 9
    // with 0.25 after it. A mix would mean that the file was not replaced as a whole.
    const bool fresh = GetParam().newValuesExpected;
    EXPECT_EQ(reopened.getInt("CurrentLevel"), fresh ? kNewLevel : kOldLevel);
    EXPECT_EQ(reopened.getFloat("AudioSourceVolume"), fresh ? kNewVolume : kOldVolume);
    EXPECT_EQ(reopened.getString("selected-locale"), "fr");

    // 1 is neither the old level nor the new one, so the last read proves that this save was the
    // one written.
    reopened.setInt("CurrentLevel", 1);
    EXPECT_TRUE(reopened.save()) << "a temporary left by the kill must not block the next save";
    EXPECT_EQ(PreferenceStore(file_).getInt("CurrentLevel"), 1);
}

// The lambda makes each stage's name the test's suffix, so a failure reads as BeforeRename or
// AfterRename instead of an index.
INSTANTIATE_TEST_SUITE_P(Stages, PreferenceStoreKillTest,
                         ::testing::Values(KillCase{"BeforeRename", SaveStage::TemporaryWritten, false},
                                           KillCase{"AfterRename", SaveStage::Renamed, true}),
                         [](const ::testing::TestParamInfo<KillCase>& stage) { return stage.param.name; });

TEST_F(PreferenceStoreTest, KillBeforeRenameLeavesTheNewValuesOnlyInTheTemporaryWhichTheNextStartRemoves) {
    saveOldValues();
    const int status = saveInChildKilledAt(file_, SaveStage::TemporaryWritten);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    // The kill came after the temporary was complete; only the rename was missing.
    const fs::path temporary = DurableFile::temporaryPathFor(file_);
    // This has to be looked at before a store opens the file, because opening it removes the
    // leftover.
    ASSERT_TRUE(fs::exists(temporary));
    // Parsing throws on a document that was cut short, so getting past this line shows that the
    // temporary was complete.
    const nlohmann::json leftover = nlohmann::json::parse(readFile(temporary));
    EXPECT_EQ(leftover["values"]["CurrentLevel"]["int"], kNewLevel);

    // The next start reads the last complete save and removes the leftover before anything is saved.
    LogCapture log;
    const PreferenceStore store(file_);
    EXPECT_EQ(store.getInt("CurrentLevel"), kOldLevel);
    EXPECT_FALSE(fs::exists(temporary));
    // The leftover is reported as information and not as an error, because the last complete save
    // is intact.
    EXPECT_TRUE(log.contains("left by a save that did not finish", LogLevel::Info));
    EXPECT_EQ(log.count(LogLevel::Error), 0u);
}

// ---- Unreadable files -----------------------------------------------------------------------------------

struct CorruptCase {
    const char* name;
    // A std::string and not a char pointer, so that a case can contain nul bytes.
    std::string bytes;
    const char* reason;  // a fragment the error line must contain
};

std::vector<CorruptCase> corruptCases() {
    const std::string valid =
        R"({"version": 1, "values": {"CurrentLevel": {"int": 3}, "AudioSourceVolume": {"float": 0.5}}})";
    // The number cases fail at different limits: 3000000000 is above INT_MAX (2147483647), 1e39
    // fits a double but not a float (at most about 3.4e38), and 1e999 is too large even for a
    // double. A new case needs its own name, which is also used as its folder.
    return {
        {"Truncated", valid.substr(0, valid.size() / 2), "line 1, column"},
        {"SyntaxErrorOnLineThree", "{\n  \"version\": 1,\n  \"values\": {]\n}\n", "line 3, column"},
        {"BinaryJunk", std::string("\x00\xff\xfe\x01junk\x89PNG", 12), "parse error"},
        {"InvalidUtf8InKey", "{\"version\": 1, \"values\": {\"\xc0\xaf\": {\"int\": 1}}}", "UTF-8"},
        {"Empty", "", "empty"},
        {"TopLevelArray", "[1, 2]", "object"},
        {"MissingVersion", R"({"values": {}})", "version"},
        {"NewerVersion", R"({"version": 2, "values": {}})", "unsupported version 2"},
        {"ValuesNotAnObject", R"({"version": 1, "values": [1]})", "\"values\""},
        {"IntAsString", R"({"version": 1, "values": {"CurrentLevel": {"int": "3"}}})", "\"CurrentLevel\""},
        {"IntWithFraction", R"({"version": 1, "values": {"CurrentLevel": {"int": 1.5}}})", "not a whole number"},
        {"IntOutOfRange", R"({"version": 1, "values": {"CurrentLevel": {"int": 3000000000}}})", "out of range"},
        {"FloatOutOfRange", R"({"version": 1, "values": {"AudioSourceVolume": {"float": 1e39}}})", "out of range"},
        {"NumberOverflow", R"({"version": 1, "values": {"AudioSourceVolume": {"float": 1e999}}})", "overflow"},
        {"FloatAsWord", R"({"version": 1, "values": {"AudioSourceVolume": {"float": "loud"}}})", "not a number"},
        {"UnknownType", R"({"version": 1, "values": {"muted": {"bool": true}}})", "unknown type"},
        {"TwoTypes", R"({"version": 1, "values": {"CurrentLevel": {"int": 1, "float": 1.0}}})", "one member"},
        {"BareValue", R"({"version": 1, "values": {"CurrentLevel": 3}})", "one member"},
    };
}

TEST_F(PreferenceStoreTest, CorruptFilesAreSetAsideLoggedAndDefaultsUsed) {
    for (const CorruptCase& corrupt : corruptCases()) {
        SCOPED_TRACE(corrupt.name);
        // A separate folder per case keeps the ".corrupt" names apart, so each case finds the
        // plain suffix free.
        const fs::path file = folder_ / corrupt.name / PreferenceStore::fileName;
        fs::create_directories(file.parent_path());
        writeFile(file, corrupt.bytes);

        LogCapture log;
        PreferenceStore store(file);
        EXPECT_THAT(store.keys(), IsEmpty());
        EXPECT_EQ(store.getInt("CurrentLevel", 1), 1);
        EXPECT_EQ(store.getFloat("AudioSourceVolume", 0.5f), 0.5f);
        EXPECT_FALSE(fs::exists(file));
        EXPECT_EQ(readFile(withSuffix(file, ".corrupt")), corrupt.bytes) << "the bad file is kept byte for byte";
        // One bad file gives one error line. This is an assertion because front() below needs a
        // line to exist.
        ASSERT_EQ(log.count(LogLevel::Error), 1U);
        EXPECT_THAT(log.lines().front().text, HasSubstr(file.string()));
        EXPECT_THAT(log.lines().front().text, HasSubstr(corrupt.reason));

        // With the bad file moved away its name is free again, so the store is usable at once.
        store.setInt("CurrentLevel", 2);
        EXPECT_TRUE(store.save());
    }
}

// Setting aside has to work for a folder too, with its contents kept, after which a regular file
// can take the name.
TEST_F(PreferenceStoreTest, DirectoryInPlaceOfTheFileIsSetAside) {
    fs::create_directory(file_);
    writeFile(file_ / "inside", "kept");
    LogCapture log;
    PreferenceStore store(file_);
    EXPECT_TRUE(log.contains("directory", LogLevel::Error));
    EXPECT_EQ(readFile(withSuffix(file_, ".corrupt") / "inside"), "kept");
    store.setInt("CurrentLevel", 2);
    EXPECT_TRUE(store.save());
    EXPECT_EQ(PreferenceStore(file_).getInt("CurrentLevel"), 2);
}

// Opening a pipe for reading normally waits for a writer, and none comes here, so a store that
// simply opened the path would hang. The pipe is moved aside as it is.
TEST_F(PreferenceStoreTest, PipeInPlaceOfTheFileIsSetAsideWithoutBlocking) {
    ASSERT_EQ(::mkfifo(file_.c_str(), S_IRUSR | S_IWUSR), 0);
    LogCapture log;
    PreferenceStore store(file_);
    EXPECT_TRUE(log.contains("pipe", LogLevel::Error));
    EXPECT_TRUE(fs::is_fifo(withSuffix(file_, ".corrupt")));
    EXPECT_FALSE(fs::exists(file_));
}

TEST_F(PreferenceStoreTest, LaterCorruptionsNeverOverwriteEarlierCopies) {
    const std::vector<std::string> junk = {"first junk", "{\"second\":", "third \xff"};
    LogCapture log;
    for (const std::string& bytes : junk) {
        writeFile(file_, bytes);
        // Constructing the store is what moves the junk away. It has no changes to write when
        // destroyed, so the name is free for the next round, giving ".corrupt", ".corrupt.1" and
        // ".corrupt.2" in turn.
        PreferenceStore store(file_);
    }
    EXPECT_TRUE(log.contains(withSuffix(file_, ".corrupt.2").string(), LogLevel::Error));
    EXPECT_EQ(readFile(withSuffix(file_, ".corrupt")), junk[0]);
    EXPECT_EQ(readFile(withSuffix(file_, ".corrupt.1")), junk[1]);
    EXPECT_EQ(readFile(withSuffix(file_, ".corrupt.2")), junk[2]);
}

TEST_F(PreferenceStoreTest, UnreadableFileThatCannotBeSetAsideIsNeverOverwritten) {
    writeFile(withSuffix(file_, ".corrupt"), "old copy");
    // Together with the plain ".corrupt" above, this takes maxCorruptCopies names, numbered up to
    // maxCorruptCopies - 1, so no name is left for the junk.
    for (int copy = 1; copy < PreferenceStore::maxCorruptCopies; ++copy) {
        writeFile(withSuffix(file_, ".corrupt." + std::to_string(copy)), "old copy");
    }
    writeFile(file_, "junk the player may still want");
    LogCapture log;
    PreferenceStore store(file_);
    EXPECT_TRUE(log.contains("could not be set aside", LogLevel::Error));
    store.setInt("CurrentLevel", 2);
    // Saving now would destroy the one copy of the unreadable file, so the store must refuse and
    // keep its values in memory.
    EXPECT_FALSE(store.save());
    EXPECT_EQ(readFile(file_), "junk the player may still want");

    // Has to be one of the names filled above, so maxCorruptCopies must stay greater than 7. The
    // same store then saves without being reopened, which shows that setting the file aside is
    // tried again at save time.
    const fs::path freed = withSuffix(file_, ".corrupt.7");
    fs::remove(freed);
    EXPECT_TRUE(store.save()) << "once a name is free the junk is set aside and the save goes ahead";
    EXPECT_EQ(readFile(freed), "junk the player may still want");
    EXPECT_EQ(PreferenceStore(file_).getInt("CurrentLevel"), 2);
}

// A first start has no file yet, so it gives an empty store and the caller's defaults without an
// error in the log.
TEST_F(PreferenceStoreTest, MissingFileIsNotAnError) {
    LogCapture log;
    PreferenceStore store(file_);
    EXPECT_THAT(store.keys(), IsEmpty());
    EXPECT_EQ(store.getInt("CurrentLevel", 1), 1);
    EXPECT_EQ(log.count(LogLevel::Error), 0U);
    EXPECT_EQ(store.file(), file_);
}

// ---- Text that is not UTF-8 -----------------------------------------------------------------------------

TEST_F(PreferenceStoreTest, InvalidUtf8KeysAndValuesAreRefused) {
    const std::vector<std::string> invalid = {
        "\x80",              // continuation without a lead
        "\xc0\xaf",          // overlong '/'
        "\xe0\x80\xaf",      // overlong, three bytes
        "\xed\xa0\x80",      // surrogate U+D800
        "\xf4\x90\x80\x80",  // past U+10FFFF
        "\xe2\x82",          // truncated
        "\xf8\x88\x80\x80\x80",
        "ok\xff",
    };
    PreferenceStore store(file_);
    for (const std::string& text : invalid) {
        // A plain dump throws on invalid UTF-8, so the trace asks for the bad bytes to be
        // replaced.
        SCOPED_TRACE(nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
        LogCapture log;
        store.setInt(text, 1);
        // The key is fine here but the value is not, and the whole call must be refused: no entry
        // appears under "valid-key".
        store.setString("valid-key", text);
        EXPECT_FALSE(store.hasKey(text));
        EXPECT_FALSE(store.hasKey("valid-key"));
        // One error for the bad key and one for the bad value. The capture is made anew in each
        // round, so the count does not add up across texts.
        EXPECT_EQ(log.count(LogLevel::Error), 2U);
        EXPECT_TRUE(log.contains("UTF-8", LogLevel::Error));
    }
    // The same store took all the refused calls, and none of them may leave it with something to
    // save.
    EXPECT_FALSE(store.dirty());
}

// The counterpart of the refusals above: the last one-byte character, the first and last of the
// longer lengths, and U+D7FF and U+E000 on either side of the surrogates. A validity check that is
// off by one would reject one of them.
TEST_F(PreferenceStoreTest, Utf8AtTheEdgesOfEachLengthIsKept) {
    const std::vector<std::string> edges = {
        "\x7f", "\xc2\x80", "\xdf\xbf", "\xe0\xa0\x80", "\xed\x9f\xbf", "\xee\x80\x80",
        "\xef\xbf\xbf", "\xf0\x90\x80\x80", "\xf4\x8f\xbf\xbf",
    };
    {
        PreferenceStore store(file_);
        // Doubling the text makes the value differ from its key and puts two sequences back to
        // back.
        for (const std::string& text : edges) store.setString(text, text + text);
        ASSERT_TRUE(store.save());
    }
    LogCapture log;
    PreferenceStore reopened(file_);
    EXPECT_EQ(log.count(LogLevel::Error), 0U);
    for (const std::string& text : edges) EXPECT_EQ(reopened.getString(text), text + text);
}

// ---- Where the file lives -------------------------------------------------------------------------------

/// Sets or clears an environment variable for one scope, restoring it afterwards.
class EnvironmentOverride {
public:
    EnvironmentOverride(const char* name, std::optional<std::string> value) : name_(name) {
        // The old value is copied at once, since the pointer from getenv may no longer be valid
        // after the variable is changed.
        if (const char* previous = std::getenv(name)) previous_ = previous;
        apply(value);
    }
    // If the variable was not set before, previous_ is empty and apply removes it again instead of
    // leaving it set to an empty string.
    ~EnvironmentOverride() { apply(previous_); }
    EnvironmentOverride(const EnvironmentOverride&) = delete;
    EnvironmentOverride& operator=(const EnvironmentOverride&) = delete;

private:
    // No value means unset, while an empty string sets the variable to empty. The directory test
    // needs both, as a program can tell them apart.
    void apply(const std::optional<std::string>& value) {
        if (value) {
            ::setenv(name_, value->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }

    // Only the pointer is kept, so the name must outlive the object; the callers pass string
    // literals.
    const char* name_;
    std::optional<std::string> previous_;
};

TEST(PreferenceStoreDirectoryTest, DefaultDirectoryFollowsXdgDataHomeOnlyWhenAbsolute) {
    struct Case {
        std::optional<std::string> dataHome;
        fs::path expected;
    };
    // An absolute path is used, with or without a trailing slash. A relative, empty or unset one
    // falls back to .local/share under HOME.
    const std::vector<Case> cases = {
        {"/srv/xdg-data", "/srv/xdg-data/sixrealms"},
        {"/srv/xdg-data/", "/srv/xdg-data/sixrealms"},
        {"relative/data", "/home/player/.local/share/sixrealms"},
        {"", "/home/player/.local/share/sixrealms"},
        {std::nullopt, "/home/player/.local/share/sixrealms"},
    };
    // Fixes HOME for the whole loop, so the fallback paths do not depend on who runs the tests.
    const EnvironmentOverride home("HOME", "/home/player");
    for (const Case& test : cases) {
        SCOPED_TRACE(test.dataHome.value_or("(unset)"));
        // Lives for one round, so the variable is restored before the next case sets its own
        // value.
        const EnvironmentOverride dataHome("XDG_DATA_HOME", test.dataHome);
        EXPECT_EQ(PreferenceStore::defaultDirectory(), test.expected);
    }
}

}  // namespace
}  // namespace engine
