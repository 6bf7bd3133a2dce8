#pragma once
// The game's one event bus. Dispatch is synchronous on the main thread; a payload is a
// std::any (empty for events without one) whose type each EventType fixes.

#include <any>

#include "core/EventBus.h"
#include "core/EventType.h"
#include "core/Listener.h"

namespace Core {

class EventManager {
public:
    static EventManager& Instance();
    static void ResetForTests();

    void AddListener(EventType type, Listener listener);
    void RemoveListener(EventType type, const Listener& listener);
    void Dispatch(EventType type, const std::any& payload = {});

    // When on, every dispatch writes the information line "event <Name>" first.
    void SetTrace(bool on) { trace_ = on; }
    bool trace() const { return trace_; }

private:
    EventBus eventbus_;
    bool trace_ = false;
};

}  // namespace Core
