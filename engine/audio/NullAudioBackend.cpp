// NullAudioBackend.cpp: bookkeeping of silent voices.
#include "engine/audio/NullAudioBackend.hpp"

namespace engine {

// Keeps one map entry for each started clip, one-shots included, until stop erases it; ids count
// up from 1, so the 0 returned for an empty clip matches no started voice.
VoiceId NullAudioBackend::play(const std::string& clip, bool loop, float volume) {
    if (clip.empty()) return 0;
    const VoiceId id = next_++;
    voices_[id] = Voice{clip, loop, volume};
    return id;
}

void NullAudioBackend::stop(VoiceId voice) { voices_.erase(voice); }

void NullAudioBackend::setVolume(VoiceId voice, float volume) {
    if (auto it = voices_.find(voice); it != voices_.end()) it->second.volume = volume;
}

bool NullAudioBackend::playing(VoiceId voice) const { return voices_.contains(voice); }

}  // namespace engine
