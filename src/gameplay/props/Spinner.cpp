/*
 * Each frame turns the object by speed times the frame's time and, when bobHeight is not zero,
 * sets its local height from a sine wave.
 */
#include "gameplay/props/Spinner.h"

#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/scene/Transform.h"
#include "platform/templates/ComponentRegistry.h"

namespace Core {

void Spinner::Describe(nk::FieldList<Spinner>& f) {
    f.Field("axis", &Spinner::axis)
        .Field("speed", &Spinner::speed)
        .Field("bobHeight", &Spinner::bobHeight)
        .Field("bobSpeed", &Spinner::bobSpeed);
}

// The bob is measured from this height, not from the current one, so offsets never add up over
// frames.
void Spinner::OnCreate() {
    baseHeight_ = transform().localPosition().y;
}

void Spinner::Update() {
    const float dt = nk::Engine::Instance().clock().deltaTime();
    nk::Transform& t = transform();
    if (speed != 0 && axis.SqrLength() > 0)
        t.SetLocalRotation(t.localRotation() * nk::Quat::AngleAxis(speed * dt, axis));
    if (bobHeight != 0) {
        // Kept in one turn so a coin that waits for minutes still bobs smoothly.
        phase_ = std::fmod(phase_ + bobSpeed * dt, 1.f);
        nk::Vec3 p = t.localPosition();
        // With bobHeight 0.5, a phase of 0.25 gives sine 1 and 0.5 above the base; 0.75 gives 0.5
        // below.
        p.y = baseHeight_ + bobHeight * std::sin(phase_ * 2 * nk::kPi);
        t.SetLocalPosition(p);
    }
}

}  // namespace Core
