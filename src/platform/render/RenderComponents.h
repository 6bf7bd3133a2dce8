#pragma once
// Makes the render components known to object templates ("MeshFilter", "MeshRenderer",
// "Camera", "Light", "LineRenderer", "ParticleSystem", "BlobShadow", "GroundTiles",
// "CameraOverlay"), lets fields name meshes ("Box", "FloorBox", ...) and
// materials ({"asset": key}), and reads content/materials/ as "material" assets.
// Call once at start-up, before templates are read.

namespace nk {

void RegisterRenderComponents();

}  // namespace nk
