// AudioSourceTest.cpp: audio sources on the silent back end: play, loop, volume, stop, and stopping with the object.
#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "engine/EngineComponents.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/audio/NullAudioBackend.hpp"
#include "tests/support/SceneFixture.hpp"

namespace enginetest {
namespace {

using testsupport::SceneFixture;

// Every test here swaps in a silent back end, loads a scene with one "Player" object whose
// AudioSource settings the test supplies as JSON, and then compares what the source reports with
// the voices the back end holds. SetUp must run before a scene is loaded, because the clip files
// and the back end have to be in place when a source wakes. The back end belongs to the installed
// slot, so the tests look at it through a plain pointer, and TearDown puts the earlier one back.
struct AudioSourceTest : ::testing::Test {
    SceneFixture fixture;
    engine::NullAudioBackend* backend = nullptr;
    std::unique_ptr<engine::AudioBackend> previous;

    void SetUp() override {
        engine::registerEngineComponents();
        auto silent = std::make_unique<engine::NullAudioBackend>();
        // The pointer is taken before the move, which leaves `silent` empty. It stays good until
        // TearDown installs another back end.
        backend = silent.get();
        previous = engine::AudioBackend::install(std::move(silent));
        // A clip is a file of the assets: one that is not there is refused before the back end hears of it.
        fixture.addFile("music/forest_loop.wav", "");
        fixture.addFile("a.wav", "");
    }
    void TearDown() override { engine::AudioBackend::install(std::move(previous)); }

    ::testing::AssertionResult load(const std::string& source) {
        return fixture.loadScene(R"({"scene": "Music", "objects": [{"name": "Player", "components": {"AudioSource": )" +
                                 source + "}}]}");
    }
};

TEST_F(AudioSourceTest, APlayOnAwakeLoopStartsWithTheSceneAtItsVolume) {
    ASSERT_TRUE(load(R"({"clip": "music/forest_loop.wav", "loop": true, "playOnAwake": true, "volume": 0.5})"));
    auto& source = fixture.component<engine::AudioSource>("Player");
    EXPECT_TRUE(source.isPlaying());
    ASSERT_EQ(backend->voices().size(), 1u);
    // The size check above must be an ASSERT: on an empty map, begin() could not be dereferenced.
    const auto& voice = backend->voices().begin()->second;
    EXPECT_EQ(voice.clip, "music/forest_loop.wav");
    EXPECT_TRUE(voice.loop);
    EXPECT_EQ(voice.volume, 0.5f);
}

TEST_F(AudioSourceTest, VolumeIsKeptWithinZeroAndOneAndReachesThePlayingVoice) {
    ASSERT_TRUE(load(R"({"clip": "a.wav", "playOnAwake": true})"));
    auto& source = fixture.component<engine::AudioSource>("Player");
    const struct {
        float set;
        float kept;
    } cases[] = {{0.25f, 0.25f}, {1.5f, 1.0f}, {-2.0f, 0.0f}, {std::numeric_limits<float>::quiet_NaN(), 0.0f}};
    for (const auto& c : cases) {
        source.setVolume(c.set);
        EXPECT_EQ(source.volume(), c.kept) << c.set;
        EXPECT_EQ(backend->voices().begin()->second.volume, c.kept) << c.set;
    }
}

TEST_F(AudioSourceTest, PlayRestartsStopSilencesAndASourceWithoutAClipPlaysNothing) {
    ASSERT_TRUE(load(R"({"clip": "a.wav"})"));
    auto& source = fixture.component<engine::AudioSource>("Player");
    EXPECT_FALSE(source.isPlaying()) << "not without playOnAwake";
    source.play();
    source.play();
    EXPECT_EQ(backend->voices().size(), 1u) << "playing again restarts, it does not stack";
    source.stop();
    EXPECT_FALSE(source.isPlaying());
    EXPECT_TRUE(backend->voices().empty());
    // The source is already stopped, so a false isPlaying() after play() means that the empty clip
    // started nothing.
    source.clip.clear();
    source.play();
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioSourceTest, DisablingOrDestroyingTheObjectStopsItsSound) {
    // A looping clip has no end of its own, so an empty voice list can only come from the object
    // being turned off or destroyed.
    ASSERT_TRUE(load(R"({"clip": "a.wav", "loop": true, "playOnAwake": true})"));
    fixture.object("Player").setActive(false);
    EXPECT_TRUE(backend->voices().empty());
    fixture.component<engine::AudioSource>("Player").play();
    fixture.world.destroy(fixture.object("Player"));
    // One frame runs before the check, so a destruction that waits for the frame also counts.
    fixture.frames(1);
    EXPECT_TRUE(backend->voices().empty());
}

}  // namespace
}  // namespace enginetest
