// ITogglePlatform.hpp: a sliding bridge as the pieces that keep clear of it see it.
#pragma once

namespace sixrealms {

/// Implemented (as a second base next to engine::Component) by the toggle platform. Following enemies collect
/// every one under "Items" and read the position of its object: an enemy heading sideways never turns up into
/// the row of a platform.
class ITogglePlatform {
public:
    virtual ~ITogglePlatform() = default;
    static constexpr const char* interfaceName = "ITogglePlatform";
};

}  // namespace sixrealms
