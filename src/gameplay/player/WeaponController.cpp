/*
 * Turns contact between the weapon's trigger and an enemy into a call to the player's Attack.
 * Update runs the timer down and OnTriggerStay restarts it, so contacts in between are dropped.
 */
#include "gameplay/player/WeaponController.h"

#include "gameplay/player/PlayerController.h"
#include "platform/engine/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/templates/ComponentRegistry.h"

namespace Core {

void WeaponController::Describe(nk::FieldList<WeaponController>& f) {
    f.Field("interval", &WeaponController::interval);
}

void WeaponController::OnCreate() {
    timer = 0;
    // Only the direct parent is searched. If it has no PlayerController, contacts restart the
    // timer and nothing else.
    nk::Transform* parent = transform().parent();
    if (parent)
        playerController =
            nk::Ref<PlayerController>(parent->gameObject().GetComponent<PlayerController>());
}

void WeaponController::Update() {
    if (timer > 0) timer -= nk::Engine::Instance().clock().deltaTime();
}

void WeaponController::OnTriggerStay(nk::Collider& other) {
    if (!other.gameObject().CompareTag("Enemy") || timer > 0) return;
    timer = static_cast<float>(interval);
    if (playerController) playerController->Attack(&other.gameObject());
}

}  // namespace Core
