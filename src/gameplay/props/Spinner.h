#pragma once
// Turns its object steadily about a local axis and can bob it up and down: coins, pickups,
// the portal's ring. Put it on the visual child, so whatever moves the pickup itself is
// not fought with.

#include "platform/math/Vec.h"
#include "platform/scene/Component.h"
#include "platform/templates/FieldListFwd.h"

namespace nk {}

namespace Core {

class Spinner final : public nk::Component {
public:
    nk::Vec3 axis{0, 1, 0};
    float speed = 180;    // degrees per second, on the scaled clock
    float bobHeight = 0;  // local units above and below where the object started
    float bobSpeed = 1;   // bobs per second

    static void Describe(nk::FieldList<Spinner>& fields);

    void OnCreate() override;
    void Update() override;

private:
    float baseHeight_ = 0;
    float phase_ = 0;
};

}  // namespace Core
