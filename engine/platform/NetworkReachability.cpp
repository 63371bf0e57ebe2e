// NetworkReachability.cpp: the machine's interfaces asked through getifaddrs, and the setting that can fix the answer.
#include "engine/platform/NetworkReachability.hpp"

#include <cerrno>
#include <cstring>
#include <string>

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include "engine/assets/AssetFiles.hpp"
#include "engine/assets/JsonFile.hpp"
#include "engine/core/Log.hpp"

namespace engine {
namespace {

// Answers whether the machine has a network, either by listing its interfaces or with a fixed
// value chosen in the settings file. The factory at the end reads that file once and picks the
// implementation; each problem on the way is logged and leads to the machine's own answer, so
// callers get an object in every case. The system implementation keeps no result and lists the
// interfaces again at each question.
constexpr const char* reachabilityKey = "reachability";
constexpr const char* choicesText = "\"system\", \"reachable\" or \"unreachable\"";

bool isIpv6LinkLocal(const sockaddr* address) {
    const auto* ipv6 = reinterpret_cast<const sockaddr_in6*>(address);
    return IN6_IS_ADDR_LINKLOCAL(&ipv6->sin6_addr);
}

std::shared_ptr<NetworkReachability> systemAnswer() { return std::make_shared<SystemNetworkReachability>(); }

std::shared_ptr<NetworkReachability> systemAnswerAfter(const std::string& problem) {
    Log::error(problem + "; the machine's own network answer is used");
    return systemAnswer();
}

void reportUnknownKeys(const Json& root) {
    for (const auto& item : root.items()) {
        // The replace handler matters here: a key with invalid UTF-8 would otherwise make dump
        // throw instead of being logged.
        if (item.key() == reachabilityKey) continue;
        Log::error(std::string(platformSettingsPath) + ": " +
                   Json(item.key()).dump(-1, ' ', false, Json::error_handler_t::replace) +
                   ": unknown setting (known: reachability); ignored");
    }
}

std::string describeValue(const Json& value) {
    return value.is_string() ? value.dump(-1, ' ', false, Json::error_handler_t::replace) : describeJsonType(value);
}

/// The answer a "reachability" value names; nullptr for "system".
std::shared_ptr<NetworkReachability> fromChoice(const std::string& choice) {
    if (choice == "reachable") return std::make_shared<FixedNetworkReachability>(true);
    if (choice == "unreachable") return std::make_shared<FixedNetworkReachability>(false);
    // Any other text also ends up here, so the caller must have checked the choice first.
    return systemAnswer();
}

}  // namespace

bool SystemNetworkReachability::carriesTraffic(unsigned int flags, const sockaddr* address) {
    // getifaddrs lists an interface without an address with a null pointer, so this test must come
    // before the family is read.
    if (address == nullptr) return false;
    if ((flags & IFF_UP) == 0 || (flags & IFF_RUNNING) == 0 || (flags & IFF_LOOPBACK) != 0) return false;
    if (address->sa_family == AF_INET) return true;
    // The family test comes first because the link-local check reads the address as a
    // sockaddr_in6. An address such as fe80::1 does not count.
    return address->sa_family == AF_INET6 && !isIpv6LinkLocal(address);
}

bool SystemNetworkReachability::reachable() const {
    ifaddrs* interfaces = nullptr;
    if (::getifaddrs(&interfaces) != 0) {
        reportedFailure_("interfaces", std::string("network: cannot list the machine's interfaces (") +
                                           std::strerror(errno) + "); answering unreachable");
        return false;
    }
    bool found = false;
    // The loop stops at the first match through its condition rather than a return, so the list is
    // still freed below. An empty list answers false.
    for (const ifaddrs* entry = interfaces; entry != nullptr && !found; entry = entry->ifa_next) {
        found = carriesTraffic(entry->ifa_flags, entry->ifa_addr);
    }
    ::freeifaddrs(interfaces);
    return found;
}

std::shared_ptr<NetworkReachability> makeNetworkReachability(const AssetFiles& files) {
    // A missing file is a normal case and is passed over silently; one that exists but cannot be
    // read is logged.
    if (!files.exists(platformSettingsPath)) return systemAnswer();
    std::string text;
    if (auto problem = files.read(platformSettingsPath, text)) {
        return systemAnswerAfter(std::string(platformSettingsPath) + ": " + *problem);
    }
    Json root;
    if (auto problem = JsonFile::parse(platformSettingsPath, text, root)) return systemAnswerAfter(*problem);
    if (!root.is_object()) {
        return systemAnswerAfter(std::string(platformSettingsPath) + ": expected an object, got " +
                                 describeJsonType(root));
    }
    // Runs before the lookup, so a misspelt key is logged even when the setting itself is absent.
    reportUnknownKeys(root);
    const auto value = root.find(reachabilityKey);
    if (value == root.end()) return systemAnswer();
    // The type is tested first, which lets the get below rely on a string. The match is exact:
    // "Reachable" is reported and the system answer used.
    if (!value->is_string() || (*value != "system" && *value != "reachable" && *value != "unreachable")) {
        return systemAnswerAfter(std::string(platformSettingsPath) + ": reachability: expected " + choicesText +
                                 ", got " + describeValue(*value));
    }
    return fromChoice(value->get<std::string>());
}

}  // namespace engine
