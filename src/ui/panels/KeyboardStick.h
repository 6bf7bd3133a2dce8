#pragma once
// The keyboard's joystick for desktop play: the held arrow keys and WASD as a move
// direction on the screen plane, the way the HUD's drag gives it (x right, y up, z 0, length
// 0..1, a diagonal as long as a straight line). The HUD reads it once a frame and treats the
// start and end of steering like the begin and end of a drag.

#include "platform/math/Vec.h"

namespace nk {
class Input;
}

namespace Core {

class KeyboardStick {
public:
    // Reads this frame's keys; call once a frame.
    void Update(const nk::Input& input);

    // The direction of the held keys; opposite keys cancel.
    nk::Vec3 direction() const { return direction_; }
    // A steering key is down.
    bool steering() const { return steering_; }
    // Steering started this frame (a key went down while none was held): a drag begins.
    bool began() const { return began_; }
    // Steering stopped this frame (the last key came up, or a press lasted less than a
    // frame): a drag ends, the move direction goes to zero.
    bool ended() const { return ended_; }

private:
    nk::Vec3 direction_;
    bool steering_ = false;
    bool began_ = false;
    bool ended_ = false;
};

}  // namespace Core
