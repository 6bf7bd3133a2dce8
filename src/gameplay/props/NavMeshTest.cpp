/*
 * Sends the object to the point under a pointer press and halts it on arrival. Start caches the
 * agent and animator and leaves the agent not driving; a press whose camera ray hits something
 * hands it control. The animator's run flag doubles as the record that a run is under way, so
 * Update looks for arrival only while it is set.
 */
#include "gameplay/props/NavMeshTest.h"

#include "platform/animation/Animator.h"
#include "platform/engine/Engine.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/templates/ComponentRegistry.h"

namespace Core {

void NavMeshTest::Describe(nk::FieldList<NavMeshTest>&) {}

void NavMeshTest::Start() {
    agent_ = GetComponent<nk::NavMeshAgent>();
    animator_ = GetComponent<nk::Animator>();
    SetAgentDriving(false);
}

void NavMeshTest::SetAgentDriving(bool driving) {
    if (!agent_) return;
    agent_->updatePosition = driving;
    agent_->updateRotation = driving;
}

void NavMeshTest::Update() {
    nk::Engine& engine = nk::Engine::Instance();
    bool pressed = false;
    for (const nk::PointerEvent& e : engine.input().events())
        pressed = pressed || e.phase == nk::PointerPhase::Down;
    nk::Camera* camera = nk::Camera::main();
    if (pressed && camera && agent_) {
        const nk::CameraRay ray = camera->ScreenPointToRay(engine.input().pointerPosition());
        nk::RaycastHit hit;
        if (engine.Use<nk::PhysicsWorld>().Raycast(ray.origin, ray.direction, hit)) {
            SetAgentDriving(true);
            agent_->SetDestination(hit.point);
            if (animator_) animator_->SetBool(kRunParameter, true);
        }
    }
    // The distance counts only once no path is pending, so a run ordered just above is not ended
    // before its path is ready.
    if (agent_ && animator_ && animator_->GetBool(kRunParameter) && !agent_->pathPending() &&
        agent_->remainingDistance() < kArrivedDistance) {
        SetAgentDriving(false);
        animator_->SetBool(kRunParameter, false);
    }
}

}  // namespace Core
