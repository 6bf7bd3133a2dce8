/*
 * Replaces the UVs of the object's own mesh copy with a snapshot of its vertices' world positions.
 */
#include "platform/render/GroundTiles.h"

#include <vector>

#include "platform/render/MeshFilter.h"
#include "platform/scene/Transform.h"
#include "platform/templates/ComponentRegistry.h"

namespace nk {

void GroundTiles::Describe(FieldList<GroundTiles>& f) {
    f.Field("tileSize", &GroundTiles::tileSize);
}

void GroundTiles::Apply() {
    MeshFilter* filter = GetComponent<MeshFilter>();
    // Leaving early keeps the existing UVs; a tileSize of zero would divide by zero below.
    if (!filter || !filter->sharedMesh() || tileSize <= 0) return;
    Mesh* mesh = filter->mesh();  // the ground's own copy, never the shared plane
    const Mat4 toWorld = transform().localToWorldMatrix();
    std::vector<Vec2> uvs;
    uvs.reserve(mesh->vertices().size());
    for (Vec3 v : mesh->vertices()) {
        Vec3 w = toWorld.MultiplyPoint(v);
        // With tileSize 2, world x 5 and z -3 give (2.5, -1.5).
        uvs.push_back({w.x / tileSize, w.z / tileSize});
    }
    mesh->SetUVs(uvs);
}

}  // namespace nk
