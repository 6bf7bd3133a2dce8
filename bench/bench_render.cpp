// The renderer's CPU side with a map of 30 guards: building and sorting the draw list,
// and rebuilding plus uploading every guard's view cone each frame, on the null backend
// and, when an offscreen GLES 3 context can be made, on the GL one.

#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/render/BlobShadow.h"
#include "platform/render/Camera.h"
#include "platform/render/GlBackend.h"
#include "platform/render/Light.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Window.h"
#include "platform/scene/Transform.h"

#include "support/AllocationCounter.h"

namespace {

using namespace nk;

// Each benchmark builds a Map scene, switches the renderer to GL if asked, and runs warm-up frames
// before it starts counting. DrawList then renders an unchanging full map, while ConeUpload
// rebuilds the cones of a cones-only map before each render. Report turns the growth in allocation
// and upload counts into per-frame figures. The GL variants share one window, created on first use
// and released at the end of main.
constexpr int kGuards = 30;
constexpr int kWalls = 40;

struct Map {
    std::unique_ptr<Engine> engine = std::make_unique<Engine>();
    RenderSystem* render = nullptr;
    std::vector<Mesh*> cones;
    // Scratch space shared by all cones. Resizing down keeps the capacity, so once the largest
    // cone has been built these vectors stop allocating.
    std::vector<Vec3> vertices;
    std::vector<Vec2> uvs;
    std::vector<uint32_t> triangles;
    float turn = 0;

    MeshRenderer* Part(const char* name, std::shared_ptr<Mesh> mesh,
                       const std::shared_ptr<Material>& material, Vec3 local, Vec3 scale,
                       Transform* parent) {
        GameObject* o = engine->scene().CreateObject(name, parent);
        o->transform().SetLocalPosition(local);
        o->transform().SetLocalScale(scale);
        o->AddComponent<MeshFilter>()->SetSharedMesh(std::move(mesh));
        MeshRenderer* r = o->AddComponent<MeshRenderer>();
        r->SetSharedMaterial(material);
        return r;
    }

    // With conesOnly the floor, walls, bodies and shadows are left out, so that the cost of the
    // cones is not buried under other draws.
    explicit Map(bool conesOnly) {
        render = &engine->Use<RenderSystem>();
        GameObject* sun = engine->scene().CreateObject("Sun");
        sun->transform().SetEulerAngles({50, 30, 0});
        sun->AddComponent<Light>();
        GameObject* eye = engine->scene().CreateObject("Camera");
        eye->SetTag("MainCamera");
        Vec3 forward = Quat::Euler(60, 0, 0) * Vec3::Forward();
        // Backs the camera off 25 units along its own line of sight, which keeps the origin, the
        // middle of the map, in the centre of the view.
        eye->transform().SetPosition(forward * -25.f);
        eye->transform().SetEulerAngles({60, 0, 0});
        // Sized to see the whole map, so every guard is drawn.
        eye->AddComponent<Camera>()->orthographicSize = 22;

        auto floor = Material::Create(Shader::kUnlit);
        auto wall = Material::Create(Shader::kLit);
        auto body = Material::Create(Shader::kLit);
        auto head = Material::Create(Shader::kLit);
        auto cone = Material::Create(Shader::kViewCone);
        if (!conesOnly) {
            Part("Floor", Primitives::Plane(), floor, {}, {30, 1, 40}, nullptr);
            // Eight walls to a row, five rows: i = 10 is column 2 of row 1, at x = -6 and z = -10.
            for (int i = 0; i < kWalls; ++i)
                Part("Wall", Primitives::Box(), wall,
                     {-14.f + (i % 8) * 4.f, 1, -18.f + (i / 8) * 8.f}, {2, 2, 0.5f}, nullptr);
        }
        for (int g = 0; g < kGuards; ++g) {
            GameObject* guard = engine->scene().CreateObject("Guard");
            guard->transform().SetPosition({-12.5f + (g % 6) * 5.f, 0, -16.f + (g / 6) * 8.f});
            guard->transform().SetEulerAngles({0, g * 37.f, 0});
            Transform* t = &guard->transform();
            if (!conesOnly) {
                Part("Body", Primitives::Capsule(), body, {0, 0.8f, 0}, {0.7f, 0.4f, 0.7f}, t);
                Part("Head", Primitives::Sphere(), head, {0, 1.7f, 0}, {0.5f, 0.5f, 0.5f}, t);
                Part("Gun", Primitives::Box(), wall, {0.3f, 1.1f, 0.4f}, {0.1f, 0.1f, 0.5f}, t);
                guard->AddComponent<BlobShadow>();
            }
            // Created without a mesh. The one its MeshFilter returns is kept in cones, so that
            // later rebuilds refill it in place.
            MeshRenderer* quad = Part("ViewQuad", nullptr, cone, {0, 0.05f, 0}, Vec3::One(), t);
            quad->material()->SetFloat("_Distance", 6);  // each guard owns a copy
            cones.push_back(quad->GetComponent<MeshFilter>()->mesh());
            RebuildCone(*cones.back(), 8, 0);
        }
    }

