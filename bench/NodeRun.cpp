/*
 * Writes a generated map into a private copy of the built content, boots the game on a chosen map
 * and steps it frame by frame with a steered player. ContentWithBenchMap comes first: its result
 * is the content folder the asset system has to be given before a NodeRun is built. The NodeRun
 * constructor then loads the tables, swaps the map in, starts the level and collects the guards.
 * Frame reads those guards to pick a goal and keeps its place in frame, path and corner between
 * calls; Count only reads the guards' animator states.
 */
#include "NodeRun.h"

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "assets/EffectManager.h"
#include "assets/ResManager.h"
#include "config/ConfigMapA.h"
#include "config/ConfigMapB.h"
#include "config/DataManager.h"
#include "core/Modules.h"
#include "core/Schedules.h"
#include "gameplay/enemies/guard/NormalEnemyController.h"
#include "gameplay/level/LevelLoadStatus.h"
#include "gameplay/level/LevelModule.h"
#include "gameplay/level/MapController.h"
#include "gameplay/level/RoleModule.h"
#include "platform/animation/Animator.h"
#include "platform/assets/AssetSystem.h"
#include "platform/engine/RandomDraw.h"
#include "platform/io/Files.h"
#include "platform/navigation/NavMesh.h"
#include "platform/navigation/NavigationSystem.h"
#include "progress/UserModule.h"
#include "support/MapTables.h"

