/*
 * Moves a touched pickup towards the player and pays it out on arrival. The trigger sets aim, and
 * Update does nothing until then; collecting clears aim and returns the object to the pool.
 */
#include "gameplay/player/MoneyController.h"

#include "assets/ResManager.h"
#include "audio/AudioManager.h"
#include "core/Modules.h"
#include "gameplay/level/LevelModule.h"
#include "platform/engine/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/templates/ComponentRegistry.h"

namespace Core {

void MoneyController::Describe(nk::FieldList<MoneyController>& f) {
    f.Field("money", &MoneyController::money).Field("speed", &MoneyController::speed);
}

void MoneyController::OnCreate() {
    aimOffset = {0, 1, 0};
    collider = nk::Ref<nk::Collider>(GetComponent<nk::Collider>());
}

void MoneyController::OnDisable() {
    // Taken from the pool again, it waits for a new touch.
    aim = {};
}

void MoneyController::SetColliderEnable(bool b) {
    if (collider) collider->SetEnabled(b);
}

void MoneyController::OnTriggerEnter(nk::Collider& other) {
    if (other.gameObject().CompareTag("Player")) aim = nk::Ref<nk::GameObject>(&other.gameObject());
}

void MoneyController::Update() {
    if (!aim) return;
    // The distance is taken before this frame's step. From 0.25 away a step of 0.1 leads to 0.15,
    // yet the payout waits for the next frame, when the measured distance is below 0.2.
    const nk::Vec3 d = aim->transform().position() + aimOffset - transform().position();
    const float dt = nk::Engine::Instance().clock().deltaTime();
    transform().Translate(d.Normalized() * dt * speed);
    if (d.Length() >= kCollectDistance) return;
    if (LevelModule* level = Modules::Instance().LevelModule) level->AddMoney(money);
    if (AudioManager::Instance) AudioManager::Instance->PlayAudio(kCoinSound);
    // Cleared before the object is returned, so a further Update cannot pay the same pickup twice.
    aim = {};
    if (ResManager::Instance) ResManager::Instance->ReturnObject(&gameObject());
}

}  // namespace Core
