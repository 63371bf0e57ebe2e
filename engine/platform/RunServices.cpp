// RunServices.cpp: the platform services of a real run, made from the asset settings.
#include "engine/platform/RunServices.hpp"

#include "engine/ads/AdSettings.hpp"
#include "engine/assets/AssetFiles.hpp"
#include "engine/core/Log.hpp"
#include "engine/localization/LocalizationService.hpp"
#include "engine/platform/NetworkReachability.hpp"
#include "engine/platform/WebPageOpener.hpp"

namespace engine {

// Builds the four services of a run, reading their settings from the assets. The file set must not
// be null, since it is dereferenced at once. A problem in the advertising settings is logged and
// the run goes on with what the reader returned.
PlatformServices makeRunServices(std::shared_ptr<const AssetFiles> files, std::string_view systemLanguage,
                                 bool logsWebPages) {
    PlatformServices services;
    services.network = makeNetworkReachability(*files);
    if (logsWebPages) {
        services.webPages = std::make_shared<RecordingWebPageOpener>();
    } else {
        services.webPages = std::make_shared<DesktopWebPageOpener>();
    }
    std::optional<std::string> error;
    const AdSettings adSettings = readAdSettings(*files, error);
    if (error) Log::error(*error);
    services.ads = makeSimulatedAdService(adSettings);
    // Must stay the last use of the files: the pointer is moved away here, after the network and
    // advertising settings have been read through it.
    services.localization = std::make_shared<LocalizationService>(std::move(files), systemLanguage,
                                                                  LocalizationService::gameTableNames());
    return services;
}

}  // namespace engine
