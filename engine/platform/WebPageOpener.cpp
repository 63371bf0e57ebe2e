// WebPageOpener.cpp: placeholder until the desktop opener is started.
#include "engine/platform/WebPageOpener.hpp"

namespace engine {

bool WebPageOpener::isWebAddress(std::string_view url) {
    return url.starts_with("http://") || url.starts_with("https://");
}

bool DesktopWebPageOpener::open(const std::string& url) { return isWebAddress(url); }

bool RecordingWebPageOpener::open(const std::string& url) {
    if (!isWebAddress(url)) return false;
    opened_.push_back(url);
    return true;
}

}  // namespace engine
