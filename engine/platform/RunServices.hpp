// RunServices.hpp: the platform services of a real run (headless or windowed), made from the asset settings.
#pragma once

#include <memory>
#include <string_view>

#include "engine/platform/PlatformServices.hpp"

namespace engine {

class AssetFiles;

/// Texts in the machine's language from the string tables the game named at start-up
/// (LocalizationService::setGameTableNames), the machine's network (unless the settings fix it), the desktop's
/// browser (runs with `logsWebPages`, headless and screenshot runs, only log and record the addresses), and the simulated advertising service of "settings/ads.json".
/// Settings that cannot be read are logged with their file and place, and defaults serve.
PlatformServices makeRunServices(std::shared_ptr<const AssetFiles> files, std::string_view systemLanguage,
                                 bool logsWebPages);

}  // namespace engine
