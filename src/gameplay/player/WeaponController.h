#pragma once
// The trigger volume on the player's weapon: an enemy that stays inside it starts a knife
// attack, at most once every `interval` seconds, sooner than the player's own reach check.

#include "platform/scene/Component.h"
#include "platform/templates/FieldListFwd.h"

namespace Core {

class PlayerController;

class WeaponController final : public nk::Component {
public:
    int interval = 0;  // whole seconds between attacks this trigger starts
    float timer = 0;
    nk::Ref<PlayerController> playerController;

    static void Describe(nk::FieldList<WeaponController>& f);

    void OnCreate() override;
    void Update() override;
    void OnTriggerStay(nk::Collider& other) override;
};

}  // namespace Core
