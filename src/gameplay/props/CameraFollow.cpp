#include "gameplay/props/CameraFollow.h"

#include <algorithm>

#include "core/EventManager.h"
#include "core/EventPayloads.h"
#include "core/GameLayers.h"
#include "core/Schedules.h"
#include "platform/engine/Engine.h"
#include "platform/math/SmoothDamp.h"
#include "platform/physics/Collider.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/scene/Transform.h"
#include "platform/templates/ComponentRegistry.h"
#include "platform/tween/Tween.h"

namespace Core {

using ShakeEvent = Event<float, float, nk::Vec3, int>;

void CameraFollow::Describe(nk::FieldList<CameraFollow>& f) {
    f.Field("smoothTime", &CameraFollow::smoothTime)
        .Field("posOffset", &CameraFollow::posOffset)
        .Field("rotationOffset", &CameraFollow::rotationOffset)
        .Field("bloodEffect", &CameraFollow::bloodEffect);
}

void CameraFollow::OnCreate() {
    if (bloodEffect) bloodEffect->SetActive(false);
    // Listening lasts from creation to destruction, so events arrive even while the component is
    // disabled. Each listener added here needs its matching removal in OnDestroy.
    EventManager& events = EventManager::Instance();
    events.AddListener(EventType::ChangeCameraTarget,
                       Listener::Of(this, &CameraFollow::ChangeCameraTargetHandler));
    events.AddListener(EventType::CameraShake,
                       Listener::Of(this, &CameraFollow::CameraShakeHandler));
    events.AddListener(EventType::CameraBlood,
                       Listener::Of(this, &CameraFollow::CameraBloodHandler));
}

void CameraFollow::OnDestroy() {
    EventManager& events = EventManager::Instance();
    events.RemoveListener(EventType::ChangeCameraTarget,
                          Listener::Of(this, &CameraFollow::ChangeCameraTargetHandler));
    events.RemoveListener(EventType::CameraShake,
                          Listener::Of(this, &CameraFollow::CameraShakeHandler));
    events.RemoveListener(EventType::CameraBlood,
                          Listener::Of(this, &CameraFollow::CameraBloodHandler));
    Schedules::CancelTimer(curTimer);
}

void CameraFollow::LateUpdate() {
    if (!target) return;
    const float dt = nk::Engine::Instance().clock().deltaTime();
    nk::Transform& rig = transform();
    const nk::Vec3 goal = KeepOverTheMap(target->transform().position() + posOffset);
    tarPos = nk::SmoothDamp(rig.position(), goal, cVelocity, smoothTime, dt);
    rig.SetPosition(tarPos);
    rig.SetEulerAngles(rotationOffset);
}

nk::Vec3 CameraFollow::KeepOverTheMap(nk::Vec3 goal) const {
    const nk::Camera* camera = GetComponentInChildren<nk::Camera>();
    if (!camera || !camera->orthographic) return goal;
    // The map is the ground the target stands on.
    nk::RaycastHit hit;
    const nk::Vec3 above = target->transform().position() + nk::Vec3{0, kGroundProbe, 0};
    const int groundMask = nk::LayerMask::Bit(GameLayers::kGround);
    if (!nk::Engine::Instance().Use<nk::PhysicsWorld>().Raycast(above, {0, -1, 0}, hit,
                                                                kGroundProbe * 2, groundMask))
        return goal;
    const nk::Aabb map = hit.collider->bounds();
    const nk::Vec3 forward = nk::Quat::Euler(rotationOffset) * nk::Vec3::Forward();
    if (forward.y > -0.01f) return goal;  // a camera that does not look down sees no edge
    // What the camera sees of the floor: the view's half width across, and its half height
    // stretched along the floor by the tilt (the rig turns about x only).
    const float halfWidth = camera->orthographicSize * camera->aspect();
    const float halfDepth = camera->orthographicSize / -forward.y;
    const nk::Vec3 centre = goal + forward * ((goal.y - map.max.y) / -forward.y);
    auto keep = [](float at, float low, float high, float half) {
        // A map narrower than the view stays in the middle of it.
        if (high - low <= half * 2) return (low + high) * 0.5f;
        return std::clamp(at, low + half, high - half);
    };
    goal.x += keep(centre.x, map.min.x, map.max.x, halfWidth) - centre.x;
    goal.z += keep(centre.z, map.min.z, map.max.z, halfDepth) - centre.z;
    return goal;
}

void CameraFollow::ChangeCameraTargetHandler(const std::any& payload) {
    // The pointer form of any_cast yields null for another type instead of throwing, so the sender
    // must pass exactly this Ref type. An empty Ref is accepted and stops the following.
    if (const auto* player = std::any_cast<nk::Ref<nk::GameObject>>(&payload)) target = *player;
}

nk::Transform& CameraFollow::ShakenCamera() const {
    nk::Camera* camera = GetComponentInChildren<nk::Camera>();
    // Without a child camera the rig itself is shaken, and LateUpdate then writes to the same
    // position.
    return camera ? camera->transform() : transform();
}

void CameraFollow::CameraShakeHandler(const std::any& payload) {
    const auto* shake = std::any_cast<std::shared_ptr<ShakeEvent>>(&payload);
    if (!shake || !*shake) return;
    // Value1 is the duration, Value2 the strength, Value3 the direction and Value4 the vibrato. A
    // direction of (0.6, 0, 0.8) at strength 0.5 shakes by (0.3, 0.4, 0).
    const ShakeEvent& e = **shake;
    // The hit's line on the floor (x, z) is the screen's (x, y) for a camera looking down.
    const nk::Vec3 strength = nk::Vec3{e.Value3.x, e.Value3.z, 0} * e.Value2;
    nk::Transform& camera = ShakenCamera();
    // A shake starts from where the camera is; one still running would leave it off its
    // place for good, so it ends (back at rest) first.
    nk::Tween::KillAll(camera.gameObject(), true);
    nk::Tween::ShakePosition(camera, e.Value1, strength, e.Value4, 0, false);
}

void CameraFollow::CameraBloodHandler(const std::any&) {
    if (!bloodEffect) return;
    // Off and on again restarts the effect.
    bloodEffect->SetActive(false);
    bloodEffect->SetActive(true);
    // The timer of an earlier effect would otherwise switch the restarted one off too soon.
    Schedules::CancelTimer(curTimer);
    curTimer = Schedules::AddTimer(kBloodSeconds, [self = nk::Ref<CameraFollow>(this)] {
        if (self && self->bloodEffect) self->bloodEffect->SetActive(false);
    });
}

}  // namespace Core
