// AudioSource.hpp: a sound on a scene object: one clip, looping or not, at a volume, played and stopped by code.
#pragma once

#include <string>

#include "engine/audio/AudioBackend.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Registry.hpp"

namespace engine {

/// `clip` is an asset path ("music/forest_loop.wav"). With `playOnAwake` the clip starts when the source is
/// created; disabling or destroying the source stops it. Volume is kept within 0 to 1. A clip the asset files
/// refuse (outside the assets folder, not a regular file, too big) is not played, and reported once.
class AudioSource : public Component {
public:
    static constexpr float minimumVolume = 0.0f;
    static constexpr float maximumVolume = 1.0f;

    std::string clip;
    bool loop = false;
    bool playOnAwake = false;

    static void describe(Fields<AudioSource>& f) {
        f("clip", &AudioSource::clip)("loop", &AudioSource::loop)("playOnAwake", &AudioSource::playOnAwake)(
            "volume", &AudioSource::volume_);
    }

    float volume() const { return volume_; }
    void setVolume(float volume);
    void play();
    void stop();
    bool isPlaying() const;

    std::optional<NamedAssetProblem> namedAssetProblem(const AssetFiles& files) const override;

    void awake() override;
    void onDisable() override;
    void onDestroy() override;

private:
    static float clampVolume(float volume);
    /// False (after one log line per clip) when the world's asset files refuse the clip.
    bool clipCanPlay();

    float volume_ = maximumVolume;
    VoiceId voice_ = 0;
    std::string refusedClip_;
};


}  // namespace engine
