#pragma once
// Walks its object over the navigation mesh to a destination: the path is planned in
// the navigation step after SetDestination, the agent follows its corners, speeds up and
// brakes at `acceleration`, and turns the object at `angularSpeed` towards where it goes.

#include <cstdint>
#include <limits>
#include <memory>

#include "platform/navigation/NavMesh.h"
#include "platform/scene/Component.h"
#include "platform/templates/FieldListFwd.h"

class dtPathCorridor;

namespace nk {

class NavMeshAgent : public Component {
public:
    NavMeshAgent();
    ~NavMeshAgent() override;

    // Tuning.
    float speed = 3.5f;          // top speed, world units per second
    float angularSpeed = 120.f;  // degrees per second the object turns
    float acceleration = 8.f;    // world units per second², up to speed and down to rest
    float stoppingDistance = 0;  // stops this far (along the path) before the destination
    bool autoBraking = true;     // slow down so as to stop at the end instead of overshooting
    // When off the agent still walks (see nextPosition) but leaves the object's position /
    // facing alone; switching position back on puts the object where the agent is.
    bool updatePosition = true;
    bool updateRotation = true;

    static void Describe(FieldList<NavMeshAgent>& fields);

    // Heads for the mesh point nearest `target` (within the mesh's snap distance); the path
    // is computed in the next navigation step. False when the agent is off, not on a mesh,
    // or the target is too far from the mesh; the current path is then kept.
    bool SetDestination(Vec3 target);
    // Where the agent is heading: the target moved onto the mesh, or for a target that
    // can't be reached, the closest point it can.
    Vec3 destination() const { return destination_; }
    bool pathPending() const { return pending_; }
    bool hasPath() const { return hasPath_; }
    NavPathStatus pathStatus() const { return status_; }
    // Along the path to the destination; 0 without a path, unknown (infinity) while pending.
    float remainingDistance() const {
        if (pending_) return std::numeric_limits<float>::infinity();
        return hasPath_ ? remaining_ : 0.f;
    }
    // Forgets the path; the agent brakes to a halt.
    void ResetPath();

    // A stopped agent brakes and waits on its path until it is resumed.
    bool isStopped() const { return stopped_; }
    void SetStopped(bool stopped) { stopped_ = stopped; }

    // Puts the agent (and, with updatePosition, the object) on the mesh point nearest
    // `position` at once; a destination is planned again from there.
    bool Warp(Vec3 position);

    Vec3 velocity() const { return velocity_; }
    // The velocity the agent wants: towards the next corner at the speed it may go.
    Vec3 desiredVelocity() const { return desiredVelocity_; }
    // The agent's own position; differs from the object's while updatePosition is off.
    Vec3 nextPosition() const { return position_; }
    // The corner the agent is walking to.
    Vec3 steeringTarget() const;
    bool isOnNavMesh() const { return polyRef_ != 0; }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class NavigationSystem;
    // One navigation step on the current mesh; `meshVersion` changes with every new mesh.
    void Step(float dt, const NavMesh& mesh, uint32_t meshVersion);
    bool EnsurePlaced(const NavMesh& mesh, uint32_t meshVersion);
    bool Place(const NavMesh& mesh, Vec3 near);
    void Plan(const NavMesh& mesh);
    void RefreshCorners(const NavMesh& mesh);
    void Advance(float dt, const NavMesh& mesh);
    void WalkCorners(float step, const NavMesh& mesh);
    void MoveTo(Vec3 point, const NavMesh& mesh);
    void Turn(float dt, Vec3 direction);
    void WriteTransform(bool force);

    static constexpr int kMaxCorners = 16;

    std::unique_ptr<dtPathCorridor> corridor_;
    float cornerVerts_[kMaxCorners * 3] = {};
    unsigned char cornerFlags_[kMaxCorners] = {};
    NavPolyRef cornerPolys_[kMaxCorners] = {};
    int cornerCount_ = 0;
    bool cornersValid_ = false;

    NavPolyRef polyRef_ = 0;  // 0: not on the mesh
    NavPolyRef targetRef_ = 0;
    uint32_t meshVersion_ = 0;
    Vec3 position_;
    Vec3 written_;  // where the object was last put, to notice when others move it
    bool wroteLastStep_ = false;
    bool placedOnce_ = false;  // since enabled
    bool warnedOffMesh_ = false;
    Vec3 target_;       // the requested point, moved onto the mesh
    Vec3 destination_;  // where the current path ends
    bool pending_ = false;
    bool hasPath_ = false;
    bool stopped_ = false;
    NavPathStatus status_ = NavPathStatus::Invalid;
    float remaining_ = 0;
    float currentSpeed_ = 0;
    Vec3 heading_;  // unit direction of the last move, for braking without a path
    Vec3 velocity_;
    Vec3 desiredVelocity_;
};

}  // namespace nk
