#pragma once
// How a navigation mesh is carved for the map's walkers: the size of the agent it is
// built for and the voxel resolution it is built at.

namespace nk {

struct NavMeshSettings {
    // Walkers keep this far from obstacles and from the edge of the ground.
    float agentRadius = 0.3f;
    // Obstacles lower than this above a floor (measured from their bottom) still block it.
    float agentHeight = 2.f;
    // Steps up to this height are walked over.
    float agentMaxClimb = 0.4f;
    // Ground steeper than this (degrees) is not walkable.
    float agentMaxSlope = 45.f;
    // Voxel size across (x, z) and up (y). Finer cells follow walls more closely but build
    // slower; keep the cell well below the agent radius.
    float cellSize = 0.1f;
    float cellHeight = 0.1f;
    // Walkable patches smaller than this (square world units) are dropped as noise.
    float minRegionArea = 0.64f;
    // How far off the mesh (across) a requested point may lie and still be moved onto it.
    float snapDistance = 3.f;
    // Search nodes of a path query; bounds the cost of one query on a large map.
    int maxSearchNodes = 4096;
};

}  // namespace nk
