#include "autoplay/StickDriver.h"

#include <algorithm>

namespace Autoplay {

void StickDriver::Steer(nk::Vec2 direction) {
    const float length = direction.Length();
    if (length < 1e-3f) {
        if (phase_ != Phase::Up) sink_({nk::PointerPhase::Up, knob_});
        phase_ = Phase::Up;
        return;
    }
    const nk::Vec2 unit = direction / length;
    switch (phase_) {
        case Phase::Up:
            knob_ = kPressPoint;
            sink_({nk::PointerPhase::Down, knob_});
            phase_ = Phase::Pressed;
            return;
        case Phase::Pressed:
            // The drag begins here, and the joystick's base is set down where it does.
            base_ = knob_ = kPressPoint + unit * kBeginDrag;
            sink_({nk::PointerPhase::Move, knob_});
            phase_ = Phase::Dragging;
            return;
        case Phase::Dragging: {
            // A little inside the rim: the base stays put, and the stick reads the direction.
            const nk::Vec2 knob = base_ + unit * (reach_ * std::min(length, 0.98f));
            if ((knob - knob_).Length() < 0.5f) return;
            knob_ = knob;
            sink_({nk::PointerPhase::Move, knob_});
            return;
        }
    }
}

void StickDriver::Touch() {
    // Lifted once begun, so that the next touch presses afresh: a press that went to something
    // over the joystick (a screen fading out) began nothing.
    if (phase_ == Phase::Dragging)
        Release();
    else
        Steer({0, 1});
}

}  // namespace Autoplay
