/*
 * Holds one mesh, a version counter and a list of unowned agent pointers. Build and SetNavMesh
 * swap the mesh and raise the version; Step hands both to each listed agent.
 */
#include "platform/navigation/NavigationSystem.h"

#include <algorithm>

#include "platform/log/Log.h"
#include "platform/navigation/NavMeshAgent.h"

namespace nk {

bool NavigationSystem::Build(const NavMeshBuilder& source, const NavMeshSettings& settings) {
    std::string error;
    std::unique_ptr<NavMesh> mesh = source.Build(settings, &error);
    if (!mesh) Log::Error(error);
    bool built = mesh != nullptr;
    // Runs on failure too: the null mesh replaces the old one and still raises the version.
    SetNavMesh(std::move(mesh));
    return built;
}

void NavigationSystem::SetNavMesh(std::unique_ptr<NavMesh> mesh) {
    mesh_ = std::move(mesh);
    ++meshVersion_;
}

void NavigationSystem::Register(NavMeshAgent* agent) {
    if (std::find(agents_.begin(), agents_.end(), agent) == agents_.end()) agents_.push_back(agent);
}

void NavigationSystem::Unregister(NavMeshAgent* agent) {
    auto it = std::find(agents_.begin(), agents_.end(), agent);
    if (it != agents_.end()) agents_.erase(it);
}

void NavigationSystem::Step(float dt) {
    if (!mesh_) return;
    // Walks the live list, so agents must not register or unregister meanwhile.
    for (NavMeshAgent* agent : agents_) agent->Step(dt, *mesh_, meshVersion_);
}

}  // namespace nk
