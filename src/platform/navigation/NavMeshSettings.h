#pragma once
// How a navigation mesh is carved for the map's walkers: the size of the agent it is
// built for, the voxel resolution it is built at and how the voxels become polygons.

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
    // Regions smaller than this (square world units) join a neighbour where they can.
    float mergeRegionArea = 2.f;
    // Outline edges along the mesh border longer than this (world units) are split.
    float maxEdgeLength = 12.f;
    // How far (in cells) a simplified outline may stray from the voxels it follows.
    float maxSimplificationError = 1.3f;
    // Corners of one polygon; Detour takes at most 6.
    int maxVertsPerPolygon = 6;
    // The height detail samples the floor every this many cells, and keeps samples that
    // differ by more than this many cell heights from the polygons.
    float detailSampleDistance = 6.f;
    float detailSampleMaxError = 1.f;
    // How far off the mesh (across) a requested point may lie and still be moved onto it.
    float snapDistance = 3.f;
    // Search nodes of a path query; bounds the cost of one query on a large map.
    int maxSearchNodes = 4096;
};

}  // namespace nk
