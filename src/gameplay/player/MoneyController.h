#pragma once
// A money pickup dropped by a dead enemy: once the player touches it, it flies to a point
// above the player and pays its value into the level's money when it gets there.

#include "platform/math/Vec.h"
#include "platform/scene/Component.h"
#include "platform/templates/FieldListFwd.h"

namespace Core {

class MoneyController final : public nk::Component {
public:
    static constexpr float kCollectDistance = 0.2f;
    static inline const char* const kCoinSound = "coin";

    int money = 10;
    float speed = 5;
    nk::Ref<nk::GameObject> aim;  // the player, once touched
    nk::Vec3 aimOffset{0, 1, 0};
    nk::Ref<nk::Collider> collider;

    static void Describe(nk::FieldList<MoneyController>& f);

    // Off while the pickup scatters from the body, so it cannot be taken in the air.
    void SetColliderEnable(bool b);

    void OnCreate() override;
    void OnDisable() override;
    void Update() override;
    void OnTriggerEnter(nk::Collider& other) override;
};

}  // namespace Core
