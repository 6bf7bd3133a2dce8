#include <gtest/gtest.h>

#include "platform/render/NullBackend.h"
#include "platform/render/RenderFixtures.h"

using namespace nk;
using namespace nk::test;

namespace {

// A fan like a guard's view cone: apex plus `rays` points on an arc.
void BuildFan(Mesh& mesh, int rays, float reach) {
    std::vector<Vec3> v{{0, 0, 0}};
    std::vector<Vec2> uv{{0, 0}};
    for (int i = 0; i < rays; ++i) {
        float a = (-30.f + 60.f * i / (rays - 1)) * kDeg2Rad;
        Vec3 p{std::sin(a) * reach, 0, std::cos(a) * reach};
        v.push_back(p);
        uv.push_back({p.x, p.z});
    }
    std::vector<uint32_t> tris;
    for (uint32_t k = 0; k + 2 < v.size(); ++k) tris.insert(tris.end(), {0, k + 1, k + 2});
    mesh.Clear();
    mesh.SetVertices(v);
    mesh.SetUVs(uv);
    mesh.SetTriangles(tris);
}

TEST(Mesh, RebuiltEveryFrameUploadsOnlyWhenChangedAndKeepsItsBuffers) {
    Engine engine;
    MakeCamera(engine, {0, 10, 0}, {90, 0, 0});
    MeshRenderer* cone =
        MakeRenderer(engine, "Cone", nullptr, Material::Create(Shader::kViewCone), {});
    Mesh* mesh = cone->GetComponent<MeshFilter>()->mesh();
    BuildFan(*mesh, 7, 4);
    engine.Frame(1.f / 60);
    ASSERT_NE(mesh->gpu(), nullptr);
    EXPECT_EQ(mesh->gpu()->uploads, 1);
    EXPECT_EQ(mesh->gpu()->allocations, 1);

    engine.Frame(1.f / 60);  // nothing changed: nothing sent
    EXPECT_EQ(mesh->gpu()->uploads, 1);

    struct Step {
        int rays;
        int uploads, allocations;
    };
    // Same size and smaller reuse the buffers; growing past them reallocates with room
    // to spare, so the next small growth fits.
    const Step steps[] = {{7, 2, 1}, {5, 3, 1}, {7, 4, 1}, {8, 5, 2}, {10, 6, 2}, {10, 7, 2}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.rays);
        BuildFan(*mesh, s.rays, 4);
        engine.Frame(1.f / 60);
        EXPECT_EQ(mesh->gpu()->uploads, s.uploads);
        EXPECT_EQ(mesh->gpu()->allocations, s.allocations);
        EXPECT_GE(mesh->gpu()->vertexCapacity, mesh->vertices().size());
    }
    // Rebuilding at a size seen before reuses the CPU arrays as well.
    const Vec3* storage = mesh->vertices().data();
    BuildFan(*mesh, 9, 4);
    EXPECT_EQ(mesh->vertices().data(), storage);
}

TEST(Mesh, HalfRebuiltMeshIsNotDrawn) {
    Engine engine;
    MakeCamera(engine, {0, 10, 0}, {90, 0, 0});
    MeshRenderer* cone =
        MakeRenderer(engine, "Cone", nullptr, Material::Create(Shader::kViewCone), {});
    Mesh* mesh = cone->GetComponent<MeshFilter>()->mesh();
    BuildFan(*mesh, 9, 4);
    // New, shorter vertices while the old triangles still point past them.
    std::vector<Vec3> fewer(mesh->vertices().begin(), mesh->vertices().begin() + 4);
    mesh->SetVertices(fewer);
    EXPECT_FALSE(mesh->drawable());
    engine.Frame(1.f / 60);
    EXPECT_EQ(engine.Use<RenderSystem>().stats().draws, 0);

    // A trailing partial triangle is dropped rather than read past.
    const uint32_t tris[] = {0, 1, 2, 0, 2};
    mesh->SetTriangles(tris);
    EXPECT_EQ(mesh->indexCount(), 3);
    EXPECT_TRUE(mesh->drawable());
    engine.Frame(1.f / 60);
    EXPECT_EQ(engine.Use<RenderSystem>().stats().draws, 1);
}

TEST(Mesh, FilterCopiesASharedMeshBeforeItIsEdited) {
    Engine engine;
    MeshRenderer* r = MakeRenderer(engine, "Box", Primitives::Box(), nullptr, {});
    MeshFilter* filter = r->GetComponent<MeshFilter>();
    EXPECT_EQ(Primitives::Box(), Primitives::Box());  // built once
    Mesh* own = filter->mesh();
    EXPECT_NE(own, Primitives::Box().get());
    EXPECT_EQ(filter->mesh(), own);
    own->Clear();
    EXPECT_EQ(Primitives::Box()->vertexCount(), 24);
}

TEST(Primitives, AreClosedAndClockwiseSeenFromOutside) {
    for (const char* name : {"Box", "Cylinder", "Sphere", "Capsule", "Plane", "Quad"}) {
        SCOPED_TRACE(name);
        auto mesh = Primitives::Find(name);
        ASSERT_NE(mesh, nullptr);
        ASSERT_TRUE(mesh->drawable());
        const auto& v = mesh->vertices();
        const auto& t = mesh->triangles();
        Vec3 outside = std::string(name) == "Plane"  ? Vec3{0, 1, 0}
                       : std::string(name) == "Quad" ? Vec3{0, 0, -1}
                                                     : Vec3{};
        for (size_t i = 0; i < t.size(); i += 3) {
            Vec3 a = v[t[i]], b = v[t[i + 1]], c = v[t[i + 2]];
            Vec3 cross = Vec3::Cross(b - a, c - a);
            ASSERT_GT(cross.Length(), 1e-6f) << "degenerate triangle " << i / 3;
            // With y up and a left-handed frame, clockwise seen from outside means the
            // cross product of the edges points outwards.
            Vec3 out = outside == Vec3{} ? (a + b + c) / 3.f : outside;
            if (std::string(name) == "Cylinder" || std::string(name) == "Capsule")
                if (std::fabs(out.y) < 0.49f) out.y = 0;  // the walls face away from the axis
            EXPECT_GT(Vec3::Dot(cross, out), 0) << "triangle " << i / 3;
        }
        const Bounds& bounds = mesh->bounds();
        EXPECT_NEAR(bounds.center.Length(), 0, 1e-5f);
    }
    EXPECT_NEAR(Primitives::Capsule()->bounds().extents.y, 1, 1e-5f);
    EXPECT_NEAR(Primitives::Sphere()->bounds().extents.x, 0.5f, 1e-5f);
    EXPECT_EQ(Primitives::Find("Teapot"), nullptr);
}

}  // namespace
