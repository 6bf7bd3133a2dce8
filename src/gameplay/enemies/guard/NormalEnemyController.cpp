/*
 * Gives the guard its senses, route and weapon effects, while decisions about when to use them
 * come from its behaviour states. Sight is polled through CheckAttack and CheckAlert, whereas
 * hearing arrives by event and sets the alert trigger itself. Both a noticed body and a heard hit
 * leave their place in tracePoint, where the latest one wins. The patrol fields hold the current
 * route target, which also serves as the centre of the trace limit.
 */
#include "gameplay/enemies/guard/NormalEnemyController.h"

#include <algorithm>

#include "assets/ResManager.h"
#include "config/Global.h"
#include "core/EventManager.h"
#include "core/Modules.h"
#include "core/Schedules.h"
#include "gameplay/level/LevelModule.h"
#include "gameplay/level/MapController.h"
#include "gameplay/level/RoleModule.h"
#include "gameplay/player/PlayerController.h"
#include "platform/animation/Animator.h"
#include "platform/engine/Engine.h"
#include "platform/render/LineRenderer.h"
#include "platform/scene/Scene.h"
#include "platform/templates/ComponentRegistry.h"

namespace Core {

namespace {
float ViewMeshHeight() {
    return Global::Instance ? Global::Instance->view_mesh_height : 0.f;
}
// Null while there is no level module or no current map, so callers must check.
MapController* CurrentMap() {
    LevelModule* level = Modules::Instance().LevelModule;
    return level ? level->GetCurMapController() : nullptr;
}
}  // namespace

void NormalEnemyController::Describe(nk::FieldList<NormalEnemyController>& f) {
    DescribeEnemy(f);
    f.Field("attackLine", &NormalEnemyController::attackLine)
        .Field("points", &NormalEnemyController::points)
        .Field("viewMaterial", &NormalEnemyController::viewMaterial)
        .Field("normalViewColor", &NormalEnemyController::normalViewColor)
        .Field("attackViewColor", &NormalEnemyController::attackViewColor)
        .Field("dangerViewColor", &NormalEnemyController::dangerViewColor)
        .Field("dangerDistance", &NormalEnemyController::dangerDistance)
        .Field("lookAngle", &NormalEnemyController::lookAngle)
        .Field("damage", &NormalEnemyController::damage)
        .Field("attackInterval", &NormalEnemyController::attackInterval)
        .Field("viewAngle", &NormalEnemyController::viewAngle)
        .Field("viewDistance", &NormalEnemyController::viewDistance)
        .Field("searchTime", &NormalEnemyController::searchTime)
        .Field("searchLookAngle", &NormalEnemyController::searchLookAngle)
        .Field("searchInterval", &NormalEnemyController::searchInterval)
        .Field("alertTime", &NormalEnemyController::alertTime)
        .Field("listenDistance", &NormalEnemyController::listenDistance)
        .Field("maxTraceDistance", &NormalEnemyController::maxTraceDistance);
}

void NormalEnemyController::OnCreate() {
    EnemyBase::OnCreate();
    nk::Transform& self = transform();
    // Kept before Init moves the guard: this is its post when it has no route points, and the
    // stand-by for a route point that is null.
    originPoint = self.position();
    originDir = self.forward();
    checkedDeathList.clear();
    view.Build(gameObject(), viewMaterial, normalViewColor, viewDistance, ViewMeshHeight());
}

void NormalEnemyController::OnEnable() {
    // The base calls the virtual Init(false), so this class's Init runs here and puts the guard
    // back at the start of its route.
    EnemyBase::OnEnable();
    if (attackLine) attackLine->gameObject().SetActive(false);
    EventManager::Instance().AddListener(EventType::EnemyBeKilled,
                                         Listener::Of(this, &NormalEnemyController::ListenHandler));
}

void NormalEnemyController::OnDisable() {
    EnemyBase::OnDisable();
    // Bodies noticed in this enabled period must not count as noticed in the next.
    checkedDeathList.clear();
    EventManager::Instance().RemoveListener(
        EventType::EnemyBeKilled, Listener::Of(this, &NormalEnemyController::ListenHandler));
}

void NormalEnemyController::Init(bool isRestart) {
    EnemyBase::Init(isRestart);
    SetViewQuadActive(true);
    nk::Transform& self = transform();
    // Moved first, because with fewer than two points the patrol target below is read from this
    // new position. With two or more the guard stands on point 0 and heads for point 1.
    self.SetPosition(points.empty() ? originPoint : PointPosition(0));
    patrolIndex = 1;
    patrolPoint = points.size() >= 2 ? PointPosition(1) : self.position();
    // A plain enable stops here; only a restart also resets the facing and the animator.
    if (!isRestart) return;
    self.SetForward(originDir);
    if (!animator) return;
    // A body still hears its own lethal hit; without this the pending trigger would send
    // the revived guard straight to the alert.
    for (const char* trigger : {"beAttack", "beAlert", "beTrace", "beSearch", "beNormal", "beHurt"})
        animator->ResetTrigger(trigger);
    animator->SetBool("isRun", false);
    animator->Play("Idle");
}

void NormalEnemyController::Update() {
    EnemyBase::Update();
    static const std::vector<nk::Vec3> kNoWalls;
    MapController* map = CurrentMap();
    // Refreshed every frame, since the view follows the guard's position and facing. Without a map
    // it gets an empty wall list.
    view.Refresh(map ? map->GetWallPointList() : kNoWalls, transform(), ViewMeshHeight(), viewAngle,
                 viewDistance);
}

bool NormalEnemyController::Sees(nk::Vec3 target) const {
    return IndicatorUtil::Sees(transform(), target, viewAngle, viewDistance);
}

// More than a query: each call also recolours the view. A seen player gives the attack colour;
// otherwise the colour lies between normal and danger by nearness, so 0.5 is halfway. A dead or
// absent player counts as unseen with nearness 0, which restores the normal colour.
bool NormalEnemyController::CheckAttack() {
    RoleModule* role = Modules::Instance().RoleModule;
    nk::GameObject* player = role ? role->GetPlayer() : nullptr;
    PlayerController* controller = role ? role->GetPlayerController() : nullptr;
    const bool alive = player && controller && !controller->IsDeath();
    const bool seen = alive && Sees(player->transform().position());
    if (seen) {
        SetViewColor(attackViewColor);
        return true;
    }
    const float nearness =
        alive ? IndicatorUtil::Nearness(transform(), player->transform().position(), viewAngle,
                                        viewDistance, dangerDistance)
              : 0;
    SetViewColor(nk::Color::Lerp(normalViewColor, dangerViewColor, nearness));
    return false;
}

// Reports one body per call and remembers it, so each alerts this guard once. With two new bodies
// in sight, the first call returns the first, the second call the other, and the third false.
// tracePoint changes only when the result is true.
bool NormalEnemyController::CheckAlert() {
    MapController* map = CurrentMap();
    if (!map) return false;
    for (const nk::Ref<nk::GameObject>& body : map->GetDeathList()) {
        if (!body) continue;
        const bool noticed = std::any_of(
            checkedDeathList.begin(), checkedDeathList.end(),
            [&body](const nk::Ref<nk::GameObject>& b) { return b.get() == body.get(); });
        if (noticed) continue;
        const nk::Vec3 at = body->transform().position();
        // An unseen body is not remembered, so it can still raise the alert once it comes into
        // view.
        if (!Sees(at)) continue;
        tracePoint = at;
        checkedDeathList.push_back(body);
        return true;
    }
    return false;
}

// The index must be below points.size(); nothing here checks it.
nk::Vec3 NormalEnemyController::PointPosition(size_t index) const {
    const nk::Ref<nk::GameObject>& point = points[index];
    return point ? point->transform().position() : originPoint;
}

// The point is filled in either way; the result says whether there is any walking to do. A guard
// with fewer than two points walks only when it is more than kHomeDistance from its post, as after
// a chase.
bool NormalEnemyController::GetPatrolPoint(nk::Vec3& point) const {
    point = patrolPoint;
    if (points.size() >= 2) return true;
    return nk::Vec3::Distance(transform().position(), patrolPoint) > kHomeDistance;
}

void NormalEnemyController::RefreshNextPatrolPoint() {
    if (points.size() < 2) return;
    // Wraps round to the start: with three points the index goes 1, 2, 0, 1.
    patrolIndex = (patrolIndex + 1) % static_cast<int>(points.size());
    patrolPoint = PointPosition(static_cast<size_t>(patrolIndex));
}

bool NormalEnemyController::CheckTraceDisOut() const {
    // Measured from the current patrol target, not from where the trace began.
    return nk::Vec3::Distance(transform().position(), patrolPoint) > maxTraceDistance;
}

void NormalEnemyController::SetViewQuadActive(bool active) {
    view.SetActive(active);
}

void NormalEnemyController::SetViewColor(nk::Color color) {
    view.SetColor(color);
}

void NormalEnemyController::PlayAttackLine(nk::Vec3 aim) {
    if (!attackLine) return;
    const nk::Transform& self = transform();
    attackLine->gameObject().SetActive(true);
    attackLine->SetPositionCount(2);
    // The offset is turned with the guard, so the line starts at the same spot on its body
    // whichever way it faces.
    attackLine->SetPosition(0, self.position() + self.rotation() * ATTACK_LINE_OFFSET);
    attackLine->SetPosition(1, aim + nk::Vec3{0, 1, 0});
    // Holds the line by its own reference rather than through the guard, and tests it because it
    // may be gone when the timer fires.
    Schedules::AddTimer(kAttackLineTime, [line = attackLine] {
        if (line) line->gameObject().SetActive(false);
    });
}

void NormalEnemyController::PlayAttackFire() {
    const nk::Transform& self = transform();
    const nk::Vec3 at = self.position() + self.rotation() * ATTACK_FIRE_OFFSET;
    if (fireEffect) {
        fireEffect->transform().SetPosition(at);
        // Off and on again restarts the flash.
        fireEffect->SetActive(false);
        fireEffect->SetActive(true);
        return;
    }
    // One flash per guard: shots before the first one arrives ask for no second copy.
    if (fireEffectPending_ || !ResManager::Instance) return;
    fireEffectPending_ = true;
    ResManager::Instance->InstantiateTemplateAsync(
        kFireEffect, [self = nk::Ref<NormalEnemyController>(this)](nk::GameObject* effect) {
            // Cleared even when no effect came, so that a later shot can ask again.
            if (self) self->fireEffectPending_ = false;
            if (!effect) return;
            if (!self) {
                // The guard went away while the effect was loading; with no owner left, it is
                // handed back at once.
                if (ResManager::Instance) ResManager::Instance->ReturnObject(effect);
                return;
            }
            nk::Transform& guard = self->transform();
            effect->transform().SetParent(&guard);
            // Placed from the guard's present pose, not the one at the time of the shot, as it may
            // have moved during the load. Being a child, the flash then goes along with the guard.
            effect->transform().SetPosition(guard.position() +
                                            guard.rotation() * ATTACK_FIRE_OFFSET);
            self->fireEffect = effect;
        });
}

void NormalEnemyController::ListenHandler(const std::any& payload) {
    // The cast gives null unless the payload is exactly the reference type that EnemyBase::Hurt
    // sends.
    const auto* hurt = std::any_cast<nk::Ref<nk::GameObject>>(&payload);
    if (!hurt || !*hurt) return;
    const nk::Vec3 at = (*hurt)->transform().position();
    // Hearing depends on distance alone, not on facing: with a listenDistance of 5, a hit 5 away
    // is heard and one 5.1 away is not.
    if (nk::Vec3::Distance(at, transform().position()) > listenDistance) return;
    tracePoint = at;
    if (animator) animator->SetTrigger("beAlert");
}

}  // namespace Core
