/*
 * Builds the floor-standing box once, on first use, and hands the same shared mesh to every
 * caller; other names go on to Primitives.
 */
#include "platform/render/MeshLibrary.h"

#include <vector>

#include "platform/render/Primitives.h"

namespace nk {

std::shared_ptr<Mesh> MeshLibrary::FloorBox() {
    static const std::shared_ptr<Mesh> mesh = [] {
        // Works on a copy, since the primitive box is shared.
        auto box = std::make_shared<Mesh>(*Primitives::Box());
        box->SetName("FloorBox");
        std::vector<Vec3> lifted = box->vertices();
        // Moves y from -0.5..0.5 to 0..1.
        for (Vec3& v : lifted) v.y += 0.5f;
        box->SetVertices(lifted);
        return box;
    }();
    return mesh;
}

std::shared_ptr<Mesh> MeshLibrary::Find(std::string_view name) {
    if (name == "FloorBox") return FloorBox();
    return Primitives::Find(name);
}

}  // namespace nk
