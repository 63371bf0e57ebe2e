// MusicPlayer.cpp: one music player for the whole game, at the volume the settings screen stored.
#include "Scripts/Scenes/MusicPlayer.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/prefs/PreferenceStore.hpp"
#include "engine/scene/World.hpp"

namespace sixrealms {

void MusicPlayer::Initialize() {
    const MusicPlayer* survivor = Instance.get();
    if (survivor && survivor != this) {
        leaveForSurvivor();
    } else {
        becomeInstance();
    }
}

void MusicPlayer::leaveForSurvivor() {
    // The whole object goes, its own source with it; the survivor's music is never touched.
    world().destroy(gameObject());
}

void MusicPlayer::becomeInstance() {
    Instance = this;
    applyStoredVolume();
    world().keepAcrossSceneLoads(gameObject());
}

void MusicPlayer::applyStoredVolume() {
    engine::AudioSource* source = AudioSource.get();
    if (!source) {
        engine::Log::error("MusicPlayer on \"" + gameObject().path() +
                           "\": no AudioSource is set, so the stored volume is not applied");
        return;
    }
    const engine::PreferenceStore* preferences = world().preferences();
    if (!preferences) {
        engine::Log::error("MusicPlayer on \"" + gameObject().path() +
                           "\": the run keeps no preferences, so the music keeps its authored volume");
        return;
    }
    source->setVolume(storedVolume(*preferences));
}

float MusicPlayer::storedVolume(const engine::PreferenceStore& preferences) {
    const float stored = preferences.getFloat(volumeKey, defaultVolume);
    if (std::isnan(stored)) return defaultVolume;
    return std::clamp(stored, minimumVolume, maximumVolume);
}

}  // namespace sixrealms
