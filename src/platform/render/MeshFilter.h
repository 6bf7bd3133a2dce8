#pragma once
// Holds the mesh its object's mesh renderer draws. `mesh()` gives the object a mesh of
// its own (copying a shared one on first access); `sharedMesh()` never copies.

#include <memory>

#include "platform/render/Mesh.h"
#include "platform/scene/Component.h"
#include "platform/templates/FieldListFwd.h"

namespace nk {

class MeshFilter final : public Component {
public:
    const std::shared_ptr<Mesh>& sharedMesh() const { return mesh_; }
    void SetSharedMesh(std::shared_ptr<Mesh> mesh) {
        mesh_ = std::move(mesh);
        ownMesh_ = false;
    }
    Mesh* mesh() {
        if (!ownMesh_) {
            mesh_ = mesh_ ? std::make_shared<Mesh>(*mesh_) : std::make_shared<Mesh>();
            ownMesh_ = true;
        }
        return mesh_.get();
    }

    static void Describe(FieldList<MeshFilter>& fields);

private:
    std::shared_ptr<Mesh> mesh_;
    bool ownMesh_ = false;
};

}  // namespace nk
