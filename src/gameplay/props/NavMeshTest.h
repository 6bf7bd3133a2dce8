#pragma once
// A developer tool for trying out a map's navigation mesh: click the floor and the object
// runs there along the mesh, with its animator's "isRun" on until it arrives.

#include "platform/scene/Component.h"
#include "platform/templates/FieldListFwd.h"

namespace nk {
class Animator;
class NavMeshAgent;
}  // namespace nk

namespace Core {

class NavMeshTest final : public nk::Component {
public:
    static constexpr const char* kRunParameter = "isRun";
    static constexpr float kArrivedDistance = 0.1f;

    static void Describe(nk::FieldList<NavMeshTest>& f);

    void Start() override;
    void Update() override;

private:
    void SetAgentDriving(bool driving);

    nk::Ref<nk::NavMeshAgent> agent_;
    nk::Ref<nk::Animator> animator_;
};

}  // namespace Core
