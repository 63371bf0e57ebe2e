// AudioBackend.hpp: where audio sources send their clips: the mixer in the windowed game, nothing when headless.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

/// One playing clip of the back end; 0 is never a voice.
using VoiceId = std::uint32_t;

/// Plays clips named by asset path. The active back end starts as the null one, so headless runs and tests make
/// no sound and need no device.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    /// Starts a clip; 0 when it cannot play (unknown file, no free channel).
    virtual VoiceId play(const std::string& clip, bool loop, float volume) = 0;
    virtual void stop(VoiceId voice) = 0;
    virtual void setVolume(VoiceId voice, float volume) = 0;
    virtual bool playing(VoiceId voice) const = 0;

    static AudioBackend& active();
    /// Installs a back end for the rest of the run (nullptr puts the null one back); returns the previous one.
    static std::unique_ptr<AudioBackend> install(std::unique_ptr<AudioBackend> backend);
};

}  // namespace engine