namespace {
using namespace nk;
using SteadyClock = std::chrono::steady_clock;
namespace fs = std::filesystem;
using nlohmann::json;

// A fixed step, so game time depends on the frame count alone: 300 frames are five seconds.
constexpr float kDt = 1.f / 60;
// The four border walls come on top of the crates: 196 + 4 = 200 walls.
constexpr int kGuards = nkbench::kBenchGuards, kCrates = 196, kCoins = 20;
constexpr float kHalfWidth = 20, kHalfDepth = 30;

// Drops the height, so distances and directions are measured on the floor.
Vec3 Flat(Vec3 v) {
    return {v.x, 0, v.z};
}

json Vec(float x, float y, float z) {
    return json::array({x, y, z});
}

// The generated map in the form the map generator writes: walls stand on the floor, their
// height from the template's box, the guards' routes are points beside the guards.
class MapLayout {
public:
    // The order of the steps fixes the map: walls, then guards, then coins, all from one random
    // sequence. Changing the number of guards moves the coins but no wall. Call it once per
    // object, as a second call would draw on from the used sequence and still hold the first
    // call's boxes.
    json Build() {
        json walls = json::array(), wallRefs = json::array();
        auto wall = [&](float x, float z, float length, float depth, float yaw) {
            // Numbered before the push, so the first wall is Wall_1. The reference below repeats
            // the name under "Walls/", the child that holds the walls in the finished tree.
            const std::string name = "Wall_" + std::to_string(walls.size() + 1);
            walls.push_back({{"name", name},
                             {"template", "Wall"},
                             {"position", Vec(x, 0, z)},
                             {"rotation", Vec(0, yaw, 0)},
                             {"scale", Vec(length, 1.2f, depth)}});
            wallRefs.push_back({{"ref", "Walls/" + name}});
            // FreeSpot tests against this list, so a wall added without it would not keep points
            // away.
            boxes_.push_back({x, z, length, depth, yaw});
        };
        // The border stands just outside the floor: centred on z = -30.5 with depth 1, its inner
        // face is at -30. The extra 2 in length closes the corners.
        wall(0, -kHalfDepth - 0.5f, 2 * kHalfWidth + 2, 1, 0);
        wall(0, kHalfDepth + 0.5f, 2 * kHalfWidth + 2, 1, 0);
        wall(-kHalfWidth - 0.5f, 0, 1, 2 * kHalfDepth, 0);
        wall(kHalfWidth + 0.5f, 0, 1, 2 * kHalfDepth, 0);
        // Counts walls placed, not tries, so a rejected centre costs draws but no crate. Only the
        // centre is tested: the longest half diagonal is about 2.09, so a crate 3 units from the
        // start still leaves about 0.9 free. Crates may overlap each other.
        while (walls.size() < 4 + kCrates) {
            const float x = X(), z = Z();
            // The start and the exit stay open, so the player and the gate have room.
            if (std::hypot(x - start_[0], z - start_[1]) < 3 || z > kHalfDepth - 3) continue;
            // One draw a statement: the order of a call's arguments is the compiler's.
            const float length = UniformFloat(rng_, 0.6f, 4);
            const float depth = UniformFloat(rng_, 0.4f, 1.2f);
            const bool turned = UniformFloat(rng_, 0, 1) < 0.25f;
            // The angle is drawn only for a turned crate. The others keep exactly 0, which
            // FreeSpot takes as the sign for its tighter box test.
            wall(x, z, length, depth, turned ? UniformFloat(rng_, 0, 90) : 0);
        }

        json points = json::array(), guards = json::array(), enemyRefs = json::array();
        for (int g = 1; g <= kGuards; ++g) {
            const std::string name = "Guard_" + std::to_string(g);
            json route = json::array();
            json first;
            // The first of the three points is also where the guard stands at the start, so its
            // patrol begins on its own route.
            for (int p = 0; p < 3; ++p) {
                const std::string point = name + "_" + std::to_string(p);
                json at = FreeSpot();
                if (p == 0) first = at;
                points.push_back({{"name", point}, {"position", at}});
                route.push_back({{"ref", "Points/" + point}});
            }
            guards.push_back(
                {{"name", name},
                 {"template", "Enemy_Normal"},
                 {"position", first},
                 {"rotation", Vec(0, UniformFloat(rng_, 0, 360), 0)},
                 {"overrides",
                  json::array({{{"path", ""},
                                {"type", "NormalEnemyController"},
                                {"fields",
                                 {{"points", route}, {"viewDistance", 4}, {"viewAngle", 70}}}}})}});
            enemyRefs.push_back({{"ref", "Enemies/" + name}});
        }
        json coins = json::array();
        for (int c = 1; c <= kCoins; ++c)
            coins.push_back({{"name", "Money_" + std::to_string(c)},
                             {"template", "scene_money"},
                             {"position", FreeSpot()}});

        // The references name children of the tree returned below, so a child renamed there has to
        // be renamed here too.
        json controller = {{"endAmount", kGuards},
                           {"endTime", -1},
                           {"enemies", enemyRefs},
                           {"enemyRefreshPoint", json::array()},
                           {"gate", {{"ref", "Gate"}}},
                           {"ground", {{"ref", "Ground"}}},
                           {"light", {{"ref", "Light"}}},
                           {"maxEnemyAmount", 0},
                           {"maxRefreshCount", 0},
                           {"perRefreshAmount", 0},
                           {"refreshInterval", 0},
                           {"startPoint", {{"ref", "StartPoint"}}},
                           {"walls", wallRefs}};
        return {
            {"name", nkbench::kBenchMapKey},
            {"components", json::array({{{"type", "MapController"}, {"fields", controller}}})},
            {"children",
             json::array({{{"name", "Light"},
                           {"rotation", Vec(55, 160, 0)},
                           {"components",
                            json::array({{{"type", "Light"}, {"fields", {{"intensity", 1}}}}})}},
                          {{"name", "Ground"},
                           {"template", "Ground"},
                           {"scale", Vec(2 * kHalfWidth, 1, 2 * kHalfDepth)}},
                          {{"name", "Walls"}, {"children", walls}},
                          {{"name", "StartPoint"}, {"position", Vec(start_[0], 0, start_[1])}},
                          {{"name", "Gate"},
                           {"template", "Gate"},
                           {"position", Vec(0, 0, kHalfDepth - 1.5f)}},
                          {{"name", "EndPortal"},
                           {"template", "EndPortal"},
                           {"position", Vec(0, 0, kHalfDepth - 0.5f)}},
                          {{"name", "Points"}, {"children", points}},
                          {{"name", "Enemies"}, {"children", guards}},
                          {{"name", "Pickups"}, {"children", coins}},
                          {{"name", "RefreshPoints"}, {"children", json::array()}}})}};
    }

private:
    // A wall's footprint on the floor: its centre, full side lengths and yaw in degrees.
    struct Box {
        float x, z, length, depth, yaw;
    };