    // A fan of 1 + 3 * corners + 6 points, as the view-cone geometry makes.
    void RebuildCone(Mesh& mesh, int corners, float yaw) {
        // Eight corners give 30 outline points, 31 vertices with the apex, and 29 triangles. The
        // constant 6 also keeps the division by ends - 1 below away from zero.
        const int ends = 3 * corners + 6;
        vertices.resize(1 + ends);
        uvs.resize(1 + ends);
        vertices[0] = {};
        uvs[0] = {};
        for (int i = 0; i < ends; ++i) {
            // Spreads the points evenly over 90 degrees centred on yaw, with the first and last
            // exactly on the edges.
            float a = (yaw - 45.f + 90.f * i / (ends - 1)) * kDeg2Rad;
            // Varies the reach between 4 and 7, so the outline changes shape as the cone turns and
            // is not just rotated.
            float reach = 4.f + 3.f * std::fabs(std::sin(a * 3.f));
            vertices[i + 1] = {std::sin(a) * reach, 0, std::cos(a) * reach};
            // The UV is the point's offset from the apex in local units, not a 0 to 1 coordinate.
            uvs[i + 1] = {vertices[i + 1].x, vertices[i + 1].z};
        }
        triangles.resize(3 * (vertices.size() - 2));
        // Written as k + 2 < size to avoid an unsigned subtraction. Triangle k joins the apex to
        // outline vertices k + 1 and k + 2.
        for (uint32_t k = 0; k + 2 < vertices.size(); ++k) {
            triangles[3 * k] = 0;
            triangles[3 * k + 1] = k + 1;
            triangles[3 * k + 2] = k + 2;
        }
        // Cleared first because the new cone may have fewer vertices than the old triangles refer
        // to. Triangles are set last, when the vertices they index are in place.
        mesh.Clear();
        mesh.SetVertices(vertices);
        mesh.SetUVs(uvs);
        mesh.SetTriangles(triangles);
    }

