// DeferredAudioBackendTest.cpp: clips asked for before the sound device opens start on it when it does.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/EngineComponents.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/audio/DeferredAudioBackend.hpp"
#include "engine/audio/NullAudioBackend.hpp"
#include "tests/support/SceneFixture.hpp"

namespace enginetest {
namespace {

using testsupport::SceneFixture;

/// A device that plays everything but a file it cannot find.
class TestDevice : public engine::NullAudioBackend {
public:
    static constexpr const char* missingClip = "music/missing.wav";

    engine::VoiceId play(const std::string& clip, bool loop, float volume) override {
        // An id of 0 stands for a clip that did not start. The base class is not called in that
        // case, so no voice is recorded for it.
        return clip == missingClip ? 0 : engine::NullAudioBackend::play(clip, loop, volume);
    }
};

/// A scene with the deferred back end installed for its run, and the device it may attach.
struct DeferredRun {
    SceneFixture fixture;
    // The run holds the device itself and hands it over through attach(), so a test decides when,
    // or whether, the device opens.
    TestDevice device;
    engine::DeferredAudioBackend* deferred = nullptr;
    std::unique_ptr<engine::AudioBackend> previous;

    // The set-up is in a constructor rather than in SetUp, so that a plain TEST can build a new
    // run for each row of a table.
    DeferredRun() {
        engine::registerEngineComponents();
        auto installed = std::make_unique<engine::DeferredAudioBackend>();
        deferred = installed.get();
        previous = engine::AudioBackend::install(std::move(installed));
        // Both clips are files of the assets; only the device cannot play the second.
        fixture.addFile("music/forest_loop.wav", "");
        fixture.addFile(TestDevice::missingClip, "");
    }
    // This body runs before the members are destroyed, so the deferred back end is taken out while
    // the device it may be attached to still exists.
    ~DeferredRun() { engine::AudioBackend::install(std::move(previous)); }

    ::testing::AssertionResult loadMusic(const std::string& clip) {
        return fixture.loadScene(R"({"scene": "Village", "objects": [{"name": "Music", "components": {"AudioSource":
            {"clip": ")" + clip + R"(", "loop": true, "playOnAwake": true, "volume": 0.5}}}]})");
    }
    engine::AudioSource& music() { return fixture.component<engine::AudioSource>("Music"); }
};

// Deriving from DeferredRun gives each TEST_F its own run, with its members usable by their bare
// names.
struct DeferredAudioBackendTest : ::testing::Test, DeferredRun {};

TEST_F(DeferredAudioBackendTest, MusicStartedWithTheSceneReachesTheDeviceWhenItOpensAtItsVolumeThen) {
    ASSERT_TRUE(loadMusic("music/forest_loop.wav"));
    EXPECT_TRUE(music().isPlaying()) << "the scene goes on as if the music played";
    music().setVolume(0.2f);  // the settings' stored volume, applied before the device opens
    fixture.frames(2);

    // The scene asked for 0.5 and the source was then set to 0.2. The device must be given 0.2, so
    // the waiting clip has to follow volume changes rather than keep the value it was started
    // with.
    deferred->attach(device);
    ASSERT_EQ(device.voices().size(), 1u);
    // The device's own id is kept for the later lookups. `played` refers into the device's map, so
    // it must not be read once that voice is stopped.
    const auto& [deviceVoice, played] = *device.voices().begin();
    EXPECT_EQ(played.clip, "music/forest_loop.wav");
    EXPECT_TRUE(played.loop);
    EXPECT_EQ(played.volume, 0.2f);
    EXPECT_TRUE(music().isPlaying());

    music().setVolume(0.7f);
    EXPECT_EQ(device.voices().at(deviceVoice).volume, 0.7f) << "the source's voice still reaches the device";
    // The stop goes straight to the device, without the source being told, so isPlaying() has to
    // follow the device's state to turn false.
    device.stop(deviceVoice);  // a one-shot clip coming to its end on the device
    EXPECT_FALSE(music().isPlaying());
}

TEST(DeferredAudioBackend, WhatIsStoppedBeforeTheDeviceOpensNeverPlaysOnIt) {
    const struct {
        const char* label;
        // The lambdas capture nothing, which lets them convert to the plain function pointer; what
        // they need comes in as arguments.
        void (*before)(SceneFixture&, engine::AudioSource&);
    } cases[] = {
        {"stopped", [](SceneFixture&, engine::AudioSource& source) { source.stop(); }},
        {"object turned off", [](SceneFixture& f, engine::AudioSource&) { f.object("Music").setActive(false); }},
        {"object destroyed",
         [](SceneFixture& f, engine::AudioSource&) {
             f.world.destroy(f.object("Music"));
             f.frames(1);
         }},
    };
    for (const auto& c : cases) {
        // A new run per row keeps one row's device and scene from affecting the next. Its
        // destructor restores the previous back end before the next row installs its own.
        DeferredRun run;
        ASSERT_TRUE(run.loadMusic("music/forest_loop.wav")) << c.label;
        c.before(run.fixture, run.music());
        run.deferred->attach(run.device);
        EXPECT_TRUE(run.device.voices().empty()) << c.label;
    }
}

TEST_F(DeferredAudioBackendTest, AClipTheDeviceCannotPlayIsOverOnceItOpensAndIsRefusedAfter) {
    ASSERT_TRUE(loadMusic(TestDevice::missingClip));
    // Before the device opens nobody can tell that the clip will fail, so it counts as playing. On
    // attach the device answers 0 and the source is no longer playing; the later play() meets the
    // same refusal at once.
    EXPECT_TRUE(music().isPlaying());
    deferred->attach(device);
    EXPECT_FALSE(music().isPlaying());
    music().play();
    EXPECT_FALSE(music().isPlaying());
    EXPECT_TRUE(device.voices().empty());
}

TEST_F(DeferredAudioBackendTest, OnceTheDeviceIsOpenClipsPlayAndStopOnItAtOnce) {
    // Here the device is attached before the scene loads, so no clip ever waits and the voice is
    // there straight after loading, at the scene's 0.5.
    deferred->attach(device);
    ASSERT_TRUE(loadMusic("music/forest_loop.wav"));
    ASSERT_EQ(device.voices().size(), 1u);
    EXPECT_EQ(device.voices().begin()->second.volume, 0.5f);
    music().play();
    EXPECT_EQ(device.voices().size(), 1u) << "playing again restarts the clip on the device, it does not stack";
    music().stop();
    EXPECT_TRUE(device.voices().empty());
    EXPECT_FALSE(music().isPlaying());
}

}  // namespace
}  // namespace enginetest
