// BoundEvent.hpp: a widget notice heard both by calls bound in scene files and by handlers subscribed in code.
#pragma once

#include <type_traits>
#include <vector>

#include "engine/scene/Event.hpp"
#include "engine/ui/BoundCall.hpp"

namespace engine {

/// `Args` is empty (a click) or one bool (a toggle) or one float (a slider). Raising calls the file's bound calls
/// in their order, then the code's subscribers.
template <class... Args>
class BoundEvent {
    static_assert(sizeof...(Args) <= 1, "a widget notice carries at most one value");

public:
    /// Bound in the scene file (the field named after the notice).
    std::vector<BoundCall> calls;

    template <class C>
    void subscribe(C* owner, void (C::*method)(Args...)) {
        listeners_.subscribe(owner, method);
    }
    template <class C>
    void unsubscribe(C* owner, void (C::*method)(Args...)) {
        listeners_.unsubscribe(owner, method);
    }
    SubscriptionId subscribe(std::function<void(Args...)> handler) { return listeners_.subscribe(std::move(handler)); }
    void unsubscribe(SubscriptionId id) { listeners_.unsubscribe(id); }
    /// Subscribers added in code (the file's calls are not counted).
    std::size_t subscriberCount() const { return listeners_.subscriberCount(); }

    void raise(Args... args) const {
        // A call may rebind the notice (or load a scene): work from a copy of the list.
        const std::vector<BoundCall> snapshot = calls;
        const OperationArgument value = noticeValue(args...);
        for (const BoundCall& call : snapshot) call.invoke(value);
        listeners_.raise(args...);
    }

    static constexpr OperationParameter noticeParameter() {
        if constexpr (sizeof...(Args) == 0) {
            return OperationParameter::None;
        } else if constexpr ((std::is_same_v<Args, bool> && ...)) {
            return OperationParameter::Bool;
        } else {
            static_assert((std::is_same_v<Args, float> && ...), "a notice carries a bool or a float");
            return OperationParameter::Float;
        }
    }

private:
    static OperationArgument noticeValue() { return std::monostate{}; }
    template <class A>
    static OperationArgument noticeValue(A value) {
        return OperationArgument(std::in_place_type<A>, value);
    }

    Event<Args...> listeners_;
};

template <class... Args>
struct FieldCodec<BoundEvent<Args...>> {
    static std::optional<std::string> read(const Json& v, BoundEvent<Args...>& out, LoadContext& context) {
        if (!v.is_array()) return "expected a list of bound calls, got " + describeJsonType(v);
        std::vector<BoundCall> calls(v.size());
        for (std::size_t i = 0; i < v.size(); ++i) {
            if (auto error = BoundCall::read(v[i], calls[i], BoundEvent<Args...>::noticeParameter(), context)) {
                return "[" + std::to_string(i) + "]: " + *error;
            }
        }
        // Targets resolve later into the elements: moving the list keeps its buffer, so they stay valid.
        out.calls = std::move(calls);
        return std::nullopt;
    }
    static Json write(const BoundEvent<Args...>& v) {
        Json array = Json::array();
        for (const BoundCall& call : v.calls) array.push_back(BoundCall::write(call));
        return array;
    }
};

}  // namespace engine
