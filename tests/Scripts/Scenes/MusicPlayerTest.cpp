// MusicPlayerTest.cpp: one music player for the whole game, starting at the stored volume, never restarted.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Scripts/Scenes/MusicPlayer.hpp"
#include "engine/audio/AudioBackend.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/prefs/PreferenceStore.hpp"
#include "tests/support/SceneFixture.hpp"

namespace sixrealms {
namespace {

/// Hears every clip started and stopped, so a restart of the music shows as a second play.
class RecordingAudioBackend : public engine::AudioBackend {
public:
    // Clip paths in the order they were started; entries are not taken out, so a repeated start
    // stays visible after the voice has stopped.
    std::vector<std::string> plays;
    // Voices passed to stop, in order, including one that was not live at the time.
    std::vector<engine::VoiceId> stops;
    // Voices started and not yet stopped. Nothing else ends a voice, so even a clip that does not
    // loop stays here until stop is called.
    std::set<engine::VoiceId> live;

    // The counter is raised before use, so the first voice is 1 and a later start gets a number
    // not used before. That is how a restarted clip can be told from one that kept playing.
    engine::VoiceId play(const std::string& clip, bool, float) override {
        plays.push_back(clip);
        live.insert(++last_);
        return last_;
    }
    void stop(engine::VoiceId voice) override {
        stops.push_back(voice);
        live.erase(voice);
    }
    // Volume is left unrecorded because the tests read it from the AudioSource instead.
    void setVolume(engine::VoiceId, float) override {}
    bool playing(engine::VoiceId voice) const override { return live.count(voice) != 0; }

private:
    engine::VoiceId last_ = 0;
};

// Builds a scene whose Music object holds both the source and the player that refers to it. With
// withSource false the component is left out and the reference is null, so the clip argument goes
// unused.
std::string musicScene(const char* scene, const char* clip, bool withSource = true) {
    const std::string source = withSource ? R"("AudioSource": {"clip": ")" + std::string(clip) +
                                                R"(", "loop": true, "playOnAwake": true, "volume": 1}, )"
                                          : "";
    return R"({"scene": ")" + std::string(scene) + R"(", "objects": [
        {"name": "Music", "components": {)" + source + R"("MusicPlayer": {"AudioSource": )" +
           (withSource ? R"("@Music")" : "null") + R"(}}},
        {"name": "Board"}]})";
}

/// The clips the scenes name, as files of the assets.
void addClips(testsupport::SceneFixture& fixture) {
    fixture.addFile("music/forest_loop.wav", "");
    fixture.addFile("music/other_loop.wav", "");
}

struct VolumeCase {
    const char* label;
    // Empty means the key is not written at all, which differs from a stored 0, the muted case.
    std::optional<float> stored;
    float expected;
};

TEST(MusicPlayerTest, StartsAtTheStoredVolumeKeptWithinZeroToOne) {
    // Finite values are clamped, so 1.5 becomes 1 and -0.3 becomes 0, and infinity ends at 1 too.
    // NaN compares false with any bound, so clamping by comparison cannot be relied on to catch
    // it; it is expected to give the same 0.5 as a missing value.
    const VolumeCase cases[] = {
        {"nothing stored", std::nullopt, 0.5f},
        {"stored", 0.2f, 0.2f},
        {"muted", 0.0f, 0.0f},
        {"above the range", 1.5f, 1.0f},
        {"below the range", -0.3f, 0.0f},
        {"not a number", std::numeric_limits<float>::quiet_NaN(), 0.5f},
        {"infinite", std::numeric_limits<float>::infinity(), 1.0f},
    };
    for (const VolumeCase& c : cases) {
        // A new fixture for each case keeps a stored volume or a surviving player from reaching
        // the next one.
        testsupport::SceneFixture fixture;
        addClips(fixture);
        // The preference has to be in place before the load, because the player applies it as the
        // scene starts.
        if (c.stored) fixture.preferences().setFloat(MusicPlayer::volumeKey, *c.stored);
        ASSERT_TRUE(fixture.loadScene(musicScene("Village", "music/forest_loop.wav")));
        const engine::AudioSource& source = fixture.component<engine::AudioSource>("Music");
        EXPECT_EQ(source.volume(), c.expected) << c.label;
        EXPECT_EQ(MusicPlayer::Instance.get(), &fixture.component<MusicPlayer>("Music")) << c.label;
        EXPECT_EQ(fixture.log.count(engine::LogLevel::Error), 0u) << c.label;
    }
}

