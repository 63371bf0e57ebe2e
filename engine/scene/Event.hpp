// Event.hpp: multicast events raised synchronously, in subscription order, over a snapshot of the list.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <typeindex>
#include <vector>

#include "engine/core/Handle.hpp"

namespace engine {

/// A subscription made with a plain function; keep the id to unsubscribe it.
using SubscriptionId = std::uint64_t;

/// Handlers subscribed with an owner (an engine object and one of its member functions) are removable by that
/// identity, and are skipped once the owner is destroyed, so no handler ever runs on a dead object.
/// Subscribing twice calls the handler twice; unsubscribing removes the latest matching subscription.
template <class... Args>
class Event {
public:
    template <class C>
    void subscribe(C* owner, void (C::*method)(Args...)) {
        Subscription s;
        s.identity = Identity::of(owner, method);
        s.owner = ownerHandle(owner);
        s.handler = [owner, method](Args... args) { (owner->*method)(args...); };
        s.id = ++lastId_;
        subscriptions_.push_back(std::move(s));
    }

    template <class C>
    void unsubscribe(C* owner, void (C::*method)(Args...)) {
        const Identity wanted = Identity::of(owner, method);
        for (auto it = subscriptions_.rbegin(); it != subscriptions_.rend(); ++it) {
            if (it->identity == wanted) {
                subscriptions_.erase(std::next(it).base());
                return;
            }
        }
    }

    SubscriptionId subscribe(std::function<void(Args...)> handler) {
        Subscription s;
        s.handler = std::move(handler);
        s.id = ++lastId_;
        subscriptions_.push_back(std::move(s));
        return s.id;
    }

    void unsubscribe(SubscriptionId id) {
        std::erase_if(subscriptions_, [id](const Subscription& s) { return s.id == id; });
    }

    /// Calls every handler subscribed when the raise began, even if one unsubscribes another meanwhile.
    void raise(Args... args) const {
        if (subscriptions_.empty()) return;
        const std::vector<Subscription> snapshot = subscriptions_;
        for (const Subscription& s : snapshot) {
            if (s.owner.index != 0 && HandleTable::resolve(s.owner) == nullptr) continue;
            s.handler(args...);
        }
    }

    std::size_t subscriberCount() const { return subscriptions_.size(); }
    bool empty() const { return subscriptions_.empty(); }
    void clear() { subscriptions_.clear(); }

private:
    struct Identity {
        const void* owner = nullptr;
        const std::type_info* type = nullptr;
        std::array<unsigned char, 32> method{};

        template <class C>
        static Identity of(C* owner, void (C::*method)(Args...)) {
            static_assert(sizeof(method) <= sizeof(Identity::method), "member pointer too large");
            Identity identity;
            identity.owner = owner;
            identity.type = &typeid(C);
            std::memcpy(identity.method.data(), &method, sizeof(method));
            return identity;
        }
        bool operator==(const Identity& o) const {
            return owner != nullptr && owner == o.owner && *type == *o.type && method == o.method;
        }
    };

    struct Subscription {
        Identity identity;
        HandleId owner;
        std::function<void(Args...)> handler;
        SubscriptionId id = 0;
    };

    template <class C>
    static HandleId ownerHandle(C* owner) {
        if constexpr (std::is_base_of_v<Object, C>) {
            return static_cast<const Object*>(owner)->handle();
        } else {
            return {};
        }
    }

    std::vector<Subscription> subscriptions_;
    SubscriptionId lastId_ = 0;
};

}  // namespace engine
