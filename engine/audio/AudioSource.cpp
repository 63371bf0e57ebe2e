// AudioSource.cpp: starting and stopping a source's clip on the active back end.
#include "engine/audio/AudioSource.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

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
    volume_ = clampVolume(volume_);
    voice_ = AudioBackend::active().play(clip, loop, volume_);
}

void AudioSource::stop() {
    if (voice_ == 0) return;
    AudioBackend::active().stop(voice_);
    voice_ = 0;
}

bool AudioSource::isPlaying() const { return voice_ != 0 && AudioBackend::active().playing(voice_); }

void AudioSource::awake() {
    if (playOnAwake) play();
}

void AudioSource::onDisable() { stop(); }

void AudioSource::onDestroy() { stop(); }


}  // namespace engine
