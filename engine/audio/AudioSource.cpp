// AudioSource.cpp: starting and stopping a source's clip on the active back end.
#include "engine/audio/AudioSource.hpp"

#include <algorithm>
#include <cmath>

#include "engine/assets/AssetFiles.hpp"
#include "engine/assets/WorldAssetFiles.hpp"
#include "engine/core/Log.hpp"
#include "engine/scene/GameObject.hpp"

namespace engine {

// Plays one clip through a voice number given by the active back end: play first asks the world's
// asset files about the clip, and stop, setVolume and isPlaying then act on the stored voice,
// where 0 means there is none. NaN and infinity become volume 0.
float AudioSource::clampVolume(float volume) {
    if (!std::isfinite(volume)) return minimumVolume;
    return std::clamp(volume, minimumVolume, maximumVolume);
}

void AudioSource::setVolume(float volume) {
    volume_ = clampVolume(volume);
    if (voice_ != 0) AudioBackend::active().setVolume(voice_, volume_);
}

void AudioSource::play() {
    // Playing again restarts the clip, as a second press of play would.
    stop();
    // The described "volume" field writes the member directly, past setVolume, so a 3 from there
    // becomes 1 here.
    volume_ = clampVolume(volume_);
    if (!clipCanPlay()) return;
    voice_ = AudioBackend::active().play(clip, loop, volume_);
}

std::optional<NamedAssetProblem> AudioSource::namedAssetProblem(const AssetFiles& files) const {
    if (clip.empty()) return std::nullopt;
    if (auto problem = files.check(clip, AssetFiles::maximumSoundBytes)) {
        return NamedAssetProblem{"clip", quotedForLog(clip) + ": " + *problem};
    }
    return std::nullopt;
}

bool AudioSource::clipCanPlay() {
    const AssetFiles* files = worldAssetFiles(world());
    if (!files) return true;  // a world built by hand: the back end alone decides
    const auto problem = namedAssetProblem(*files);
    if (!problem) return true;
    // Only the last refused clip is remembered: repeating A logs once, but A, B, A logs three
    // times.
    if (refusedClip_ != clip) {
        refusedClip_ = clip;
        Log::error("AudioSource on \"" + gameObject().path() + "\": cannot play the clip " + problem->what);
    }
    return false;
}

void AudioSource::stop() {
    if (voice_ == 0) return;
    AudioBackend::active().stop(voice_);
    voice_ = 0;
}

// The voice number stays set after a clip ends by itself, so the back end must be asked too.
bool AudioSource::isPlaying() const { return voice_ != 0 && AudioBackend::active().playing(voice_); }

void AudioSource::awake() {
    if (playOnAwake) play();
}

void AudioSource::onDisable() { stop(); }

void AudioSource::onDestroy() { stop(); }


}  // namespace engine
