#pragma once
// Owns the current map's navigation mesh and moves every enabled NavMeshAgent once a
// frame, after the frame ticks and routines have set their destinations.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/System.h"
#include "platform/navigation/NavMesh.h"
#include "platform/navigation/NavMeshBuilder.h"

namespace nk {

class NavMeshAgent;

class NavigationSystem : public System {
public:
    static constexpr FrameStage kStage = FrameStage::Navigation;

    // Bakes `source` and makes it the current mesh. On failure the old mesh is dropped
    // too (agents stand still) and an error line is logged.
    bool Build(const NavMeshBuilder& source, const NavMeshSettings& settings = {});
    // Replaces the current mesh (null: none); agents find their place on the new one.
    void SetNavMesh(std::unique_ptr<NavMesh> mesh);
    const NavMesh* navMesh() const { return mesh_.get(); }
    // Changes with every mesh change, so agents know their polygons are stale.
    uint32_t meshVersion() const { return meshVersion_; }

    const std::vector<NavMeshAgent*>& agents() const { return agents_; }

    void Step(float dt) override;

private:
    friend class NavMeshAgent;
    void Register(NavMeshAgent* agent);
    void Unregister(NavMeshAgent* agent);

    std::unique_ptr<NavMesh> mesh_;
    uint32_t meshVersion_ = 1;
    std::vector<NavMeshAgent*> agents_;  // in the order they were switched on
};

}  // namespace nk
