// AdEventQueue.hpp: advert events waiting for their time, delivered between frames and taken back on destroy.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <type_traits>

namespace engine {

/// Calls a game handler through a copy, so that a handler that replaces or clears itself does not pull the
/// function out from under its own call.
template <class... Args>
void raiseAdEvent(const std::function<void(Args...)>& handler, const std::type_identity_t<Args>&... args) {
    const std::function<void(Args...)> copy = handler;
    if (copy) copy(args...);
}

/// Events are kept with the time they fall due and who they belong to. Delivery goes by due time, then by the
/// order of queuing. An event queued while others are being delivered waits for the next delivery even when it
/// is already due, so a handler never runs inside the call that caused it and a delivery always ends.
class AdEventQueue {
public:
    /// Names whose events they are, so that destroying an advert takes its events back.
    using Owner = std::uint64_t;

    Owner newOwner() { return ++lastOwner_; }
    void push(double dueSeconds, Owner owner, std::function<void()> deliver);
    /// Forgets every event of the owner that has not been delivered yet.
    void cancel(Owner owner);
    /// Delivers every event due by `nowSeconds` that was queued before this call. A call made from inside a
    /// delivery does nothing.
    void deliverDue(double nowSeconds);

    std::size_t size() const { return events_.size(); }
    bool pendingFor(Owner owner) const;

private:
    struct Key {
        double dueSeconds;
        std::uint64_t sequence;
        bool operator<(const Key& other) const {
            if (dueSeconds != other.dueSeconds) return dueSeconds < other.dueSeconds;
            return sequence < other.sequence;
        }
    };
    struct Event {
        Owner owner;
        std::function<void()> deliver;
    };

    /// The earliest event due by `nowSeconds` and queued before `sequenceLimit`; end() when there is none.
    std::map<Key, Event>::iterator nextDue(double nowSeconds, std::uint64_t sequenceLimit);

    std::map<Key, Event> events_;
    std::uint64_t nextSequence_ = 0;
    Owner lastOwner_ = 0;
    bool delivering_ = false;
};

}  // namespace engine
