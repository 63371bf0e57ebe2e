// MixerAudioBackend.hpp: audio sources played through SDL2_mixer's channels.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/assets/AssetFiles.hpp"
#include "engine/audio/AudioBackend.hpp"

struct Mix_Chunk;

namespace engine {

/// Clips are asset paths, read through the asset files' checks and loaded whole on first use (short loops and
/// effects); a clip that cannot be read is reported once and then plays as nothing. A voice owns one channel until it
/// stops or its clip ends.
class MixerAudioBackend : public AudioBackend {
public:
    static constexpr int channelCount = 16;

    /// Opens the audio device; nullptr (with the reason in `error`) when there is none.
    static std::unique_ptr<MixerAudioBackend> open(std::filesystem::path assets, std::string& error);
    ~MixerAudioBackend() override;
    MixerAudioBackend(const MixerAudioBackend&) = delete;
    MixerAudioBackend& operator=(const MixerAudioBackend&) = delete;

    VoiceId play(const std::string& clip, bool loop, float volume) override;
    void stop(VoiceId voice) override;
    void setVolume(VoiceId voice, float volume) override;
    bool playing(VoiceId voice) const override;

    /// For the end of the process: destroying the back end still stops and frees every clip at once, but leaves
    /// the device to the process's exit. Closing it lets its last buffers drain (two buffers, about 46 ms).
    void leaveDeviceToProcessExit() { closesDevice_ = false; }

private:
    explicit MixerAudioBackend(std::filesystem::path assets);
    Mix_Chunk* chunk(const std::string& clip);
    int channelOf(VoiceId voice) const;

    AssetFiles files_;
    std::unordered_map<std::string, Mix_Chunk*> chunks_;
    std::vector<VoiceId> channelVoices_;
    VoiceId next_ = 1;
    bool closesDevice_ = true;
};

}  // namespace engine
