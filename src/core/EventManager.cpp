/*
 * Gives the game one shared bus and passes calls straight to it, writing a trace line before a
 * dispatch when tracing is on.
 */
#include "core/EventManager.h"

#include <string>

#include "platform/log/Log.h"

namespace Core {

EventManager& EventManager::Instance() {
    static EventManager manager;
    return manager;
}

void EventManager::ResetForTests() {
    // Assigning a fresh manager drops the listeners and turns tracing off, while references to the
    // instance stay valid.
    Instance() = EventManager();
}

void EventManager::AddListener(EventType type, Listener listener) {
    eventbus_.AddListener(type, std::move(listener));
}

void EventManager::RemoveListener(EventType type, const Listener& listener) {
    eventbus_.RemoveListener(type, listener);
}

void EventManager::Dispatch(EventType type, const std::any& payload) {
    if (trace_) {
        std::string line = std::string("event ") + EventTypeName(type);
        // A value past the last name, such as 25, prints as "event Unknown(25)"; the unsigned
        // casts send negative values here too.
        if (static_cast<unsigned>(type) > static_cast<unsigned>(EventType::CameraBlood))
            line += "(" + std::to_string(static_cast<int>(type)) + ")";
        nk::Log::Info(line);
    }
    eventbus_.Dispatch(type, payload);
}

}  // namespace Core
