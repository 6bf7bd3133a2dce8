// Ray casts, physics steps and character moves over a map-sized world of 1,000 colliders,
// each measured through the broad phase and by testing every collider in turn; the summary
// line gives what the broad phase buys.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "core/GameLayers.h"
#include "platform/engine/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterMover.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/SphereCollider.h"

using namespace nk;

namespace {

// Every benchmark builds its own Map from the same seed, so paired benchmarks start from the same
// world and cast the same rays. One of each pair asks PhysicsWorld, while the other loops over a
// Flat copy of the shapes, layers and trigger flags. Setup and ray generation stay outside the
// timed loops, but moving the guards and bullets is timed in both step variants. SummaryReporter
// keeps each time under its benchmark's name, and main prints the comparison once all runs are
// done.
constexpr int kWalls = 500, kProps = 150, kGuards = 150, kPickups = 150, kBullets = 50;
constexpr float kMapHalf = 50;  // a 100 x 100 map
constexpr int kRays = 1024;
constexpr float kSight = 20;

// Sits on each pickup and bullet, so that trigger callbacks have a receiver that does almost no
// work of its own.
struct Touches : Component {
    int count = 0;
    void OnTriggerEnter(Collider&) override { ++count; }
    void OnTriggerStay(Collider&) override { ++count; }
};

// The map: walls, props, guards and pickups placed at random, bullets that fly every step.
struct Map {
    Engine engine;
    std::vector<Collider*> colliders;
    std::vector<Transform*> moving;  // guards and bullets
    std::vector<Vec3> velocity;
    CharacterMover* player = nullptr;
    // The fixed seed makes every Map draw the same sequence. An extra draw anywhere in the
    // constructor shifts all placements after it, and the rays too.
    std::mt19937 rng{42};

    float Uniform(float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); }
    Vec3 Spot() { return {Uniform(-kMapHalf, kMapHalf), 0, Uniform(-kMapHalf, kMapHalf)}; }
    GameObject* Object(const char* name, Vec3 at, int layer, float yaw = 0) {
        GameObject* o = engine.scene().CreateObject(name);
        o->transform().SetPosition(at);
        o->transform().SetEulerAngles({0, yaw, 0});
        o->SetLayer(layer);
        return o;
    }

    Map() {
        // Must come before any object takes a layer and before BM_RayBroadPhase looks up the
        // "Wall" mask by name.
        Core::GameLayers::Register();
        for (int i = 0; i < kWalls; ++i) {
            // Every fifth wall gets a random angle and the rest line up with the axes: i = 1 and 3
            // give 90 degrees, i = 2 and 4 give 0. That leaves 100 of the 500 walls oblique.
            float yaw = i % 5 == 0 ? Uniform(0, 180) : (i % 2) * 90.f;
            auto* b = Object("Wall", Spot() + Vec3{0, 1, 0}, Core::GameLayers::kWall, yaw)
                          ->AddComponent<BoxCollider>();
            b->size = {Uniform(1, 6), 2, 0.5f};
            colliders.push_back(b);
        }
        for (int i = 0; i < kProps; ++i) {
            auto* b =
                Object("Prop", Spot() + Vec3{0, 0.5f, 0}, Core::GameLayers::kProp, Uniform(0, 90))
                    ->AddComponent<BoxCollider>();
            colliders.push_back(b);
        }
        for (int i = 0; i < kGuards; ++i) {
            auto* c =
                Object("Guard", Spot(), Core::GameLayers::kEnemy)->AddComponent<CapsuleCollider>();
            c->center = {0, 1, 0};
            c->radius = 0.4f;
            colliders.push_back(c);
            moving.push_back(&c->transform());
            // Pushed together with the transform, because Advance pairs moving[i] with
            // velocity[i]. Normalizing gives every guard the same speed of 2 units a second in a
            // random direction.
            velocity.push_back(Vec3{Uniform(-1, 1), 0, Uniform(-1, 1)}.Normalized() * 2.f);
        }
        // Indices 0 to 149 become pickups and 150 to 199 bullets; the two differ in layer and
        // radius, and only bullets move.
        for (int i = 0; i < kPickups + kBullets; ++i) {
            bool bullet = i >= kPickups;
            auto* s = Object(bullet ? "Bullet" : "Money", Spot() + Vec3{0, 0.5f, 0},
                             bullet ? Core::GameLayers::kBullet : Core::GameLayers::kProp)
                          ->AddComponent<SphereCollider>();
            s->radius = bullet ? 0.2f : 0.3f;
            s->isTrigger = true;
            s->gameObject().AddComponent<Touches>();
            colliders.push_back(s);
            if (bullet) {
                moving.push_back(&s->transform());
                velocity.push_back(Vec3{Uniform(-1, 1), 0, Uniform(-1, 1)}.Normalized() * 8.f);
            }
        }
        // The player is left out of colliders, so code that needs all 1,001 has to append it, as
        // Flat and BM_StepAllPairs do.
        player =
            Object("Player", {0, 0, 0}, Core::GameLayers::kPlayer)->AddComponent<CharacterMover>();
        player->center = {0, 1, 0};
        player->radius = 0.4f;
        // Comes last, once every pose and size is final. The ray benchmarks never step the world,
        // and Flat copies the world shapes after this point.
        engine.Use<PhysicsWorld>().SyncTransforms();
    }

