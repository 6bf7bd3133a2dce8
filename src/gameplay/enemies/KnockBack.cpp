#include "gameplay/enemies/KnockBack.h"

#include <algorithm>
#include <vector>

#include "config/Global.h"
#include "core/GameLayers.h"
#include "core/Modules.h"
#include "gameplay/level/RoleModule.h"
#include "platform/engine/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Shapes.h"
#include "platform/scene/GameObject.h"

namespace Core {

nk::Vec3 KnockBack::AwayFromPlayer(const nk::Transform& enemy) {
    const RoleModule* role = Modules::Instance().RoleModule;
    const nk::GameObject* player = role ? role->GetPlayer() : nullptr;
    if (!player) return {};
    nk::Vec3 away = enemy.position() - player->transform().position();
    away.y = 0;  // thrown along the floor, never into it
    return away.Normalized();
}

namespace {

struct NearWall {
    nk::WorldShape shape;
    float startDepth;  // how deep the body already stood in it
};

float Depth(const nk::WorldShape& body, const nk::WorldShape& wall) {
    nk::Vec3 normal;
    float depth = 0;
    return nk::RoundedPenetration(body, wall, nk::Vec3::Up(), normal, depth) ? depth : 0.f;
}

}  // namespace

nk::Vec3 KnockBack::BackPosition(const nk::Transform& enemy, nk::Vec3 dir) {
    const float distance =
        Global::Instance ? static_cast<float>(Global::Instance->beat_back_distance) : 0.f;
    const nk::Vec3 start = enemy.position();
    if (distance <= 0 || dir.SqrLength() == 0) return start;
    // The body's own capsule swept along the way, not a ray from its centre: that one misses a
    // wall's end beside the path, and ahead of a wall met at a slant it leaves less room than
    // the body's radius. A body may already touch a wall it stood beside: it slides along it,
    // no deeper.
    const nk::Collider* collider = enemy.gameObject().GetComponent<nk::Collider>();
    nk::WorldShape body = collider ? collider->ComputeWorldShape()
                                   : nk::WorldShape::Sphere(start + nk::Vec3{0, 0.3f, 0}, 0);
    if (!body.rounded()) body = nk::WorldShape::Sphere(body.center, 0);
    body.radius += kWallMargin;
    const nk::Aabb sweep = nk::Aabb::Union(body.Bounds(), body.Bounds().Translated(dir * distance));
    std::vector<NearWall> walls;
    nk::Engine::Instance().Use<nk::PhysicsWorld>().ForEachNear(
        sweep, 1 << GameLayers::kWall,
        [&](nk::Collider&, const nk::WorldShape& wall, bool trigger) {
            if (!trigger) walls.push_back({wall, Depth(body, wall)});
        });
    const auto fits = [&](float t) {
        nk::WorldShape moved = body;
        moved.center += dir * t;
        for (const NearWall& w : walls)
            if (Depth(moved, w.shape) > w.startDepth + 1e-4f) return false;
        return true;
    };
    // Out in short steps to the first that does not fit, then closer in between the two.
    float free = 0, blocked = -1;
    for (float t = std::min(kSweepStep, distance); blocked < 0;
         t = std::min(t + kSweepStep, distance)) {
        if (!fits(t)) {
            blocked = t;
        } else {
            free = t;
            if (t >= distance) return start + dir * distance;
        }
    }
    for (int i = 0; i < 8; ++i) {
        const float mid = (free + blocked) / 2;
        (fits(mid) ? free : blocked) = mid;
    }
    return start + dir * free;
}

void KnockBack::SlideBack(nk::Transform& enemy, nk::Vec3 curBackPos) {
    const float speed = Global::Instance ? Global::Instance->beat_back_speed : 0.f;
    // Clamped so that a long frame lands on the target instead of passing it. At speed 10 a frame
    // of 0.02 s covers 0.2 of the remaining way.
    const float blend = nk::Clamp01(nk::Engine::Instance().clock().deltaTime() * speed);
    enemy.SetPosition(nk::Vec3::Lerp(enemy.position(), curBackPos, blend));
}

}  // namespace Core