    // Corner counts run from 6 to 10, which gives 25 to 37 vertices. The count depends only on the
    // cone's index, so from one frame to the next a mesh changes its contents but not its size.
    void RebuildAllCones() {
        turn += 3;
        for (size_t i = 0; i < cones.size(); ++i)
            RebuildCone(*cones[i], 6 + static_cast<int>(i % 5), turn + i * 11.f);
    }
};

// The window is tried once, on the first call; a failure leaves a null pointer that later calls
// return without trying again. Returning a reference lets main release it.
std::unique_ptr<Window>& GlWindow() {
    static std::unique_ptr<Window> window = [] {
        LogCapture quiet;
        return Window::Create(375, 665, true);
    }();
    return window;
}

// On false the state is already marked as skipped and the caller must return without entering its
// loop. Call it before the first frame, so that the warm-up uploads go to the GL backend.
bool UseGl(Map& map, benchmark::State& state) {
    if (!GlWindow()) {
        state.SkipWithError("no offscreen GLES 3 context");
        return false;
    }
    LogCapture quiet;
    auto backend = GlBackend::Create();
    if (!backend) {
        state.SkipWithError("GL backend unavailable");
        return false;
    }
    map.render->UseBackend(std::move(backend));
    GlWindow()->ApplyTo(*map.render);
    return true;
}

// Divides by the iteration count, so it belongs after the timed loop. Draws and renderers come
// from the renderer's current stats, not from an average.
void Report(benchmark::State& state, Map& map, long allocations, int uploads) {
    const RenderStats& s = map.render->stats();
    state.counters["draws"] = s.draws;
    state.counters["renderers"] = s.renderers;
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(allocations) / state.iterations());
    state.counters["cone_uploads/frame"] =
        benchmark::Counter(static_cast<double>(uploads) / state.iterations());
}

// The counters run for a mesh's whole life, so callers subtract an earlier reading. A mesh without
// a GPU object counts as zero.
int ConeUploads(const Map& map) {
    int n = 0;
    for (const Mesh* m : map.cones) n += m->gpu() ? m->gpu()->uploads : 0;
    return n;
}

// Draw list: prepare, cull, sort and hand over every renderer of the map; cones still.
void DrawList(benchmark::State& state, bool gl) {
    Map map(false);
    if (gl && !UseGl(map, state)) return;
    map.engine->Frame(1.f / 60);  // first frame compiles and uploads everything
    // Waits for the warm-up frame's GL work, which could otherwise spill into the first timed
    // iteration.
    if (gl) glFinish();
    long before = AllocationCount();
    for (auto _ : state) {
        map.render->Render();
        if (gl) {
            state.PauseTiming();
            glFinish();  // keep llvmpipe's rasterising out of the CPU-side figure
            state.ResumeTiming();
        }
    }
    Report(state, map, AllocationCount() - before, 0);
}

// Every guard's cone rebuilt (Clear, SetVertices, SetUVs, SetTriangles) and sent.
void ConeUpload(benchmark::State& state, bool gl) {
    Map map(true);
    if (gl && !UseGl(map, state)) return;
    for (int i = 0; i < 3; ++i) {  // let the buffers reach their largest size
        map.RebuildAllCones();
        map.engine->Frame(1.f / 60);
    }
    if (gl) glFinish();
    // Both baselines are read after the warm-up, so first-time uploads and buffer growth stay out
    // of the per-frame figures.
    int uploadsBefore = ConeUploads(map);
    long before = AllocationCount();
    for (auto _ : state) {
        map.RebuildAllCones();
        map.render->Render();
        if (gl) {
            state.PauseTiming();
            glFinish();
            state.ResumeTiming();
        }
    }
    Report(state, map, AllocationCount() - before, ConeUploads(map) - uploadsBefore);
}

void BM_DrawList_Null(benchmark::State& state) {
    DrawList(state, false);
}
void BM_DrawList_GL(benchmark::State& state) {
    DrawList(state, true);
}
void BM_ViewConeUpload_Null(benchmark::State& state) {
    ConeUpload(state, false);
}
void BM_ViewConeUpload_GL(benchmark::State& state) {
    ConeUpload(state, true);
}

BENCHMARK(BM_DrawList_Null)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawList_GL)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ViewConeUpload_Null)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ViewConeUpload_GL)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::printf(
        "\nOne frame of a map with %d guards (body, head, gun, blob shadow, view cone) and %d "
        "walls; a 60 fps frame is 16667 us.\n",
        kGuards, kWalls);
    benchmark::Shutdown();
    // Released only after every benchmark's Map, with its GL backend, has been destroyed, and
    // without waiting for static destruction.
    GlWindow().reset();
    return 0;
}