/// Puts the recording back end in place for one test; declared before the fixture, so the fixture's sources stop
/// on it before the previous back end returns.
class RecordingBackendInstalled {
public:
    RecordingBackendInstalled() {
        auto recording = std::make_unique<RecordingAudioBackend>();
        // The plain pointer is taken before ownership moves into install; afterwards the
        // unique_ptr is null and this is the only way to reach the recordings.
        backend_ = recording.get();
        previous_ = engine::AudioBackend::install(std::move(recording));
    }
    // Once the previous back end is in place again the recording one is no longer kept, so
    // backend_ must not be used past this point.
    ~RecordingBackendInstalled() { engine::AudioBackend::install(std::move(previous_)); }
    // A copy would put the previous back end back a second time.
    RecordingBackendInstalled(const RecordingBackendInstalled&) = delete;
    RecordingBackendInstalled& operator=(const RecordingBackendInstalled&) = delete;
    RecordingAudioBackend& operator*() const { return *backend_; }
    RecordingAudioBackend* operator->() const { return backend_; }

private:
    RecordingAudioBackend* backend_ = nullptr;
    std::unique_ptr<engine::AudioBackend> previous_;
};

class MusicPlayerSceneTest : public ::testing::Test {
protected:
    // Members are built before this body runs, so the recording back end is already installed when
    // the clips are added.
    MusicPlayerSceneTest() { addClips(fixture); }

    RecordingBackendInstalled backend;
    testsupport::SceneFixture fixture;
};

TEST_F(MusicPlayerSceneTest, ASceneWithItsOwnPlayerKeepsTheMusicPlayingWithoutARestart) {
    // The later scene names a different clip, so its voice could not be mistaken for the first
    // scene's music.
    fixture.addScene(musicScene("Forest", "music/other_loop.wav"));
    ASSERT_TRUE(fixture.loadScene(musicScene("Village", "music/forest_loop.wav")));
    MusicPlayer& survivor = fixture.component<MusicPlayer>("Music");
    const engine::AudioSource& music = fixture.component<engine::AudioSource>("Music");
    ASSERT_EQ(backend->plays, (std::vector<std::string>{"music/forest_loop.wav"}));
    // Reading the first element needs a live voice; the assertion above ends the test if nothing
    // was started.
    const engine::VoiceId playing = *backend->live.begin();

    // The first pass goes from Village to Forest, the second from Forest to Forest, with the
    // Village player expected to outlast both.
    for (int load = 0; load < 2; ++load) {
        ASSERT_TRUE(fixture.load("Forest"));
        // Checked before the frame runs, so a copy that started its clip and was silenced a frame
        // later would fail.
        EXPECT_EQ(backend->live, (std::set<engine::VoiceId>{playing})) << "not even for a frame is a second heard";
        fixture.frames(1);
        EXPECT_EQ(MusicPlayer::Instance.get(), &survivor);
        EXPECT_EQ(fixture.world.findComponents<MusicPlayer>(true).size(), 1u);
        EXPECT_EQ(fixture.world.findComponents<engine::AudioSource>(true).size(), 1u) << "the copy's object went";
        EXPECT_NE(fixture.find("Board"), nullptr) << "the scene's own objects stay";
    }
    EXPECT_TRUE(music.isPlaying());
    EXPECT_EQ(backend->live, (std::set<engine::VoiceId>{playing})) << "only the first music is heard";
    EXPECT_EQ(std::count(backend->stops.begin(), backend->stops.end(), playing), 0) << "never restarted";
    EXPECT_EQ(std::count(backend->plays.begin(), backend->plays.end(), "music/forest_loop.wav"), 1);
}

TEST_F(MusicPlayerSceneTest, APlayerWithoutASourceSaysSoAndStillServesTheGame) {
    fixture.addScene(musicScene("Forest", "music/other_loop.wav"));
    ASSERT_TRUE(fixture.loadScene(musicScene("Village", "", false)));
    MusicPlayer& player = fixture.component<MusicPlayer>("Music");
    EXPECT_TRUE(fixture.log.contains("MusicPlayer on \"Music\": no AudioSource", engine::LogLevel::Error));
    EXPECT_EQ(fixture.log.count(engine::LogLevel::Error), 1u);

    // This scene's player does have a working source, yet the silent first player keeps its place
    // and the game stays without music.
    ASSERT_TRUE(fixture.load("Forest"));
    fixture.frames(1);
    EXPECT_EQ(MusicPlayer::Instance.get(), &player);
    EXPECT_TRUE(backend->live.empty()) << "the later scene's copy does not start its music either";
}

TEST_F(MusicPlayerSceneTest, WithoutPreferencesTheAuthoredVolumeStays) {
    // The authored volume is 1 and the fallback for a missing value is 0.5, so reading 1 below
    // shows that the source was left untouched.
    fixture.world.setPreferences(nullptr);
    ASSERT_TRUE(fixture.loadScene(musicScene("Village", "music/forest_loop.wav")));
    EXPECT_EQ(fixture.component<engine::AudioSource>("Music").volume(), 1.0f);
    EXPECT_TRUE(fixture.log.contains("keeps no preferences", engine::LogLevel::Error));
}

}  // namespace
}  // namespace sixrealms
