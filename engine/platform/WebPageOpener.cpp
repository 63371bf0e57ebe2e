// WebPageOpener.cpp: the web address check, the desktop opener started without a shell, and the recording opener.
#include "engine/platform/WebPageOpener.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/core/Log.hpp"

// Hands web addresses to a desktop program, or only logs and records them; both openers apply the
// same check first. The desktop opener passes the address as a single argument and does not wait
// for the program. The process ids it starts stay in a list until a later open, or the destructor,
// finds them ended and collects their status.
extern char** environ;

namespace engine {
namespace {

constexpr std::string_view schemes[] = {"http://", "https://"};
constexpr char firstAllowedByte = '!';  // space and the control characters come before it
constexpr char lastAllowedByte = '~';   // delete and every non-ASCII byte come after it
constexpr std::string_view authorityEnd = "/?#";
constexpr std::size_t shownAddressBytes = 120;

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    return std::equal(prefix.begin(), prefix.end(), text.begin(), [](char p, char t) {
        return p == ((t >= 'A' && t <= 'Z') ? static_cast<char>(t - 'A' + 'a') : t);
    });
}

std::string_view afterScheme(std::string_view url) {
    for (const std::string_view scheme : schemes) {
        if (startsWithIgnoringCase(url, scheme)) return url.substr(scheme.size());
    }
    // An unknown scheme gives an empty rest, which leads to an empty host and so to a refusal in
    // isWebAddress.
    return {};
}

/// The host of "user@host:port": an IPv6 literal keeps its brackets, a port and user part are cut away.
std::string_view hostOf(std::string_view authority) {
    // The last @ ends the user part, so "a@b@host" gives "host".
    const std::size_t at = authority.rfind('@');
    if (at != std::string_view::npos) authority.remove_prefix(at + 1);
    // Handled before the cut at the colon, because an IPv6 literal holds colons itself: "[::1]:80"
    // gives "::1". A missing closing bracket gives an empty host, as "[]" does.
    if (authority.starts_with('[')) {
        const std::size_t close = authority.find(']');
        return close == std::string_view::npos ? std::string_view() : authority.substr(1, close - 1);
    }
    return authority.substr(0, authority.find(':'));
}

/// A refused address may hold anything; the log line shows it escaped and cut short.
std::string shown(std::string_view url) {
    static constexpr char hexDigits[] = "0123456789abcdef";
    constexpr unsigned highNibbleShift = 4;
    constexpr unsigned nibbleMask = 0xf;
    std::string out = "\"";
    for (const char c : url.substr(0, shownAddressBytes)) {
        // Unsigned, so that the shift cannot give a negative index where char is signed: byte 0xe9
        // gives digits 14 and 9, written \xe9.
        const auto byte = static_cast<unsigned char>(c);
        if (c >= ' ' && c <= lastAllowedByte && c != '"' && c != '\\') {
            out += c;
        } else {
            out += "\\x";
            out += hexDigits[byte >> highNibbleShift];
            out += hexDigits[byte & nibbleMask];
        }
    }
    return out + (url.size() > shownAddressBytes ? "\"..." : "\"");
}

std::string describeExit(int status) {
    if (WIFEXITED(status)) return "exited with status " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return std::string("was stopped by signal ") + std::to_string(WTERMSIG(status));
    return "ended";
}

/// The opener reads nothing from the game's input.
class SpawnActions {
public:
    SpawnActions() {
        ready_ = ::posix_spawn_file_actions_init(&actions_) == 0 &&
                 ::posix_spawn_file_actions_addopen(&actions_, STDIN_FILENO, "/dev/null", O_RDONLY, 0) == 0;
    }
    ~SpawnActions() { ::posix_spawn_file_actions_destroy(&actions_); }
    SpawnActions(const SpawnActions&) = delete;
    SpawnActions& operator=(const SpawnActions&) = delete;

    // Null means no file actions to posix_spawnp: if the set-up failed, the child still starts,
    // but with the game's own input.
    const posix_spawn_file_actions_t* get() const { return ready_ ? &actions_ : nullptr; }

private:
    posix_spawn_file_actions_t actions_{};
    bool ready_ = false;
};

}  // namespace

bool WebPageOpener::isWebAddress(std::string_view url) {
    if (url.size() > maximumAddressBytes) return false;
    const bool onlyAllowedBytes =
        std::all_of(url.begin(), url.end(), [](char c) { return c >= firstAllowedByte && c <= lastAllowedByte; });
    if (!onlyAllowedBytes) return false;
    const std::string_view rest = afterScheme(url);
    return !hostOf(rest.substr(0, rest.find_first_of(authorityEnd))).empty();
}

bool WebPageOpener::refuse(std::string_view url) {
    Log::error("web page: " + shown(url) + " is not an http or https address; not opened");
    return false;
}

DesktopWebPageOpener::DesktopWebPageOpener(std::string program) : program_(std::move(program)) {}

DesktopWebPageOpener::~DesktopWebPageOpener() { reapFinished(); }

bool DesktopWebPageOpener::open(const std::string& url) {
    // Comes before the check, so ended children are collected even when this address is refused.
    reapFinished();
    if (!isWebAddress(url)) return refuse(url);
    return start(url);
}

bool DesktopWebPageOpener::start(const std::string& url) {
    // argv wants pointers to writable characters, hence the copies of both strings.
    std::string program = program_;
    std::string address = url;
    char* const argv[] = {program.data(), address.data(), nullptr};
    const SpawnActions actions;
    pid_t child = 0;
    // The error number is the return value, not errno. Success only means that a child was
    // started; if it ends badly, reapFinished logs that later.
    const int failure = ::posix_spawnp(&child, program.c_str(), actions.get(), nullptr, argv, environ);
    if (failure != 0) {
        Log::error("web page: cannot start " + program_ + " (" + std::strerror(failure) + "); " + shown(url) +
                   " not opened");
        return false;
    }
    running_.push_back(child);
    return true;
}

void DesktopWebPageOpener::reapFinished() {
    std::erase_if(running_, [this](pid_t child) {
        int status = 0;
        // WNOHANG keeps the game from blocking: 0 means the child still runs, and its id stays in
        // the list for the next call. An interrupted call keeps it too.
        const pid_t result = ::waitpid(child, &status, WNOHANG);
        if (result == 0) return false;
        if (result < 0) return errno != EINTR;  // ECHILD: someone else collected it
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            Log::error("web page: " + program_ + " " + describeExit(status));
        }
        return true;
    });
}

bool RecordingWebPageOpener::open(const std::string& url) {
    if (!isWebAddress(url)) return refuse(url);
    Log::info("web page: would open " + shown(url));
    // Holds accepted addresses only, in the order of the calls, repeats included.
    opened_.push_back(url);
    return true;
}

}  // namespace engine
