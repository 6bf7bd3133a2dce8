/*
 * Keeps a mesh's arrays on the CPU and marks each change through Touch(), which gives the mesh a
 * new version and drops the cached bounds. Arrays can be set in any order, since whether the
 * indices fit the vertices is tested only in drawable(). Bounds are worked out on the first
 * request after a change.
 */
#include "platform/render/Mesh.h"

#include <algorithm>

#include "platform/render/RenderBackend.h"

namespace nk {

// The version, bounds and GPU buffers are left out on purpose: the copy draws a fresh version
// number and computes its own bounds.
Mesh::Mesh(const Mesh& other)
    : name_(other.name_),
      vertices_(other.vertices_),
      uvs_(other.uvs_),
      normals_(other.normals_),
      colors_(other.colors_),
      indices_(other.indices_),
      maxIndex_(other.maxIndex_) {}

Mesh::~Mesh() = default;

void Mesh::Clear() {
    vertices_.clear();
    uvs_.clear();
    normals_.clear();
    colors_.clear();
    indices_.clear();
    maxIndex_ = 0;
    Touch();
}

void Mesh::Reserve(size_t vertices, size_t indices) {
    vertices_.reserve(vertices);
    uvs_.reserve(vertices);
    indices_.reserve(indices);
}

// The span must not point into this mesh's own array, because assign() overwrites what it would be
// reading. The same holds for the other setters.
void Mesh::SetVertices(std::span<const Vec3> vertices) {
    vertices_.assign(vertices.begin(), vertices.end());
    Touch();
}

void Mesh::SetUVs(std::span<const Vec2> uvs) {
    uvs_.assign(uvs.begin(), uvs.end());
    Touch();
}

void Mesh::SetNormals(std::span<const Vec3> normals) {
    normals_.assign(normals.begin(), normals.end());
    Touch();
}

void Mesh::SetColors(std::span<const Color> colors) {
    colors_.assign(colors.begin(), colors.end());
    Touch();
}

void Mesh::SetTriangles(std::span<const uint32_t> indices) {
    // A trailing partial triangle would make the GPU read past the list.
    size_t whole = indices.size() - indices.size() % 3;
    // Eight indices keep the first six.
    indices_.assign(indices.begin(), indices.begin() + static_cast<std::ptrdiff_t>(whole));
    maxIndex_ = 0;
    for (uint32_t i : indices_) maxIndex_ = std::max(maxIndex_, i);
    Touch();
}

bool Mesh::drawable() const {
    // A largest index of 3 needs at least four vertices. With no vertices the test fails even for
    // index 0.
    return !indices_.empty() && maxIndex_ < vertices_.size();
}

const Bounds& Mesh::bounds() const {
    if (!boundsValid_) {
        if (vertices_.empty()) {
            bounds_ = {};
        } else {
            Vec3 lo = vertices_[0], hi = vertices_[0];
            for (const Vec3& v : vertices_) {
                lo = Vec3::Min(lo, v);
                hi = Vec3::Max(hi, v);
            }
            // Centre and half size of the box: corners at 0 and 4 on an axis give centre 2 and
            // extent 2.
            bounds_ = {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
        }
        boundsValid_ = true;
    }
    return bounds_;
}

void Mesh::SetGpu(std::unique_ptr<GpuResource> gpu) const {
    gpu_ = std::move(gpu);
}

}  // namespace nk
