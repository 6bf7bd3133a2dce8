#include "platform/engine/Input.h"

namespace nk {
namespace {
Input*& Installed() {
    static Input* input = nullptr;
    return input;
}
}  // namespace

Input::Input() { Installed() = this; }
Input::~Input() {
    if (Installed() == this) Installed() = nullptr;
}

Input& Input::Current() {
    static Input fallback;
    Input* i = Installed();
    return i ? *i : fallback;
}

void Input::Push(PointerEvent event) { queued_.push_back(event); }

void Input::Step(float) {
    frameEvents_.swap(queued_);
    queued_.clear();
    for (const PointerEvent& e : frameEvents_) {
        position_ = e.position;
        if (e.phase == PointerPhase::Down) pressed_ = true;
        if (e.phase == PointerPhase::Up) pressed_ = false;
    }
}

}  // namespace nk
