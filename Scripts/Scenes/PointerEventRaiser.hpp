// PointerEventRaiser.hpp: lets an interface element pass its pointer events on to the swipe pad.
#pragma once

#include <string_view>

#include "engine/core/ErrorOnce.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Ref.hpp"
#include "engine/scene/Registry.hpp"

namespace sixrealms {

/// A swipe may begin on a button or a label that lies over the pad: the element forwards what it gets.
class PointerEventRaiser : public engine::Component {
public:
    static constexpr std::string_view padObjectName = "Gamepad";

    /// The pad object, shared by every raiser. It outlives scenes; a raiser made after the pad of an earlier
    /// scene is gone looks it up again, by name.
    static inline engine::Ref<engine::GameObject> target;

    void awake() override;
    void onPointerDown(const engine::PointerEventData& event) override;
    void onPointerUp(const engine::PointerEventData& event) override;
    void onPointerMove(const engine::PointerEventData& event) override;

private:
    void forward(const engine::PointerEventData& event);
    void reportMissingPad();

    engine::ErrorOnce reported_;
};

}  // namespace sixrealms