    // A floor point half a unit clear of every wall (a turned wall counts as its circle).
    json FreeSpot() {
        // Draws until a point is clear, so the number of draws depends on the walls, and a changed
        // wall shifts what is drawn afterwards. It ends only if some floor is left free.
        for (;;) {
            const float x = X(), z = Z();
            const bool blocked = std::any_of(boxes_.begin(), boxes_.end(), [&](const Box& b) {
                const float dx = std::abs(x - b.x), dz = std::abs(z - b.z);
                // The circle covers the wall at any angle: a 3 by 1 wall blocks hypot(3, 1) / 2 +
                // 0.5, about 2.08 units around its centre.
                if (b.yaw != 0)
                    return std::hypot(dx, dz) < std::hypot(b.length, b.depth) / 2 + 0.5f;
                // The same 3 by 1 wall unturned blocks only where dx is under 2 and dz under 1.
                return dx < b.length / 2 + 0.5f && dz < b.depth / 2 + 0.5f;
            });
            if (!blocked) return Vec(x, 0, z);
        }
    }

    // A floor point's coordinates, a unit inside the border.
    float X() { return UniformFloat(rng_, -kHalfWidth + 1, kHalfWidth - 1); }
    // With x within 19 and z within 29 of the centre, a point already clears the border, whose
    // margin starts at 19.5 and 29.5.
    float Z() { return UniformFloat(rng_, -kHalfDepth + 1, kHalfDepth - 1); }

    // The engine's own draws: the same map natively and as wasm, whatever the C++ library.
    std::mt19937 rng_{3};
    // x and z of the start, here 0 and -27; both the crate-free circle and the StartPoint child
    // use it.
    float start_[2] = {0, -kHalfDepth + 3};
    std::vector<Box> boxes_;
};

}  // namespace

