#pragma once
// The meshes templates can name: the primitives ("Box", "Plane", "Quad", "Cylinder",
// "Sphere", "Capsule") and "FloorBox", a 1 x 1 x 1 box standing on its origin, so that walls
// and gates placed at floor height rise from the floor whatever their scale.

#include <memory>
#include <string_view>

#include "platform/render/Mesh.h"

namespace nk {

class MeshLibrary {
public:
    static std::shared_ptr<Mesh> FloorBox();
    // Null for an unknown name.
    static std::shared_ptr<Mesh> Find(std::string_view name);
};

}  // namespace nk
