#pragma once
// A boss bullet: flies straight along its facing until it meets a wall (and goes back to
// the pool) or the player (whom it hurts). It has no lifetime of its own.

#include "platform/scene/Component.h"
#include "platform/templates/FieldListFwd.h"

namespace Core {

class BulletController final : public nk::Component {
public:
    float speed = 6;
    int damage = 1;

    static void Describe(nk::FieldList<BulletController>& f);

    void Update() override;
    void OnTriggerEnter(nk::Collider& other) override;

private:
    void Recycle();
};

}  // namespace Core
