#pragma once
// Listener lists per event type. A dispatch walks the list as it was when the dispatch
// began: listeners added or removed meanwhile count from the next dispatch on.

#include <any>
#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

#include "core/EventType.h"
#include "core/Listener.h"

namespace Core {

class EventBus {
public:
    void AddListener(EventType type, Listener listener);
    // Takes away every registration equal to `listener`.
    void RemoveListener(EventType type, const Listener& listener);
    void Dispatch(EventType type, const std::any& payload);

    // How many types have a list (a list appears with the first listener and stays).
    size_t listCount() const { return eventsDict_.size(); }
    size_t ListenerCount(EventType type) const;

private:
    // The listener list of one type. It is shared with the dispatches walking it, and
    // copied only when changed while one of them still holds it, so a dispatch costs
    // no allocation.
    class GameEvent {
    public:
        void Add(Listener listener);
        void Remove(const Listener& listener);
        std::shared_ptr<const std::vector<Listener>> Snapshot() const { return listeners_; }
        size_t size() const { return listeners_->size(); }

    private:
        std::vector<Listener>& Writable();
        std::shared_ptr<std::vector<Listener>> listeners_ =
            std::make_shared<std::vector<Listener>>();
    };

    std::unordered_map<EventType, GameEvent> eventsDict_;
};

}  // namespace Core
