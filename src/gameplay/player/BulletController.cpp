/*
 * Moves a bullet forward every frame and sends it back to the pool on contact with a wall or the
 * player; other contacts are ignored. OnCreate records the object's name before anyone can rename
 * it, and Recycle restores that name on the way back.
 */
#include "gameplay/player/BulletController.h"

#include "assets/PoolManager.h"
#include "assets/ResManager.h"
#include "gameplay/player/PlayerController.h"
#include "platform/engine/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/LayerMask.h"
#include "platform/templates/ComponentRegistry.h"

namespace Core {

void BulletController::Describe(nk::FieldList<BulletController>& f) {
    f.Field("speed", &BulletController::speed).Field("damage", &BulletController::damage);
}

void BulletController::OnCreate() {
    poolName_ = PoolManager::PoolName(gameObject().name());
}

void BulletController::Update() {
    const float dt = nk::Engine::Instance().clock().deltaTime();
    // The step uses scaled time, so slow motion slows bullets too: at speed 6, a 0.02 s frame
    // covers 0.12 units.
    transform().Translate(transform().forward() * dt * speed);
}

void BulletController::Recycle() {
    transform().SetPosition(nk::Vec3::Zero());
    // The name has to be back before ReturnObject is handed the object.
    gameObject().SetName(poolName_);
    if (ResManager::Instance) ResManager::Instance->ReturnObject(&gameObject());
}

void BulletController::OnTriggerEnter(nk::Collider& other) {
    const int wallLayer = nk::LayerMask::NameToLayer("Wall");
    nk::GameObject& hit = other.gameObject();
    if (hit.layer() == wallLayer) {
        Recycle();
        return;  // back in the pool: it cannot hurt anybody on the same contact
    }
    if (!hit.CompareTag("Player")) return;
    if (PlayerController* player = hit.GetComponent<PlayerController>()) player->Hurt(damage);
    Recycle();
}

}  // namespace Core
