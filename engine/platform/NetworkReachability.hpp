// NetworkReachability.hpp: whether the machine can reach a network now, asked by the game before loading adverts.
#pragma once

#include <memory>
#include <optional>

#include "engine/core/ErrorOnce.hpp"

struct sockaddr;

namespace engine {

class AssetFiles;

class NetworkReachability {
public:
    virtual ~NetworkReachability() = default;
    virtual bool reachable() const = 0;
};

/// Asks the machine: reachable while any interface other than loopback is up with an address.
class SystemNetworkReachability final : public NetworkReachability {
public:
    bool reachable() const override;

    /// Whether one interface entry (its flags and address, as the system lists them) can carry traffic off the
    /// machine: up, running, not loopback, with an IPv4 or IPv6 address other than an IPv6 link-local one, which
    /// every interface gives itself without any network behind it.
    static bool carriesTraffic(unsigned int flags, const sockaddr* address);

private:
    mutable ErrorOnce reportedFailure_;
};

/// A fixed answer, for tests and for the "reachability" setting; can be switched while the game runs.
class FixedNetworkReachability final : public NetworkReachability {
public:
    explicit FixedNetworkReachability(bool reachable) : reachable_(reachable) {}
    bool reachable() const override { return reachable_; }
    void setReachable(bool reachable) { reachable_ = reachable; }

private:
    bool reachable_;
};

/// The run's reachability from the settings file "settings/platform.json" ("reachability": "system", "reachable"
/// or "unreachable"); the machine's own answer when the file or the setting is absent. A malformed file is
/// logged with its place and the machine's answer used.
std::shared_ptr<NetworkReachability> makeNetworkReachability(const AssetFiles& files);

/// Where the platform settings live among the assets.
inline constexpr const char* platformSettingsPath = "settings/platform.json";

}  // namespace engine