namespace nkbench {

// The folder dir must exist and hold no content yet, since the copy does not overwrite files. The
// shipped content stays untouched.
std::string ContentWithBenchMap(const fs::path& dir) {
    fs::copy(NK_CONTENT_DIR, dir / "content", fs::copy_options::recursive);
    const fs::path content = dir / "content";
    const std::string file = "templates/maps/" + std::string(kBenchMapKey) + ".json";
    std::ofstream(content / file) << MapLayout().Build().dump();
    // Each stream is a temporary closed at the end of its statement, so the catalogue is no longer
    // open for reading when it is written again below.
    json catalog = json::parse(std::ifstream(content / "catalog.json"));
    catalog["assets"].push_back({{"key", kBenchMapKey}, {"type", "template"}, {"file", file}});
    std::ofstream(content / "catalog.json") << catalog.dump();
    fs::create_directories(dir / "data");
    Files::SetDataFolder((dir / "data").string());
    return content.string() + "/";
}

// Blocks until the level is playable, running engine frames while the loads complete, and ends the
// process if the player does not arrive.
NodeRun::NodeRun(const std::string& mapKey) {
    GameObject* root = engine.scene().CreateObject("GameRoot");
    root->AddComponent<Core::ResManager>();
    root->AddComponent<Core::Schedules>();
    root->AddComponent<Core::EffectManager>();

    Core::DataManager& data = Core::DataManager::Instance();
    data.Load(false);
    data.LoadGameSetting(Core::RunType::Debug);
    while (!data.IsLoaded() || !Core::DataManager::Setting) engine.Frame(kDt);
    // Has to come after the tables are loaded, as it edits their rows, and before LoadLevel reads
    // the map.
    if (!mapKey.empty()) {
        nktest::UseMapTemplate(*data.GetContainer<Core::ConfigMapAContainer>(), mapKey);
        nktest::UseMapTemplate(*data.GetContainer<Core::ConfigMapBContainer>(), mapKey);
    }
    Core::Modules& modules = Core::Modules::Instance();
    modules.Init();

    // Latched by the callback, so a later status cannot clear it. The wait below is at most 600
    // frames, ten seconds of game time.
    bool loaded = false;
    modules.LevelModule->LoadLevel(1, 1, true, [&loaded](Core::LevelLoadStatus status) {
        loaded = loaded || status == Core::LevelLoadStatus::PlayerLoaded;
    });
    for (int i = 0; i < 600 && !loaded; ++i) engine.Frame(kDt);
    if (!loaded) {
        std::fprintf(stderr, "the map or the player never arrived\n");
        std::exit(1);
    }
    // Shots land, the player just never falls.
    modules.UserModule->GetUser()->Health = 1 << 30;
    // The map needs a child of this name, whether generated or shipped.
    Transform* enemies = modules.LevelModule->GetCurMapController()->transform().Find("Enemies");
    // Room set aside now keeps paths of up to 256 corners from growing the vector in measured
    // frames; clear() keeps the capacity.
    path.reserve(256);
    for (Transform* t : enemies->children())
        if (auto* guard = t->gameObject().GetComponent<Core::NormalEnemyController>())
            guards.emplace_back(guard);
}

// Only Engine::Frame is timed; choosing the guard and planning the path stay outside the returned
// figure.
double NodeRun::Frame() {
    // The player walks the navigation mesh to one guard after another, five seconds
    // each: guards on the way see it and shoot, the one it reaches it knifes.
    Core::RoleModule& role = *Core::Modules::Instance().RoleModule;
    const Vec3 at = role.GetPlayer()->transform().position();
    // Frames 0 to 299 go to guard 0, 300 to 599 to guard 1; with 30 guards frame 9000 is back at
    // guard 0. A guard that is gone gives null, and the player just finishes the path it has.
    const Core::NormalEnemyController* target =
        guards.empty() ? nullptr : guards[(frame / 300) % guards.size()].get();
    // Plans anew when the turn changes or the path is used up, which also covers the empty path of
    // the first call.
    if (target && (frame % 300 == 0 || corner == path.size())) {
        const Vec3 goal = target->transform().position();
        path.clear();
        engine.Use<NavigationSystem>().navMesh()->CalculatePath(at, goal, path);
        corner = 0;
    }
    ++frame;
    while (corner < path.size() && Flat(path[corner] - at).Length() < 0.2f) ++corner;
    // The joystick's direction: its y is the floor's z, as the HUD hands it over.
    const Vec3 step = corner < path.size() ? Flat(path[corner] - at).Normalized() : Vec3{};
    // With no corner left the direction is zero.
    role.SetPlayerMoveDir({step.x, step.z, 0});
    const auto started = SteadyClock::now();
    engine.Frame(kDt);
    return std::chrono::duration<double, std::micro>(SteadyClock::now() - started).count();
}

// Each guard lands in exactly one count, so the three add up to guards.size(). A state name not
// listed here, such as a new one, counts as down.
NodeRun::Census NodeRun::Count() const {
    Census c;
    for (const Ref<Core::NormalEnemyController>& g : guards) {
        if (!g) {
            ++c.down;
            continue;
        }
        const std::string& state = g->animator->currentStateName();
        if (state == "Idle" || state == "Move")
            ++c.patrolling;
        else if (state == "Alert" || state == "Trace" || state == "Search" || state == "Attack")
            ++c.alerted;
        else
            ++c.down;
    }
    return c;
}

}  // namespace nkbench
