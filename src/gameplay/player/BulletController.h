#pragma once
// A boss bullet: flies straight along its facing until it meets a wall (and goes back to
// the pool) or the player (whom it hurts). It has no lifetime of its own.
//
// Whoever fires a bullet may rename it ("bullet_0"); it goes back to the pool under the
// name it was made with, or the next volley could not find it and would make new ones.

#include <string>

#include "platform/scene/Component.h"
#include "platform/templates/FieldListFwd.h"

namespace Core {

class BulletController final : public nk::Component {
public:
    float speed = 6;
    int damage = 1;

    static void Describe(nk::FieldList<BulletController>& f);

    void OnCreate() override;
    void Update() override;
    void OnTriggerEnter(nk::Collider& other) override;

private:
    void Recycle();

    std::string poolName_;
};

}  // namespace Core
