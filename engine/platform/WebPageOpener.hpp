// WebPageOpener.hpp: opens a web page in the desktop's browser, for the settings screen's links.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace engine {

class WebPageOpener {
public:
    /// Longer than any page the game links to, short enough to keep a mistaken paste out of a command line.
    static constexpr std::size_t maximumAddressBytes = 2048;

    virtual ~WebPageOpener() = default;
    /// Only "http://" and "https://" addresses are opened; anything else is refused and logged. False when refused
    /// or when the opener could not be started.
    virtual bool open(const std::string& url) = 0;
    /// The check every opener applies before it does anything: an http or https scheme (any case), a host, only
    /// printable ASCII without spaces (anything else must be percent-encoded), at most `maximumAddressBytes`.
    static bool isWebAddress(std::string_view url);

protected:
    /// Logs the refusal of an address that is not a web address; always false.
    static bool refuse(std::string_view url);
};

/// Starts the desktop's opener (xdg-open) with the address as its only argument, never through a shell, and does
/// not wait for it. Openers that have finished are reaped at the next open and when this opener goes.
class DesktopWebPageOpener final : public WebPageOpener {
public:
    static constexpr const char* defaultProgram = "xdg-open";

    /// `program` is looked up on PATH like a command; tests give a stand-in that records its arguments.
    explicit DesktopWebPageOpener(std::string program = defaultProgram);
    ~DesktopWebPageOpener() override;
    DesktopWebPageOpener(const DesktopWebPageOpener&) = delete;
    DesktopWebPageOpener& operator=(const DesktopWebPageOpener&) = delete;

    bool open(const std::string& url) override;

    /// Collects the openers that have exited, without waiting for the others; logs those that failed.
    void reapFinished();
    /// Openers started and not yet seen to exit.
    std::size_t runningCount() const { return running_.size(); }

private:
    bool start(const std::string& url);

    std::string program_;
    std::vector<pid_t> running_;
};

/// Remembers the addresses it was asked to open and logs each one ("web page: would open ..."), starting nothing
/// (tests, headless and screenshot runs).
class RecordingWebPageOpener final : public WebPageOpener {
public:
    bool open(const std::string& url) override;
    const std::vector<std::string>& opened() const { return opened_; }

private:
    std::vector<std::string> opened_;
};

}  // namespace engine
