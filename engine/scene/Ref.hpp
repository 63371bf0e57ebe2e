// Ref.hpp: a weak, generation-checked reference to a scene object or a component.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <type_traits>
#include <typeinfo>

#include "engine/core/Handle.hpp"

namespace engine {

[[noreturn]] void failEmptyReference(const char* typeName);

/// Reads as empty once its target is destroyed; copying and comparing never touch freed memory.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : id_(target ? static_cast<const Object*>(target)->handle() : HandleId{}) {}
    Ref(T& target) : id_(static_cast<const Object&>(target).handle()) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(other.get()) {}

    T* get() const { return static_cast<T*>(HandleTable::resolve(id_)); }
    explicit operator bool() const { return get() != nullptr; }
    T* operator->() const { return &**this; }
    T& operator*() const {
        T* target = get();
        if (!target) failEmptyReference(typeid(T).name());
        return *target;
    }
    void reset() { id_ = {}; }
    HandleId handle() const { return id_; }

    /// Two references are equal when they reach the same live object; two empty references are equal.
    template <class U>
    bool operator==(const Ref<U>& other) const {
        return static_cast<const Object*>(get()) == static_cast<const Object*>(other.get());
    }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    bool operator==(const T* other) const { return get() == other; }

private:
    HandleId id_;
};

/// The same target seen as a derived type, or empty when it is not one.
template <class U, class T>
Ref<U> refCast(const Ref<T>& ref) {
    return Ref<U>(dynamic_cast<U*>(ref.get()));
}

}  // namespace engine
