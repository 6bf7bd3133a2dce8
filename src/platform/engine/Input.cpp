#include "platform/engine/Input.h"

#include "platform/engine/Engine.h"
#include "platform/engine/PointerScript.h"

namespace nk {
void Input::Push(PointerEvent event) {
    queued_.push_back(event);
}

void Input::SetScript(std::vector<ScriptedPointer> script) {
    script_ = std::move(script);
    scriptNext_ = 0;
}

void Input::Step(float) {
    const float now = Engine::Instance().clock().unscaledTime();
    while (scriptNext_ < script_.size() && script_[scriptNext_].time <= now)
        queued_.push_back(script_[scriptNext_++].event);
    frameEvents_.swap(queued_);
    queued_.clear();
    for (const PointerEvent& e : frameEvents_) {
        position_ = e.position;
        if (e.phase == PointerPhase::Down) pressed_ = true;
        if (e.phase == PointerPhase::Up) pressed_ = false;
    }
}

}  // namespace nk
