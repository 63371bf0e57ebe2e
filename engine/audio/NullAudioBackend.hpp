// NullAudioBackend.hpp: the silent back end: keeps track of what would play, so runs behave as with sound.
#pragma once

#include <map>

#include "engine/audio/AudioBackend.hpp"

namespace engine {

/// A looping clip plays until stopped; a one-shot clip counts as playing until stopped too, since without a
/// device there is no length to wait for.
class NullAudioBackend : public AudioBackend {
public:
    struct Voice {
        std::string clip;
        bool loop = false;
        float volume = 1.0f;
    };

    VoiceId play(const std::string& clip, bool loop, float volume) override;
    void stop(VoiceId voice) override;
    void setVolume(VoiceId voice, float volume) override;
    bool playing(VoiceId voice) const override;

    const std::map<VoiceId, Voice>& voices() const { return voices_; }

private:
    std::map<VoiceId, Voice> voices_;
    VoiceId next_ = 1;
};

}  // namespace engine
