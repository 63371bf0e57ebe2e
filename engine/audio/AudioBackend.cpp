// AudioBackend.cpp: the process-wide active back end.
#include "engine/audio/AudioBackend.hpp"

#include "engine/audio/NullAudioBackend.hpp"

namespace engine {
namespace {

// Holds the process's one active back end, made as the null one on first use, so active has an
// object to return.
std::unique_ptr<AudioBackend>& slot() {
    static std::unique_ptr<AudioBackend> backend = std::make_unique<NullAudioBackend>();
    return backend;
}

}  // namespace

AudioBackend& AudioBackend::active() { return *slot(); }

// The slot is refilled before returning; the caller owns the previous back end.
std::unique_ptr<AudioBackend> AudioBackend::install(std::unique_ptr<AudioBackend> backend) {
    std::unique_ptr<AudioBackend> previous = std::move(slot());
    slot() = backend ? std::move(backend) : std::make_unique<NullAudioBackend>();
    return previous;
}

}  // namespace engine
