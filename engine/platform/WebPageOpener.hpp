// WebPageOpener.hpp: opens a web page in the desktop's browser, for the settings screen's links.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class WebPageOpener {
public:
    virtual ~WebPageOpener() = default;
    /// Only "http://" and "https://" addresses are opened; anything else is refused and logged. False when refused
    /// or when the opener could not be started.
    virtual bool open(const std::string& url) = 0;
    /// The check every opener applies before it does anything.
    static bool isWebAddress(std::string_view url);
};

/// Starts the desktop's opener (xdg-open) with the address as its only argument, never through a shell, and does
/// not wait for it.
class DesktopWebPageOpener final : public WebPageOpener {
public:
    bool open(const std::string& url) override;
};

/// Remembers the addresses it was asked to open (tests, headless runs).
class RecordingWebPageOpener final : public WebPageOpener {
public:
    bool open(const std::string& url) override;
    const std::vector<std::string>& opened() const { return opened_; }

private:
    std::vector<std::string> opened_;
};

}  // namespace engine
