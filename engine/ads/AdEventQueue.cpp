// AdEventQueue.cpp: keeping advert events in due order and handing them over one at a time.
#include "engine/ads/AdEventQueue.hpp"

#include <utility>

namespace engine {

void AdEventQueue::push(double dueSeconds, Owner owner, std::function<void()> deliver) {
    events_.emplace(Key{dueSeconds, nextSequence_++}, Event{owner, std::move(deliver)});
}

void AdEventQueue::cancel(Owner owner) {
    std::erase_if(events_, [owner](const auto& entry) { return entry.second.owner == owner; });
}

bool AdEventQueue::pendingFor(Owner owner) const {
    for (const auto& [key, event] : events_) {
        if (event.owner == owner) return true;
    }
    return false;
}

std::map<AdEventQueue::Key, AdEventQueue::Event>::iterator AdEventQueue::nextDue(double nowSeconds,
                                                                                std::uint64_t sequenceLimit) {
    for (auto it = events_.begin(); it != events_.end() && it->first.dueSeconds <= nowSeconds; ++it) {
        if (it->first.sequence < sequenceLimit) return it;
    }
    return events_.end();
}

void AdEventQueue::deliverDue(double nowSeconds) {
    if (delivering_) return;
    struct DeliveringFlag {
        bool& flag;
        explicit DeliveringFlag(bool& f) : flag(f) { flag = true; }
        ~DeliveringFlag() { flag = false; }
        DeliveringFlag(const DeliveringFlag&) = delete;
        DeliveringFlag& operator=(const DeliveringFlag&) = delete;
    } guard(delivering_);
    const std::uint64_t sequenceLimit = nextSequence_;
    // Taken out before it runs: its handler may cancel or queue others, which changes the map under us.
    for (auto it = nextDue(nowSeconds, sequenceLimit); it != events_.end(); it = nextDue(nowSeconds, sequenceLimit)) {
        std::function<void()> deliver = std::move(it->second.deliver);
        events_.erase(it);
        if (deliver) deliver();
    }
}

}  // namespace engine
