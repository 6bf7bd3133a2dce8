#pragma once
// Geometry a renderer draws: vertex, texture-coordinate, normal and colour arrays plus a
// triangle list. A mesh only records what changed; the backend re-uploads it when drawn.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Vec.h"
#include "platform/render/GpuResource.h"

namespace nk {

struct Bounds {
    Vec3 center;
    Vec3 extents;  // half size
    Vec3 min() const { return center - extents; }
    Vec3 max() const { return center + extents; }
};

class Mesh {
public:
    Mesh() = default;
    explicit Mesh(std::string name) : name_(std::move(name)) {}
    // Copies the CPU arrays; the copy gets GPU buffers of its own when first drawn.
    Mesh(const Mesh& other);
    Mesh& operator=(const Mesh&) = delete;
    ~Mesh();

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    // Empties every array but keeps their storage, so a mesh rebuilt every frame
    // stops allocating once it has seen its largest size.
    void Clear();
    // Room for this many vertices (with their texture coordinates) and indices, so that a
    // mesh rebuilt every frame at varying sizes does not allocate while it stays below them.
    void Reserve(size_t vertices, size_t indices);
    void SetVertices(std::span<const Vec3> vertices);
    void SetUVs(std::span<const Vec2> uvs);
    void SetNormals(std::span<const Vec3> normals);
    void SetColors(std::span<const Color> colors);
    // Three indices per triangle, clockwise seen from the side that shows.
    void SetTriangles(std::span<const uint32_t> indices);

    const std::vector<Vec3>& vertices() const { return vertices_; }
    const std::vector<Vec2>& uvs() const { return uvs_; }
    const std::vector<Vec3>& normals() const { return normals_; }
    const std::vector<Color>& colors() const { return colors_; }
    const std::vector<uint32_t>& triangles() const { return indices_; }
    int vertexCount() const { return static_cast<int>(vertices_.size()); }
    int indexCount() const { return static_cast<int>(indices_.size()); }

    // False when an index points past the vertex array (a half-rebuilt mesh); such a mesh
    // is skipped rather than handed to the GPU.
    bool drawable() const;
    const Bounds& bounds() const;

    // Changes with every change, and no two meshes ever share one, so a mesh and its version
    // tell what it holds: backends compare it with what they uploaded last, and a mesh rebuilt
    // every frame can tell that nobody else touched it since.
    uint64_t version() const { return version_; }

    // Backend-side buffers; owned here so they go away with the mesh. Drawing a const mesh
    // may (re)create them: they cache the CPU arrays, they don't change the mesh.
    GpuResource* gpu() const { return gpu_.get(); }
    void SetGpu(std::unique_ptr<GpuResource> gpu) const;

private:
    void Touch() {
        version_ = ++lastVersion_;
        boundsValid_ = false;
    }

    std::string name_;
    std::vector<Vec3> vertices_;
    std::vector<Vec2> uvs_;
    std::vector<Vec3> normals_;
    std::vector<Color> colors_;
    std::vector<uint32_t> indices_;
    uint32_t maxIndex_ = 0;
    static inline uint64_t lastVersion_ = 0;  // meshes live on the main thread
    uint64_t version_ = ++lastVersion_;
    mutable Bounds bounds_;
    mutable bool boundsValid_ = false;
    mutable std::unique_ptr<GpuResource> gpu_;  // a cache of the GPU copy, not state
};

}  // namespace nk