    // One fixed step of motion for guards and bullets, wrapping round the map's edges.
    void Advance(float dt) {
        for (size_t i = 0; i < moving.size(); ++i) {
            Vec3 p = moving[i]->position() + velocity[i] * dt;
            // Flipping the sign keeps the overshoot, which is at most one step, so the next step
            // lands inside again. With a step of 0.16, 49.9 goes to 50.06, flips to -50.06, then
            // reaches -49.9.
            if (std::abs(p.x) > kMapHalf) p.x = -p.x;
            if (std::abs(p.z) > kMapHalf) p.z = -p.z;
            // This moves only the transform. Callers bring the collision shapes up to date
            // afterwards, through Step, SyncTransforms or ComputeWorldShape.
            moving[i]->SetPosition(p);
        }
    }

    struct Ray {
        Vec3 origin, dir;
    };
    std::vector<Ray> SightLines() {
        std::vector<Ray> rays;
        for (int i = 0; i < kRays; ++i) {
            // Sine and cosine of one angle make a level direction of length 1, so kSight is a
            // distance in world units.
            float a = Uniform(0, 2 * kPi);
            rays.push_back({Spot() + Vec3{0, 1, 0}, {std::sin(a), 0, std::cos(a)}});
        }
        return rays;
    }
};

// The best an all-colliders pass can do: shapes, layers and trigger flags packed tight.
struct Flat {
    // The three arrays run in parallel: index k is the same collider in each. Shapes are a
    // snapshot that goes stale when things move; layers and trigger flags do not change here.
    std::vector<WorldShape> shapes;
    std::vector<int> layers;
    // Uses char because vector<bool> packs its flags into bits, which would add unpacking work to
    // the inner loops.
    std::vector<char> triggers;
    explicit Flat(const Map& map) {
        for (Collider* c : map.colliders) Add(*c);
        Add(*map.player);
    }
    void Add(const Collider& c) {
        shapes.push_back(c.worldShape());
        layers.push_back(c.gameObject().layer());
        triggers.push_back(c.actsAsTrigger());
    }
};

