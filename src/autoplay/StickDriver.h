#pragma once
// Turns the direction the bot wants to walk into the pointer events a thumb on the floating
// joystick makes: a press on the free part of the screen, a move past the drag threshold that
// sets the joystick's base down, then moves of the knob round that base; a release to stop.
// One event a frame at most, as a finger moves.

#include <functional>

#include "platform/engine/Input.h"
#include "platform/math/Vec.h"

namespace Autoplay {

class StickDriver {
public:
    using Sink = std::function<void(const nk::PointerEvent&)>;
    // Where the thumb presses: low on the screen, clear of the HUD's buttons.
    static constexpr nk::Vec2 kPressPoint{375, 300};
    // Far enough past the press for any drag threshold (the UI's is 10).
    static constexpr float kBeginDrag = 16;

    explicit StickDriver(Sink sink) : sink_(std::move(sink)) {}

    // The knob's reach round the base, in canvas units (the joystick's `maxDistance`).
    void SetReach(float reach) { reach_ = reach; }
    // Steers towards `direction` on the stick (x right, y up the screen, length up to 1), or
    // lets go for a zero direction.
    void Steer(nk::Vec2 direction);
    void Release() { Steer({}); }
    // Presses, begins a drag with the knob left on its base (the stick reads no direction) and
    // lifts again, a step a call.
    void Touch();
    bool pressed() const { return phase_ != Phase::Up; }

private:
    enum class Phase { Up, Pressed, Dragging };
    Sink sink_;
    float reach_ = 90;
    Phase phase_ = Phase::Up;
    nk::Vec2 base_;
    nk::Vec2 knob_;
};

}  // namespace Autoplay
