// MusicPlayer.hpp: the one background music source of the game, kept across scenes at the player's stored volume.
#pragma once

#include "engine/audio/AudioSource.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/scene/Registry.hpp"

namespace engine {
class PreferenceStore;
}

namespace sixrealms {

/// The first player created becomes Instance and survives every scene load; a player in a later scene removes
/// its whole object at creation, so the music already playing goes on without a restart.
class MusicPlayer : public engine::Component {
public:
    static constexpr const char* volumeKey = "AudioSourceVolume";
    static constexpr float defaultVolume = 0.5f;
    static constexpr float minimumVolume = 0.0f;
    static constexpr float maximumVolume = 1.0f;

    static void describe(engine::Fields<MusicPlayer>& f) { f("AudioSource", &MusicPlayer::AudioSource); }

    /// The live player, or empty before the first one is created.
    static inline engine::Ref<MusicPlayer> Instance;

    /// The source playing the background music; its clip, looping and autoplay are authored.
    engine::Ref<engine::AudioSource> AudioSource;

    void awake() override { Initialize(); }
    void Initialize();

    /// The stored volume, default 0.5. The file is outside input: a value beyond 0..1 is brought into it, a NaN
    /// reads as the default.
    static float storedVolume(const engine::PreferenceStore& preferences);

private:
    void leaveForSurvivor();
    void becomeInstance();
    void applyStoredVolume();
};

}  // namespace sixrealms
