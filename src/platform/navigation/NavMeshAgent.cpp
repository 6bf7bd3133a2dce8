/*
 * Moves an agent along the mesh once per navigation step and copies the result to its object.
 * SetDestination only records a target; the next Step makes sure the agent stands on the current
 * mesh, follows outside moves of the object, plans, advances and then writes the transform, in
 * that order. Planning fills the corridor, from which the corners and the remaining distance are
 * read again after each move on a path. Polygon refs belong to one mesh, so a changed mesh version
 * forces a new placement and a new plan.
 */
#include "platform/navigation/NavMeshAgent.h"

#include <DetourNavMeshQuery.h>
#include <DetourPathCorridor.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/scene/GameObject.h"
#include "platform/templates/ComponentRegistry.h"

namespace nk {
namespace {

// Closer than this to the stopping point counts as there.
constexpr float kArrived = 1e-3f;
// Moves of the object by others smaller than this are float noise, not a move.
constexpr float kMovedSq = 1e-6f;

// Drops the height so that slopes affect neither the steering direction nor the facing.
Vec3 Flat(Vec3 v) {
    return {v.x, 0.f, v.z};
}

// Detour takes points as float[3].
std::array<float, 3> Raw(Vec3 v) {
    // Returned by value: a pointer from Raw(v).data() lasts only until the end of the statement
    // that makes the call.
    return {v.x, v.y, v.z};
}

// Null when the engine or the system isn't there, which callers must handle, for instance when a
// component is disabled during shutdown.
NavigationSystem* RunningSystem() {
    return Engine::HasInstance() ? Engine::Instance().Find<NavigationSystem>() : nullptr;
}

}  // namespace

void NavMeshAgent::Describe(FieldList<NavMeshAgent>& f) {
    f.Field("speed", &NavMeshAgent::speed)
        .Field("angularSpeed", &NavMeshAgent::angularSpeed)
        .Field("acceleration", &NavMeshAgent::acceleration)
        .Field("stoppingDistance", &NavMeshAgent::stoppingDistance)
        .Field("autoBraking", &NavMeshAgent::autoBraking)
        .Field("updatePosition", &NavMeshAgent::updatePosition)
        .Field("updateRotation", &NavMeshAgent::updateRotation);
}

NavMeshAgent::NavMeshAgent() : corridor_(std::make_unique<dtPathCorridor>()) {
    // The same limit as FindPolygonPath uses, so any path it returns fits the corridor.
    corridor_->init(NavMesh::kMaxPathPolygons);
}

// Defined here because the header only declares dtPathCorridor, and its unique_ptr needs the full
// type to delete it.
NavMeshAgent::~NavMeshAgent() = default;

void NavMeshAgent::OnEnable() {
    if (!Engine::HasInstance()) return;
    Engine::Instance().Use<NavigationSystem>().Register(this);
    // The agent starts where its object stands, found on the mesh when first needed.
    polyRef_ = 0;
    meshVersion_ = 0;
    placedOnce_ = false;
    wroteLastStep_ = false;
}

// Drops the path, the speed and the place on the mesh, so enabling again starts at rest. The
// stopped flag is kept.
void NavMeshAgent::OnDisable() {
    if (NavigationSystem* system = RunningSystem()) system->Unregister(this);
    polyRef_ = 0;
    pending_ = hasPath_ = false;
    remaining_ = 0;
    cornerCount_ = 0;
    currentSpeed_ = 0;
    velocity_ = desiredVelocity_ = Vec3::Zero();
}

Vec3 NavMeshAgent::steeringTarget() const {
    if (!hasPath_) return position_;
    // A path can have no corners left when the agent is close to its end; then it heads straight
    // for the destination.
    if (cornerCount_ == 0) return destination_;
    return {cornerVerts_[0], cornerVerts_[1], cornerVerts_[2]};
}

// Returns true once polyRef_ is valid for the given mesh. A ref from an earlier mesh means nothing
// in a new one, so a version change discards it first.
bool NavMeshAgent::EnsurePlaced(const NavMesh& mesh, uint32_t meshVersion) {
    if (meshVersion != meshVersion_) {
        meshVersion_ = meshVersion;
        polyRef_ = 0;
    }
    if (polyRef_) return true;
    // With updatePosition off, an agent that was placed before goes on from its own position,
    // since the object may be somewhere else entirely.
    Vec3 from = updatePosition || !placedOnce_ ? transform().position() : position_;
    return Place(mesh, from);
}

// Snaps the agent to the mesh near a point and restarts it from rest there. On failure only the
// ref is cleared, so the position and any path survive until a later attempt succeeds.
bool NavMeshAgent::Place(const NavMesh& mesh, Vec3 near) {
    Vec3 onMesh;
    NavPolyRef ref = mesh.FindNearest(near, onMesh);
    if (!ref) {
        polyRef_ = 0;
        // Placement is tried again every step, so the warning is given once until a placement
        // succeeds.
        if (!warnedOffMesh_) {
            Log::Warning("NavMeshAgent on '" + gameObject().name() +
                         "' is not close enough to the navigation mesh");
            warnedOffMesh_ = true;
        }
        return false;
    }
    warnedOffMesh_ = false;
    placedOnce_ = true;
    polyRef_ = ref;
    position_ = onMesh;
    corridor_->reset(ref, Raw(onMesh).data());
    cornerCount_ = 0;
    cornersValid_ = false;
    currentSpeed_ = 0;
    velocity_ = Vec3::Zero();
    // A walk in progress goes on from the new place.
    if (hasPath_ || pending_) pending_ = true;
    return true;
}

// Only records the target, already snapped, so destination() is right at once while the planning
// waits for Step. Every failure returns before anything about the current path changes.
bool NavMeshAgent::SetDestination(Vec3 target) {
    NavigationSystem* system = RunningSystem();
    if (!isActiveAndEnabled() || !system || !system->navMesh()) return false;
    const NavMesh& mesh = *system->navMesh();
    if (!EnsurePlaced(mesh, system->meshVersion())) return false;
    Vec3 onMesh;
    if (!mesh.FindNearest(target, onMesh)) return false;
    target_ = onMesh;
    destination_ = onMesh;
    pending_ = true;
    return true;
}

// Leaves currentSpeed_ and heading_ alone: Advance uses them to brake in a straight line once the
// path is gone.
void NavMeshAgent::ResetPath() {
    pending_ = hasPath_ = false;
    remaining_ = 0;
    cornerCount_ = 0;
    desiredVelocity_ = Vec3::Zero();
    if (polyRef_) corridor_->reset(polyRef_, Raw(position_).data());
    destination_ = position_;
}

bool NavMeshAgent::Warp(Vec3 position) {
    NavigationSystem* system = RunningSystem();
    if (!isActiveAndEnabled() || !system || !system->navMesh()) return false;
    const NavMesh& mesh = *system->navMesh();
    meshVersion_ = system->meshVersion();
    Vec3 onMesh;
    if (!mesh.FindNearest(position, onMesh)) return false;
    Place(mesh, position);
    // Forced, so that written_ matches the new place and the next Step doesn't take the warp for a
    // move by someone else.
    if (updatePosition) WriteTransform(true);
    return true;
}

void NavMeshAgent::Step(float dt, const NavMesh& mesh, uint32_t meshVersion) {
    if (!EnsurePlaced(mesh, meshVersion)) return;
    if (updatePosition && wroteLastStep_) {
        // Someone else moved the object (a knock-back, a respawn): the agent follows.
        Vec3 now = transform().position();
        // kMovedSq is a squared length, so this reacts to moves of more than 0.001 units. If the
        // new spot is off the mesh, the agent waits and tries again from the object's position in
        // the next step.
        if ((now - written_).SqrLength() > kMovedSq && !Place(mesh, now)) {
            wroteLastStep_ = false;
            return;
        }
    }
    if (pending_) Plan(mesh);
    Advance(dt, mesh);
    // Forced when the last step didn't write, so switching updatePosition back on puts the object
    // where the agent is.
    if (updatePosition) WriteTransform(!wroteLastStep_);
    wroteLastStep_ = updatePosition;
}

void NavMeshAgent::Plan(const NavMesh& mesh) {
    pending_ = false;
    Vec3 end;
    // Looked up again instead of keeping a ref from SetDestination, as the mesh may have been
    // replaced since.
    NavPolyRef endRef = mesh.FindNearest(target_, end);
    const NavPolyRef* path = nullptr;
    int count = 0;
    status_ = endRef ? mesh.FindPolygonPath(polyRef_, position_, endRef, end, path, count)
                     : NavPathStatus::Invalid;
    if (status_ == NavPathStatus::Invalid) {
        ResetPath();
        return;
    }
    // The reset sets where the corridor starts; setCorridor then supplies only the target and the
    // polygons, so the order matters. `path` points into the mesh's scratch buffer and must be
    // consumed before another path query.
    corridor_->reset(polyRef_, Raw(position_).data());
    corridor_->setCorridor(Raw(end).data(), path, count);
    // On a partial path `end` was moved to the closest reachable point, which becomes the
    // destination.
    destination_ = end;
    hasPath_ = true;
    RefreshCorners(mesh);
}

// Reads the next corners from the corridor and adds up the legs to get remaining_. Corners 3 and
// then 4 units further on give 7 if the last one is the path's end; otherwise the straight
// distance from there to the destination is added, which can be less than the real walk.
void NavMeshAgent::RefreshCorners(const NavMesh& mesh) {
    cornerCount_ = corridor_->findCorners(cornerVerts_, cornerFlags_, cornerPolys_, kMaxCorners,
                                          mesh.query(), mesh.filter());
    cornersValid_ = true;
    float along = 0;
    Vec3 from = position_;
    for (int i = 0; i < cornerCount_; ++i) {
        Vec3 corner{cornerVerts_[i * 3], cornerVerts_[i * 3 + 1], cornerVerts_[i * 3 + 2]};
        along += Vec3::Distance(from, corner);
        from = corner;
    }
    // Beyond the corners looked at, count the straight line to the end.
    if (cornerCount_ == 0 || !(cornerFlags_[cornerCount_ - 1] & DT_STRAIGHTPATH_END))
        along += Vec3::Distance(from, destination_);
    remaining_ = along;
}

// The corridor slides along the surface and may stop short of `point` at an edge, so the position
// and polygon are read back from it, not assumed.
void NavMeshAgent::MoveTo(Vec3 point, const NavMesh& mesh) {
    corridor_->movePosition(Raw(point).data(), mesh.query(), mesh.filter());
    const float* p = corridor_->getPos();
    position_ = {p[0], p[1], p[2]};
    polyRef_ = corridor_->getFirstPoly();
}

void NavMeshAgent::Advance(float dt, const NavMesh& mesh) {
    desiredVelocity_ = Vec3::Zero();
    // velocity_ is a division by dt further down, and a step without time should leave the speed
    // as it was.
    if (dt <= 0) return;
    // A stopped agent keeps its path but wants speed 0, so it brakes along the corners instead of
    // leaving them.
    const bool steering = hasPath_ && !stopped_;
    float left = 0;  // along the path to the stopping point
    if (hasPath_) {
        if (!cornersValid_) RefreshCorners(mesh);
        // With 5 units remaining and a stoppingDistance of 2, 3 are left to walk.
        left = std::max(0.f, remaining_ - stoppingDistance);
    }
    float wanted = 0;
    if (steering && left > kArrived && speed > 0) {
        wanted = speed;
        if (autoBraking && acceleration > 0) {
            // Braking comes in whole frames: from v the agent still covers v·dt, then
            // (v − a·dt)·dt, …, v(v + a·dt) / 2a in all; v is the speed for which that
            // is what is left. The smooth-motion √(2a·left) is more than that, so the
            // speed fell behind it and the agent reached its stop faster than it brakes.
            const float brake = acceleration * dt;
            // With acceleration 8, dt 0.1 and 0.5 left, brake is 0.8 and the limit is about 2.46,
            // so a top speed of 3.5 is cut to that.
            wanted = std::min(
                wanted, 0.5f * (std::sqrt(brake * brake + 8.f * acceleration * left) - brake));
        }
        Vec3 toCorner = Flat(steeringTarget() - position_).Normalized();
        desiredVelocity_ = toCorner * wanted;
    }
    // An acceleration of zero or less means no limit: the speed jumps straight to what is wanted.
    const float maxChange = acceleration > 0 ? acceleration * dt : 1e30f;
    if (currentSpeed_ < wanted)
        currentSpeed_ = std::min(wanted, currentSpeed_ + maxChange);
    else
        currentSpeed_ = std::max(wanted, currentSpeed_ - maxChange);

    float step = currentSpeed_ * dt;
    if (hasPath_) step = std::min(step, left);  // braking on a path never passes its end
    if (step <= 0) {
        currentSpeed_ = 0;
        velocity_ = Vec3::Zero();
        return;
    }
    const Vec3 before = position_;
    if (hasPath_) {
        WalkCorners(step, mesh);
        // Arrived: without this the leftover speed would carry into the next path.
        if (left - step <= kArrived) currentSpeed_ = 0;
    } else {
        // Without a path the agent coasts in its last direction, still held on the mesh by the
        // corridor.
        MoveTo(position_ + heading_ * step, mesh);
    }
    // Taken from the distance really covered, so velocity() shows sliding and blocking, unlike
    // desiredVelocity().
    Vec3 moved = position_ - before;
    velocity_ = moved / dt;
    Vec3 flatMove = Flat(moved);
    if (flatMove.SqrLength() < 1e-12f) {
        currentSpeed_ = 0;  // pressed against the edge of the mesh
        return;
    }
    heading_ = flatMove.Normalized();
    // The move used up part of the path; the next step's braking depends on the new remaining_.
    if (hasPath_) RefreshCorners(mesh);
    if (steering && updateRotation) Turn(dt, heading_);
}

// Spends `step` along the corners. With a step of 3 and legs of 1 and 5, the agent reaches the
// first corner and goes 2 units along the second leg.
void NavMeshAgent::WalkCorners(float step, const NavMesh& mesh) {
    if (cornerCount_ == 0) {
        Vec3 to = destination_ - position_;
        float d = to.Length();
        MoveTo(d > step ? position_ + to * (step / d) : destination_, mesh);
        return;
    }
    // Corners are on straight lines of sight, so each leg is one slide over the surface.
    for (int i = 0; i < cornerCount_ && step > 1e-6f; ++i) {
        Vec3 corner{cornerVerts_[i * 3], cornerVerts_[i * 3 + 1], cornerVerts_[i * 3 + 2]};
        Vec3 to = corner - position_;
        float d = to.Length();
        if (d > step) {
            MoveTo(position_ + to * (step / d), mesh);
            return;
        }
        MoveTo(corner, mesh);
        // The surface stopped the agent short of the corner; heading for the next one from here
        // could cut across an edge.
        if (Vec3::Distance(position_, corner) > 1e-3f) return;  // held up on the way
        step -= d;
    }
}

void NavMeshAgent::Turn(float dt, Vec3 direction) {
    Transform& t = transform();
    Quat target = Quat::LookRotation(direction);
    // At 120 degrees per second and dt 0.1 the object turns by at most 12 degrees. `direction` is
    // flat, so any tilt is also eased back to upright.
    t.SetRotation(Quat::RotateTowards(t.rotation(), target, std::max(angularSpeed, 0.f) * dt));
}

void NavMeshAgent::WriteTransform(bool force) {
    Transform& t = transform();
    // Skips moves under 0.0001 units. That is ten times finer than the check for outside moves in
    // Step, so a skipped write is never mistaken for one.
    if (!force && (position_ - written_).SqrLength() <= kMovedSq * 1e-2f) return;
    t.SetPosition(position_);
    // Read back rather than copied from position_, so rounding inside the transform doesn't look
    // like a move by others.
    written_ = t.position();
}

}  // namespace nk
