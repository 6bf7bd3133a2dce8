/*
 * Adds up the ways of the held keys, reduces the sum to a direction, and compares the held state
 * with the last frame's to mark where steering starts and ends.
 */
#include "ui/panels/KeyboardStick.h"

#include "platform/engine/Input.h"

namespace Core {
namespace {

struct SteeringKey {
    nk::Key key;
    nk::Vec3 way;
};
constexpr SteeringKey kSteeringKeys[] = {{nk::Key::Up, {0, 1, 0}},    {nk::Key::W, {0, 1, 0}},
                                         {nk::Key::Down, {0, -1, 0}}, {nk::Key::S, {0, -1, 0}},
                                         {nk::Key::Left, {-1, 0, 0}}, {nk::Key::A, {-1, 0, 0}},
                                         {nk::Key::Right, {1, 0, 0}}, {nk::Key::D, {1, 0, 0}}};

float Sign(float v) {
    return v > 0 ? 1.f : (v < 0 ? -1.f : 0.f);
}

}  // namespace

void KeyboardStick::Update(const nk::Input& input) {
    const bool wasSteering = steering_;
    nk::Vec3 sum;
    bool held = false, pressed = false;
    for (const SteeringKey& k : kSteeringKeys) {
        if (input.keyHeld(k.key)) {
            held = true;
            sum += k.way;
        }
        pressed = pressed || input.keyPressed(k.key);
    }
    // Up and W together are one way, not a faster one.
    direction_ = nk::Vec3{Sign(sum.x), Sign(sum.y), 0}.Normalized();
    // Up, W and D sum to (1, 2, 0); the signs make that (1, 1, 0), normalized to about (0.71,
    // 0.71, 0).
    steering_ = held;
    began_ = !wasSteering && (held || pressed);
    // Reads the began_ just set: a tap within one frame has pressed but not held, so both flags
    // come out true.
    ended_ = !held && (wasSteering || began_);
}

}  // namespace Core
