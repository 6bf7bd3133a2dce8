#include "platform/engine/Input.h"

#include "platform/engine/Engine.h"
#include "platform/engine/PointerScript.h"
#include "platform/log/Log.h"

namespace nk {
void Input::Push(PointerEvent event) {
    queued_.push_back(event);
}

void Input::SetScript(std::vector<ScriptedPointer> script) {
    script_ = std::move(script);
    scriptNext_ = 0;
}

void Input::FeedTap(const std::string& path) {
    std::optional<Vec2> at = tapLocator_ ? tapLocator_(path) : std::nullopt;
    if (!at) {
        Log::Warning("scripted tap: '" + path + "' is not on screen");
        return;
    }
    queued_.push_back({PointerPhase::Down, *at});
    queued_.push_back({PointerPhase::Up, *at});
}

void Input::Step(float) {
    const float now = Engine::Instance().clock().unscaledTime();
    while (scriptNext_ < script_.size() && script_[scriptNext_].time <= now) {
        const ScriptedPointer& next = script_[scriptNext_++];
        if (!next.command.empty()) {
            if (commandRunner_)
                commandRunner_(next.command);
            else
                Log::Warning("scripted command '" + next.command + "': nothing runs commands");
        } else if (!next.tapTarget.empty()) {
            FeedTap(next.tapTarget);
        } else {
            queued_.push_back(next.event);
        }
    }
    frameEvents_.swap(queued_);
    queued_.clear();
    for (const PointerEvent& e : frameEvents_) {
        position_ = e.position;
        if (e.phase == PointerPhase::Down) pressed_ = true;
        if (e.phase == PointerPhase::Up) pressed_ = false;
    }
}

}  // namespace nk
