/*
 * Builds six meshes in code and hands them out as shared pointers. A Builder gathers vertices and
 * triangles, fixes the winding of each triangle from a direction the caller gives as outward, then
 * copies the lot into a new Mesh. The public getters hold their mesh in a function-local static,
 * so a shape is built on its first request and the same pointer comes back afterwards.
 */
#include "platform/render/Primitives.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace nk {
namespace {

// Collects triangles and orders each one clockwise seen from outside, the side GL
// treats as front with our left-handed world.
struct Builder {
    // v, uv and n grow together, one entry per vertex, so an index in idx fits all three.
    std::vector<Vec3> v;
    std::vector<Vec2> uv;
    std::vector<Vec3> n;
    std::vector<uint32_t> idx;

    uint32_t Vertex(Vec3 p, Vec2 t, Vec3 normal) {
        v.push_back(p);
        uv.push_back(t);
        n.push_back(normal);
        return static_cast<uint32_t>(v.size() - 1);
    }
    // The cross product of two edges shows which way the corners face as listed; if it points
    // against outward, swapping b and c turns the triangle round. Corners may thus come in either
    // direction, but outward must not lie in the triangle's plane, where the sign says nothing.
    void Triangle(uint32_t a, uint32_t b, uint32_t c, Vec3 outward) {
        Vec3 cross = Vec3::Cross(v[b] - v[a], v[c] - v[a]);
        if (Vec3::Dot(cross, outward) < 0) std::swap(b, c);
        idx.insert(idx.end(), {a, b, c});
    }
    // The corners must run round the edge in order, since the quad is cut along the diagonal from
    // a to c.
    void QuadFace(uint32_t a, uint32_t b, uint32_t c, uint32_t d, Vec3 outward) {
        Triangle(a, b, c, outward);
        Triangle(a, c, d, outward);
    }
    std::shared_ptr<Mesh> Finish(const char* name) {
        auto mesh = std::make_shared<Mesh>(name);
        mesh->SetVertices(v);
        mesh->SetUVs(uv);
        mesh->SetNormals(n);
        mesh->SetTriangles(idx);
        return mesh;
    }
};

std::shared_ptr<Mesh> BuildBox() {
    Builder b;
    const Vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int axis = 0; axis < 3; ++axis)
        for (float sign : {1.f, -1.f}) {
            Vec3 normal = axes[axis] * sign;
            // The two directions across the face follow its axis in a cycle: for axis 0 (x) they
            // are y and z.
            Vec3 u = axes[(axis + 1) % 3], w = axes[(axis + 2) % 3];
            Vec3 centre = normal * 0.5f;
            uint32_t i0 = b.Vertex(centre - u * 0.5f - w * 0.5f, {0, 0}, normal);
            uint32_t i1 = b.Vertex(centre + u * 0.5f - w * 0.5f, {1, 0}, normal);
            uint32_t i2 = b.Vertex(centre + u * 0.5f + w * 0.5f, {1, 1}, normal);
            uint32_t i3 = b.Vertex(centre - u * 0.5f + w * 0.5f, {0, 1}, normal);
            b.QuadFace(i0, i1, i2, i3, normal);
        }
    return b.Finish("Box");
}

std::shared_ptr<Mesh> BuildPlane() {
    Builder b;
    Vec3 up{0, 1, 0};
    uint32_t a = b.Vertex({-0.5f, 0, -0.5f}, {0, 0}, up);
    uint32_t c = b.Vertex({0.5f, 0, -0.5f}, {1, 0}, up);
    uint32_t d = b.Vertex({0.5f, 0, 0.5f}, {1, 1}, up);
    uint32_t e = b.Vertex({-0.5f, 0, 0.5f}, {0, 1}, up);
    b.QuadFace(a, c, d, e, up);
    return b.Finish("Plane");
}

std::shared_ptr<Mesh> BuildQuad() {
    Builder b;
    Vec3 back{0, 0, -1};
    uint32_t a = b.Vertex({-0.5f, -0.5f, 0}, {0, 0}, back);
    uint32_t c = b.Vertex({0.5f, -0.5f, 0}, {1, 0}, back);
    uint32_t d = b.Vertex({0.5f, 0.5f, 0}, {1, 1}, back);
    uint32_t e = b.Vertex({-0.5f, 0.5f, 0}, {0, 1}, back);
    b.QuadFace(a, c, d, e, back);
    return b.Finish("Quad");
}

constexpr int kSegments = 12;

// Step i turns 30 degrees round the y axis, so i = 3 lies on +z. Passing kSegments comes back to
// the start, which closes the loop.
Vec3 Ring(int i, float radius, float y) {
    float a = 2.f * kPi * static_cast<float>(i) / kSegments;
    return {std::cos(a) * radius, y, std::sin(a) * radius};
}

