/*
 * Keeps a listener list per event type and calls its entries in order of registration. The lists
 * are copied on write: Dispatch holds a shared pointer to the current one, and a change made
 * meanwhile goes through Writable to a fresh copy.
 */
#include "core/EventBus.h"

#include <algorithm>

namespace Core {

std::vector<Listener>& EventBus::GameEvent::Writable() {
    // A count above one means a dispatch may still be walking this list, and changing it in place
    // would invalidate its iterators.
    if (listeners_.use_count() > 1)
        listeners_ = std::make_shared<std::vector<Listener>>(*listeners_);
    return *listeners_;
}

void EventBus::GameEvent::Add(Listener listener) {
    Writable().push_back(std::move(listener));
}

void EventBus::GameEvent::Remove(const Listener& listener) {
    // Searching first avoids a needless copy when the listener is absent.
    if (std::find(listeners_->begin(), listeners_->end(), listener) == listeners_->end()) return;
    std::erase(Writable(), listener);
}

void EventBus::AddListener(EventType type, Listener listener) {
    // Equal listeners are not merged: one added twice runs twice per dispatch.
    eventsDict_[type].Add(std::move(listener));
}

void EventBus::RemoveListener(EventType type, const Listener& listener) {
    auto it = eventsDict_.find(type);
    if (it != eventsDict_.end()) it->second.Remove(listener);
}

void EventBus::Dispatch(EventType type, const std::any& payload) {
    auto it = eventsDict_.find(type);
    if (it == eventsDict_.end()) return;
    // Holding the snapshot keeps it whole even if a listener changes this type's list.
    std::shared_ptr<const std::vector<Listener>> listeners = it->second.Snapshot();
    for (const Listener& listener : *listeners) listener(payload);
}

size_t EventBus::ListenerCount(EventType type) const {
    auto it = eventsDict_.find(type);
    return it == eventsDict_.end() ? 0 : it->second.size();
}

}  // namespace Core
