// DeferredAudioBackend.hpp: stands in for a sound device that opens after the scene has started its clips.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/audio/AudioBackend.hpp"

namespace engine {

/// The window opens its sound device after the first frame is shown, but the scene's music starts when the scene
/// loads. Until a device is attached this back end keeps every clip asked for, as the silent one does (each counts
/// as playing until stopped); attaching starts those still asked for on the device, at their current volume, and
/// from then on every call goes through to it. Sources keep the voices this back end gave them either way. With no
/// device ever attached it stays silent.
class DeferredAudioBackend : public AudioBackend {
public:
    DeferredAudioBackend() = default;
    /// Once per run; the device must outlive this back end.
    void attach(AudioBackend& device);
    bool attached() const { return device_ != nullptr; }

    VoiceId play(const std::string& clip, bool loop, float volume) override;
    void stop(VoiceId voice) override;
    void setVolume(VoiceId voice, float volume) override;
    bool playing(VoiceId voice) const override;

private:
    struct Voice {
        std::string clip;
        bool loop = false;
        float volume = 1.0f;
        /// The device's voice once it plays there; 0 while waiting for the device.
        VoiceId onDevice = 0;
    };

    std::map<VoiceId, Voice> voices_;
    AudioBackend* device_ = nullptr;
    VoiceId next_ = 1;
};

}  // namespace engine
