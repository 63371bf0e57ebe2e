// Handle.hpp: generation-checked handles, so a reference to a destroyed object reads as empty everywhere.
#pragma once

#include <cstdint>

namespace engine {

class Object;

/// Names a slot of the handle table and the generation that was live when the handle was taken.
struct HandleId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;

    constexpr bool operator==(const HandleId&) const = default;
    constexpr std::uint64_t packed() const { return (std::uint64_t{index} << 32) | generation; }
    static constexpr HandleId unpack(std::uint64_t value) {
        return {static_cast<std::uint32_t>(value >> 32), static_cast<std::uint32_t>(value)};
    }
};

/// Every engine object owns one slot for its lifetime; the slot's generation changes when it dies.
class HandleTable {
public:
    static HandleId acquire(Object* object);
    static void release(HandleId id);
    /// The live object of the handle, or nullptr when it was destroyed (or never existed).
    static Object* resolve(HandleId id);
};

/// Base of scene objects and components: the owner of a handle slot.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    HandleId handle() const { return handle_; }

private:
    HandleId handle_;
};

}  // namespace engine
