// IChildren.hpp: what a piece that can ride a moving platform keeps, and the hand-over a platform performs.
#pragma once

#include "engine/scene/GameObject.hpp"
#include "engine/scene/Ref.hpp"

namespace sixrealms {

/// Implemented (as a second base next to engine::Component) by every piece that can ride a toggle platform.
class IChildren {
public:
    virtual ~IChildren() = default;
    static constexpr const char* interfaceName = "IChildren";

    /// The piece's parent when its scene started; empty when it started as a root.
    engine::Ref<engine::GameObject> InitialParent;
    /// When true, the next notice that the piece left a platform is ignored once.
    bool IgnoreNextExit = false;

    /// A piece entered a platform's trigger: a piece coming straight from another platform must not be handed
    /// back to its ground when the first platform's exit arrives, which comes after this enter.
    static void enterPlatform(IChildren& rider, engine::GameObject& riderObject, engine::GameObject& platform);
    /// A piece left a platform's trigger: give it back its starting parent unless the exit is the one to skip or
    /// the piece is no longer in the scene.
    static void exitPlatform(IChildren& rider, engine::GameObject& riderObject);

    /// The rider that a collider belongs to: the IChildren component on the collider's object or, failing that,
    /// on its nearest ancestor. Both fields are empty when none rides there.
    struct Rider {
        IChildren* children = nullptr;
        engine::GameObject* object = nullptr;
        explicit operator bool() const { return children != nullptr; }
    };
    static Rider riderOf(engine::GameObject& touched);

    /// Name of a toggle platform's bridge object.
    static constexpr const char* platformObjectName = "Platform";
};

}  // namespace sixrealms