std::shared_ptr<Mesh> BuildCylinder() {
    Builder b;
    for (int i = 0; i < kSegments; ++i) {
        float u0 = static_cast<float>(i) / kSegments, u1 = static_cast<float>(i + 1) / kSegments;
        Vec3 lo0 = Ring(i, 0.5f, -0.5f), lo1 = Ring(i + 1, 0.5f, -0.5f);
        Vec3 hi0 = Ring(i, 0.5f, 0.5f), hi1 = Ring(i + 1, 0.5f, 0.5f);
        // The sum of the two corner directions points through the middle of the facet. All four
        // corners take it as their normal, so the side is shaded as flat facets.
        Vec3 out = Ring(i, 1, 0) + Ring(i + 1, 1, 0);
        uint32_t a = b.Vertex(lo0, {u0, 0}, out), c = b.Vertex(lo1, {u1, 0}, out);
        uint32_t d = b.Vertex(hi1, {u1, 1}, out), e = b.Vertex(hi0, {u0, 1}, out);
        b.QuadFace(a, c, d, e, out);
    }
    // The caps need rim vertices of their own, because their normals point up or down instead of
    // sideways.
    for (float y : {0.5f, -0.5f}) {
        Vec3 normal{0, y > 0 ? 1.f : -1.f, 0};
        uint32_t centre = b.Vertex({0, y, 0}, {0.5f, 0.5f}, normal);
        for (int i = 0; i < kSegments; ++i) {
            Vec3 p0 = Ring(i, 0.5f, y), p1 = Ring(i + 1, 0.5f, y);
            uint32_t a = b.Vertex(p0, {p0.x + 0.5f, p0.z + 0.5f}, normal);
            uint32_t c = b.Vertex(p1, {p1.x + 0.5f, p1.z + 0.5f}, normal);
            b.Triangle(centre, a, c, normal);
        }
    }
    return b.Finish("Cylinder");
}

// A sphere whose upper and lower halves are pushed apart by `stretch`, which makes the
// capsule from the same code: the equator ring is doubled and joined by a straight band.
std::shared_ptr<Mesh> BuildRounded(const char* name, float radius, float stretch, int rings) {
    struct Row {
        float polar, shift;
    };
    // With 8 rings and no stretch, r runs 0..4 then 5..8, giving 9 rows. With a stretch of 1 the
    // equator r = 4 appears twice, at shifts 0.5 and -0.5, giving 10 rows, and a radius of 0.5
    // then spans y from 1 to -1. rings must be even, or rings / 2 misses the equator.
    std::vector<Row> rows;
    for (int r = 0; r <= rings / 2; ++r) rows.push_back({kPi * r / rings, stretch * 0.5f});
    for (int r = rings / 2 + (stretch > 0 ? 0 : 1); r <= rings; ++r)
        rows.push_back({kPi * r / rings, -stretch * 0.5f});

    Builder b;
    // One extra vertex per row repeats the first position with u = 1, so the texture doesn't run
    // backwards across the seam.
    const int row = kSegments + 1;
    for (size_t r = 0; r < rows.size(); ++r) {
        float y = std::cos(rows[r].polar) * radius, ring = std::sin(rows[r].polar) * radius;
        Vec3 centre{0, rows[r].shift, 0};
        for (int s = 0; s <= kSegments; ++s) {
            Vec3 p = Ring(s, ring, y) + centre;
            Vec2 uv{static_cast<float>(s) / kSegments,
                    1.f - static_cast<float>(r) / (rows.size() - 1)};
            // Measured from the shifted centre, so both equator rows get horizontal normals and
            // the band between them is shaded as a straight side.
            b.Vertex(p, uv, (p - centre).Normalized());
        }
    }
    const uint32_t last = static_cast<uint32_t>(rows.size() - 1);
    for (uint32_t r = 0; r < last; ++r)
        for (uint32_t s = 0; s < kSegments; ++s) {
            // In the first band a and c coincide at the pole, in the last band d and e do.
            uint32_t a = r * row + s, c = r * row + s + 1;
            uint32_t d = (r + 1) * row + s + 1, e = (r + 1) * row + s;
            Vec3 out = b.n[a] + b.n[c] + b.n[d] + b.n[e];
            // The quads at the poles collapse to triangles; skip the degenerate half.
            if (r > 0) b.Triangle(a, c, d, out);
            if (r + 1 < last) b.Triangle(a, d, e, out);
        }
    return b.Finish(name);
}

}  // namespace

std::shared_ptr<Mesh> Primitives::Box() {
    static const std::shared_ptr<Mesh> mesh = BuildBox();
    return mesh;
}
std::shared_ptr<Mesh> Primitives::Plane() {
    static const std::shared_ptr<Mesh> mesh = BuildPlane();
    return mesh;
}
std::shared_ptr<Mesh> Primitives::Quad() {
    static const std::shared_ptr<Mesh> mesh = BuildQuad();
    return mesh;
}
std::shared_ptr<Mesh> Primitives::Cylinder() {
    static const std::shared_ptr<Mesh> mesh = BuildCylinder();
    return mesh;
}
std::shared_ptr<Mesh> Primitives::Sphere() {
    static const std::shared_ptr<Mesh> mesh = BuildRounded("Sphere", 0.5f, 0, 8);
    return mesh;
}
std::shared_ptr<Mesh> Primitives::Capsule() {
    static const std::shared_ptr<Mesh> mesh = BuildRounded("Capsule", 0.5f, 1.f, 8);
    return mesh;
}

std::shared_ptr<Mesh> Primitives::Find(std::string_view name) {
    if (name == "Box") return Box();
    if (name == "Plane") return Plane();
    if (name == "Quad") return Quad();
    if (name == "Cylinder") return Cylinder();
    if (name == "Sphere") return Sphere();
    if (name == "Capsule") return Capsule();
    return nullptr;
}

}  // namespace nk
