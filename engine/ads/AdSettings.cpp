// AdSettings.cpp: placeholder until the settings file is read.
#include "engine/ads/AdSettings.hpp"

namespace engine {

AdSettings readAdSettings(const AssetFiles&, std::optional<std::string>&) { return {}; }

std::shared_ptr<AdService> makeSimulatedAdService(const AdSettings&) { return nullptr; }

}  // namespace engine
