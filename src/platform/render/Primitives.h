#pragma once
// Low-poly primitive meshes, built once and shared by every renderer that uses them.
// All are centred on the origin; edit a copy (MeshFilter::mesh()), never the shared one.

#include <memory>
#include <string_view>

#include "platform/render/Mesh.h"

namespace nk {

class Primitives {
public:
    static std::shared_ptr<Mesh> Box();       // 1 x 1 x 1
    static std::shared_ptr<Mesh> Plane();     // 1 x 1 on the floor (x, z), facing up
    static std::shared_ptr<Mesh> Quad();      // 1 x 1 in (x, y), facing -z
    static std::shared_ptr<Mesh> Cylinder();  // radius 0.5, height 1, upright
    static std::shared_ptr<Mesh> Sphere();    // radius 0.5
    static std::shared_ptr<Mesh> Capsule();   // radius 0.5, height 2, upright
    // By name ("Box", "Plane", "Quad", "Cylinder", "Sphere", "Capsule"); null otherwise.
    static std::shared_ptr<Mesh> Find(std::string_view name);
};

}  // namespace nk