// Call after the timed loop, when iterations() holds the full count. Inverting the rate gives time
// per iteration: 1,000,000 iterations in 0.5 s show as 500 ns.
void PerItem(benchmark::State& state, const char* what) {
    state.counters[what] =
        benchmark::Counter(static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_RayBroadPhase(benchmark::State& state) {
    Map map;
    auto rays = map.SightLines();
    const int walls = LayerMask::GetMask({"Wall"});
    const PhysicsWorld& world = map.engine.Use<PhysicsWorld>();
    size_t i = 0, hits = 0;
    for (auto _ : state) {
        const Map::Ray& r = rays[i++ % rays.size()];
        RaycastHit hit;
        hits += world.Raycast(r.origin, r.dir, hit, kSight, walls);
        benchmark::DoNotOptimize(hit);
    }
    // Both ray benchmarks report this over the same cycle of 1,024 rays, so a clear difference
    // between them means they are not answering the same question.
    state.counters["hit_rate"] = static_cast<double>(hits) / state.iterations();
    PerItem(state, "per_ray");
}

void BM_RayAllColliders(benchmark::State& state) {
    Map map;
    Flat flat(map);
    auto rays = map.SightLines();
    size_t i = 0, hits = 0;
    for (auto _ : state) {
        const Map::Ray& r = rays[i++ % rays.size()];
        // Starts at the sight limit and shrinks to the nearest hit so far. After a hit at 12, a
        // wall at 15 is beyond the limit passed to RayShape and cannot replace it.
        float best = kSight;
        bool any = false;
        for (size_t k = 0; k < flat.shapes.size(); ++k) {
            if (flat.layers[k] != Core::GameLayers::kWall || flat.triggers[k]) continue;
            float t;
            Vec3 n;
            if (RayShape(flat.shapes[k], r.origin, r.dir, best, t, n)) {
                best = t;
                any = true;
            }
        }
        hits += any;
        benchmark::DoNotOptimize(best);
    }
    state.counters["hit_rate"] = static_cast<double>(hits) / state.iterations();
    PerItem(state, "per_ray");
}

void BM_StepBroadPhase(benchmark::State& state) {
    Map map;
    PhysicsWorld& world = map.engine.Use<PhysicsWorld>();
    const float dt = world.fixedTimeStep();
    for (auto _ : state) {
        map.Advance(dt);
        world.Step(dt);  // re-reads every pose, then one fixed step of trigger contacts
    }
    PerItem(state, "per_step");
}

void BM_StepAllPairs(benchmark::State& state) {
    Map map;
    Flat flat(map);
    const float dt = map.engine.Use<PhysicsWorld>().fixedTimeStep();
    // Must keep the order Flat was built in, colliders first and player last, since the loop
    // writes flat.shapes[k] from all[k].
    std::vector<Collider*> all = map.colliders;
    all.push_back(map.player);
    size_t contacts = 0;
    for (auto _ : state) {
        map.Advance(dt);
        for (size_t k = 0; k < all.size(); ++k) flat.shapes[k] = all[k]->ComputeWorldShape();
        for (size_t a = 0; a < all.size(); ++a) {
            if (!flat.triggers[a]) continue;
            // A trigger and a solid are tested once, from the trigger's side. Two triggers would
            // meet twice, so the pair is skipped when b < a: triggers 800 and 850 are tested at a
            // = 800 and passed over at a = 850.
            for (size_t b = 0; b < all.size(); ++b)
                if (b != a && !(flat.triggers[b] && b < a) &&
                    ShapesOverlap(flat.shapes[a], flat.shapes[b]))
                    ++contacts;
        }
    }
    benchmark::DoNotOptimize(contacts);
    PerItem(state, "per_step");
}

void BM_SyncOnly(benchmark::State& state) {
    Map map;
    PhysicsWorld& world = map.engine.Use<PhysicsWorld>();
    for (auto _ : state) {
        map.Advance(world.fixedTimeStep());
        world.SyncTransforms();
    }
    PerItem(state, "per_sync");
}

void BM_PlayerMove(benchmark::State& state) {
    Map map;
    // Integer division holds the heading for 30 moves, a leg of up to 6 units, then adds 2.1
    // radians. Three turns make 6.3, nearly a full circle, so an unblocked path stays close to the
    // start.
    int turn = 0;
    for (auto _ : state) {
        // A sprint of 0.2 units a frame, turning every 30 frames, sliding along what it meets.
        float a = (turn++ / 30) * 2.1f;
        map.player->Move(Vec3{std::sin(a), 0, std::cos(a)} * 0.2f);
    }
    PerItem(state, "per_move");
}

BENCHMARK(BM_RayBroadPhase);
BENCHMARK(BM_RayAllColliders);
BENCHMARK(BM_StepBroadPhase);
BENCHMARK(BM_StepAllPairs);
BENCHMARK(BM_SyncOnly);
BENCHMARK(BM_PlayerMove);

// Keeps each benchmark's time per iteration for the closing comparison.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        // Aggregates such as means are skipped, as are runs with no iterations, which would divide
        // by zero. The accumulated time is in seconds for the whole run, hence the factor 1e9.
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && run.iterations > 0)
                nanoseconds_[run.benchmark_name()] =
                    run.real_accumulated_time * 1e9 / static_cast<double>(run.iterations);
    }
    void PrintSummary() const {
        // Gives 0 for a benchmark that did not run, for instance when filtered out on the command
        // line; the callers then leave out its line.
        auto ns = [&](const char* name) {
            auto it = nanoseconds_.find(name);
            return it == nanoseconds_.end() ? 0.0 : it->second;
        };
        auto line = [&](const char* what, const char* tree, const char* brute) {
            double t = ns(tree), b = ns(brute);
            if (t > 0 && b > 0)
                std::printf("%-22s broad phase %10.0f ns   all colliders %10.0f ns   %6.1fx\n",
                            what, t, b, b / t);
        };
        std::printf("\n%d colliders (%d walls, %d props, %d guards, %d pickups, %d bullets)\n",
                    kWalls + kProps + kGuards + kPickups + kBullets + 1, kWalls, kProps, kGuards,
                    kPickups, kBullets);
        line("ray (20 units, walls)", "BM_RayBroadPhase", "BM_RayAllColliders");
        line("physics step", "BM_StepBroadPhase", "BM_StepAllPairs");
        if (ns("BM_SyncOnly") > 0)
            std::printf("%-22s %10.0f ns of each step re-read poses\n", "", ns("BM_SyncOnly"));
        if (ns("BM_PlayerMove") > 0)
            std::printf("%-22s %10.0f ns\n", "player move", ns("BM_PlayerMove"));
    }

private:
    // Keyed by the registered benchmark name, so renaming a benchmark means changing the strings
    // in PrintSummary as well.
    std::map<std::string, double> nanoseconds_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintSummary();
    benchmark::Shutdown();
    return 0;
}
