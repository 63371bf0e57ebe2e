// DeferredAudioBackend.cpp: clips kept until the device opens, then handed over to it.
#include "engine/audio/DeferredAudioBackend.hpp"

#include <iterator>

namespace engine {

void DeferredAudioBackend::attach(AudioBackend& device) {
    device_ = &device;
    // A clip the device cannot play (unknown file, no free channel) is over, as if it had been refused at once.
    for (auto it = voices_.begin(); it != voices_.end();) {
        Voice& voice = it->second;
        voice.onDevice = device.play(voice.clip, voice.loop, voice.volume);
        it = voice.onDevice == 0 ? voices_.erase(it) : std::next(it);
    }
}

VoiceId DeferredAudioBackend::play(const std::string& clip, bool loop, float volume) {
    if (clip.empty()) return 0;
    Voice voice{clip, loop, volume, 0};
    if (device_) {
        voice.onDevice = device_->play(clip, loop, volume);
        if (voice.onDevice == 0) return 0;
    }
    const VoiceId id = next_++;
    voices_.emplace(id, std::move(voice));
    return id;
}

void DeferredAudioBackend::stop(VoiceId voice) {
    const auto found = voices_.find(voice);
    if (found == voices_.end()) return;
    if (device_) device_->stop(found->second.onDevice);
    voices_.erase(found);
}

void DeferredAudioBackend::setVolume(VoiceId voice, float volume) {
    const auto found = voices_.find(voice);
    if (found == voices_.end()) return;
    found->second.volume = volume;
    if (device_) device_->setVolume(found->second.onDevice, volume);
}

bool DeferredAudioBackend::playing(VoiceId voice) const {
    const auto found = voices_.find(voice);
    if (found == voices_.end()) return false;
    return !device_ || device_->playing(found->second.onDevice);
}

}  // namespace engine
