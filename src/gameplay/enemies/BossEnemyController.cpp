/*
 * Gives the boss its senses, its route and its weapon, which the animator's states call on.
 * Creation records where the boss stands and faces, and Init later puts it at the start of its
 * route. Update redraws the cone each frame, while CheckAttack tests sight with the same angle and
 * distance and picks the cone's colour. FireVolley requests bullets that arrive later through
 * callbacks, so these must cope with a boss that is gone by then.
 */
#include "gameplay/enemies/BossEnemyController.h"

#include <string>

#include "assets/ResManager.h"
#include "audio/AudioManager.h"
#include "config/Global.h"
#include "core/Modules.h"
#include "gameplay/level/LevelModule.h"
#include "gameplay/level/MapController.h"
#include "gameplay/level/RoleModule.h"
#include "gameplay/player/PlayerController.h"
#include "platform/animation/Animator.h"
#include "platform/templates/ComponentRegistry.h"

namespace Core {

namespace {
float ViewHeight() {
    return Global::Instance ? Global::Instance->view_mesh_height : 0.f;
}
}  // namespace

void BossEnemyController::Describe(nk::FieldList<BossEnemyController>& f) {
    DescribeEnemy(f);
    f.Field("points", &BossEnemyController::points)
        .Field("viewMaterial", &BossEnemyController::viewMaterial)
        .Field("lookAngle", &BossEnemyController::lookAngle)
        .Field("normalViewColor", &BossEnemyController::normalViewColor)
        .Field("attackViewColor", &BossEnemyController::attackViewColor)
        .Field("dangerViewColor", &BossEnemyController::dangerViewColor)
        .Field("dangerDistance", &BossEnemyController::dangerDistance)
        .Field("attackInterval", &BossEnemyController::attackInterval)
        .Field("viewAngle", &BossEnemyController::viewAngle)
        .Field("viewDistance", &BossEnemyController::viewDistance);
}

void BossEnemyController::OnCreate() {
    EnemyBase::OnCreate();
    // Taken before Init moves the boss: this position stands in for an empty route or a lost
    // point.
    originPoint = transform().position();
    originDir = transform().forward();
    view.Build(gameObject(), viewMaterial, normalViewColor, viewDistance, ViewHeight());
}

void BossEnemyController::Init(bool isRestart) {
    EnemyBase::Init(isRestart);
    // Init places the boss on point 0, so the first walk heads for point 1.
    pointIndex = 1;
    const nk::GameObject* first = points.empty() ? nullptr : points.front().get();
    transform().SetPosition(first ? first->transform().position() : originPoint);
    SetViewQuadActive(true);
    // Only a restart has a facing and an animation to undo.
    if (isRestart) {
        transform().SetForward(originDir);
        if (animator) animator->Play("Idle");
    }
}

void BossEnemyController::Update() {
    EnemyBase::Update();
    static const std::vector<nk::Vec3> kNoWalls;
    // With no level or map, the cone is still refreshed, against an empty wall list.
    const LevelModule* level = Modules::Instance().LevelModule;
    const MapController* map = level ? level->GetCurMapController() : nullptr;
    view.Refresh(map ? map->GetWallPointList() : kNoWalls, transform(), ViewHeight(), viewAngle,
                 viewDistance);
}

// Each call moves the route on, so call it once per walk. With three points the calls after Init
// give points 1, 2, 2 and so on; with a single point they give that one. A lost point still uses
// up its turn.
nk::Vec3 BossEnemyController::GetNextPoint() {
    if (points.empty()) return originPoint;
    const int count = static_cast<int>(points.size());
    const nk::GameObject* point = nullptr;
    if (pointIndex < count) {
        point = points[pointIndex].get();
        pointIndex += 1;
    } else {
        point = points.back().get();
    }
    // A point the map lost leaves the boss where it was sent from.
    return point ? point->transform().position() : originPoint;
}

bool BossEnemyController::SeesPlayer() const {
    const RoleModule* role = Modules::Instance().RoleModule;
    const PlayerController* player = role ? role->GetPlayerController() : nullptr;
    // A dead player counts as unseen, which also ends a running attack.
    if (!player || player->IsDeath()) return false;
    return IndicatorUtil::Sees(transform(), player->transform().position(), viewAngle,
                               viewDistance);
}

bool BossEnemyController::CheckAttack() {
    if (SeesPlayer()) {
        view.SetColor(attackViewColor);
        return true;
    }
    RoleModule* role = Modules::Instance().RoleModule;
    const PlayerController* player = role ? role->GetPlayerController() : nullptr;
    // Nearness 0 keeps the normal colour, and a dead or absent player gives no warning tint.
    const float nearness =
        player && !player->IsDeath()
            ? IndicatorUtil::Nearness(transform(), player->transform().position(), viewAngle,
                                      viewDistance, dangerDistance)
            : 0;
    view.SetColor(nk::Color::Lerp(normalViewColor, dangerViewColor, nearness));
    return false;
}

void BossEnemyController::FireVolley() {
    if (AudioManager::Instance) AudioManager::Instance->PlayAudio(kVolleySound);
    // The sound has already played by now, with or without bullets to follow.
    if (!ResManager::Instance) return;
    // The angle steps on as bullets arrive, so the fan follows their arrival order.
    auto angle = std::make_shared<float>(kVolleyFirstAngle);
    for (int i = 0; i < kVolleyBullets; ++i) {
        // The callbacks share one angle through the shared_ptr, as it must outlive this call. The
        // first to arrive takes -20, the next 0 and the last 20, whichever request each came from.
        ResManager::Instance->InstantiateTemplateAsync(
            kBulletTemplate,
            [boss = nk::Ref<BossEnemyController>(this), angle, i](nk::GameObject* bullet) {
                if (!bullet) return;
                // The boss can be destroyed while a bullet loads; the bullet then goes back to
                // ResManager instead of staying in the scene.
                if (!boss) {
                    if (ResManager::Instance) ResManager::Instance->ReturnObject(bullet);
                    return;
                }
                const nk::Transform& from = boss->transform();
                nk::Transform& t = bullet->transform();
                t.SetPosition(from.position() + nk::Vec3{0, kVolleyHeight, 0});
                t.SetForward(nk::Quat::AngleAxis(*angle, nk::Vec3::Up()) * from.forward());
                // The name carries the request number, which need not match the bullet's place in
                // the fan.
                bullet->SetName("bullet_" + std::to_string(i));
                *angle += kVolleyAngleStep;
            });
    }
}

}  // namespace Core
