#include "platform/engine/Input.h"

#include "platform/engine/PointerScript.h"
#include "platform/time/Clock.h"

namespace nk {
namespace {
Input*& Installed() {
    static Input* input = nullptr;
    return input;
}
}  // namespace

void Input::Install(Input* input) {
    Installed() = input;
}

Input& Input::Current() {
    static Input fallback;
    Input* i = Installed();
    return i ? *i : fallback;
}

void Input::Push(PointerEvent event) {
    queued_.push_back(event);
}

void Input::SetScript(std::vector<ScriptedPointer> script) {
    script_ = std::move(script);
    scriptNext_ = 0;
}

void Input::Step(float) {
    float now = Time::unscaledTime();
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
