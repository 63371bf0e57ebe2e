// MixerAudioBackend.cpp: the audio device, clip loading and channel bookkeeping.
#include "engine/sdl/platform/MixerAudioBackend.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include "engine/core/Log.hpp"
#include "engine/core/Math.hpp"

namespace engine {
namespace {

constexpr int sampleRate = 44100;
constexpr int stereo = 2;
constexpr int bufferFrames = 1024;
constexpr int loopForever = -1;
constexpr int playOnce = 0;
constexpr int anyFreeChannel = -1;

}  // namespace

MixerAudioBackend::MixerAudioBackend(std::filesystem::path assets)
    : files_(std::move(assets)), channelVoices_(channelCount, 0) {}

std::unique_ptr<MixerAudioBackend> MixerAudioBackend::open(std::filesystem::path assets, std::string& error) {
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0 && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    if (Mix_OpenAudio(sampleRate, MIX_DEFAULT_FORMAT, stereo, bufferFrames) != 0) {
        error = Mix_GetError();
        return nullptr;
    }
    Mix_AllocateChannels(channelCount);
    return std::unique_ptr<MixerAudioBackend>(new MixerAudioBackend(std::move(assets)));
}

MixerAudioBackend::~MixerAudioBackend() {
    Mix_HaltChannel(-1);
    for (auto& [clip, loaded] : chunks_) {
        if (loaded) Mix_FreeChunk(loaded);
    }
    if (closesDevice_) Mix_CloseAudio();
}

Mix_Chunk* MixerAudioBackend::chunk(const std::string& clip) {
    if (const auto found = chunks_.find(clip); found != chunks_.end()) return found->second;
    Mix_Chunk* loaded = nullptr;
    std::string bytes;
    if (auto problem = files_.read(clip, bytes, AssetFiles::maximumSoundBytes)) {
        Log::error(clip + ": cannot load the sound: " + *problem);
    } else {
        loaded = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
        if (!loaded) Log::error(clip + ": cannot load the sound: " + Mix_GetError());
    }
    chunks_.emplace(clip, loaded);
    return loaded;
}

VoiceId MixerAudioBackend::play(const std::string& clip, bool loop, float volume) {
    if (clip.empty()) return 0;
    Mix_Chunk* sound = chunk(clip);
    if (!sound) return 0;
    const int channel = Mix_PlayChannel(anyFreeChannel, sound, loop ? loopForever : playOnce);
    if (channel < 0 || channel >= channelCount) return 0;
    const VoiceId voice = next_++;
    channelVoices_[static_cast<std::size_t>(channel)] = voice;
    Mix_Volume(channel, roundToInt(volume * static_cast<float>(MIX_MAX_VOLUME)));
    return voice;
}

int MixerAudioBackend::channelOf(VoiceId voice) const {
    for (int channel = 0; channel < channelCount; ++channel) {
        if (voice != 0 && channelVoices_[static_cast<std::size_t>(channel)] == voice) return channel;
    }
    return -1;
}

void MixerAudioBackend::stop(VoiceId voice) {
    const int channel = channelOf(voice);
    if (channel < 0) return;
    Mix_HaltChannel(channel);
    channelVoices_[static_cast<std::size_t>(channel)] = 0;
}

void MixerAudioBackend::setVolume(VoiceId voice, float volume) {
    const int channel = channelOf(voice);
    if (channel >= 0) Mix_Volume(channel, roundToInt(volume * static_cast<float>(MIX_MAX_VOLUME)));
}

bool MixerAudioBackend::playing(VoiceId voice) const {
    const int channel = channelOf(voice);
    return channel >= 0 && Mix_Playing(channel) != 0;
}

}  // namespace engine
