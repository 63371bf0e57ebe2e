// InterfaceRef.hpp: a weak reference to "a component implementing I", resolved once, empty once its object dies.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "engine/scene/Component.hpp"
#include "engine/scene/FieldCodec.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/Ref.hpp"

namespace engine {

/// An interface is a second base of some component classes. The reference finds the interface once, when it is
/// set, and afterwards only checks that the component still lives; it never casts again. An interface used as
/// a designer field may name itself in load errors with `static constexpr const char* interfaceName`.
template <class I>
class InterfaceRef {
public:
    InterfaceRef() = default;
    InterfaceRef(std::nullptr_t) {}
    /// A component whose class implements I: no cast needed.
    template <class C>
        requires(std::is_base_of_v<Component, C> && std::is_base_of_v<I, C>)
    InterfaceRef(C* component) : component_(component), target_(component) {}
    /// Any component: empty when its class does not implement I.
    static InterfaceRef fromComponent(Component* component) {
        InterfaceRef ref;
        if (I* target = dynamic_cast<I*>(component)) {
            ref.component_ = component;
            ref.target_ = target;
        }
        return ref;
    }
    /// The first component of the object that implements I, or empty.
    static InterfaceRef on(const GameObject& object) {
        for (Component* component : object.getComponents<Component>()) {
            if (InterfaceRef ref = fromComponent(component)) return ref;
        }
        return {};
    }

    /// The interface, or nullptr once the component (or its object) is destroyed.
    I* get() const { return component_.get() ? target_ : nullptr; }
    /// The component behind the interface, or nullptr.
    Component* component() const { return component_.get(); }
    explicit operator bool() const { return get() != nullptr; }
    I* operator->() const { return &**this; }
    I& operator*() const {
        I* target = get();
        if (!target) failEmptyReference(typeid(I).name());
        return *target;
    }
    void reset() {
        component_.reset();
        target_ = nullptr;
    }

    /// Equal when both reach the same live component; two empty references are equal.
    bool operator==(const InterfaceRef& other) const { return component() == other.component(); }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }

    /// How load errors name the interface.
    static std::string label() {
        if constexpr (requires { I::interfaceName; }) {
            return I::interfaceName;
        } else {
            return typeid(I).name();
        }
    }

private:
    Ref<Component> component_;
    I* target_ = nullptr;
};

/// In a file a typed reference is written like a component reference: "@Path/To/Object", or null. The object
/// must carry a component that implements the interface; the first such component is taken.
template <class I>
struct FieldCodec<InterfaceRef<I>> {
    static std::optional<std::string> read(const Json& v, InterfaceRef<I>& out, LoadContext& context) {
        const auto assign = [](InterfaceRef<I>& target, GameObject& object) -> std::optional<std::string> {
            target = InterfaceRef<I>::on(object);
            if (!target) return "the object has no component that is an " + InterfaceRef<I>::label();
            return std::nullopt;
        };
        return readReference(v, out, context, assign);
    }
    static Json write(const InterfaceRef<I>& v) {
        Component* component = v.component();
        if (!component) return nullptr;
        return referencePath(objectOf(component));
    }
};

}  // namespace engine
