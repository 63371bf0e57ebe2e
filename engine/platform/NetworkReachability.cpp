// NetworkReachability.cpp: placeholder until the machine is asked.
#include "engine/platform/NetworkReachability.hpp"

namespace engine {

bool SystemNetworkReachability::reachable() const { return true; }

std::shared_ptr<NetworkReachability> makeNetworkReachability(const AssetFiles&) {
    return std::make_shared<SystemNetworkReachability>();
}

}  // namespace engine
