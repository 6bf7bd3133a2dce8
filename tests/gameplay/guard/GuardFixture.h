#pragma once
// The level fixture with guards: the shipped guard controller "ac_guard", a "TestGuard"
// template (the guard's controller, collider, navigation agent and tracer, without the
// rig) and maps with a 20 x 20 ground, walls and guards with their routes, on which the
// map bakes its navigation mesh. Tuning as shipped: eye height 0.3, 2.5 s idle,
// knock-back 2 units at 8 per second.

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "gameplay/art/ArtComponents.h"
#include "gameplay/enemies/guard/GuardComponents.h"
#include "gameplay/enemies/guard/NormalEnemyController.h"
#include "gameplay/level/LevelFixture.h"
#include "platform/animation/Animator.h"
#include "platform/navigation/NavigationComponents.h"

namespace Core::test {

class GuardFixture : public LevelFixture {
protected:
    struct GuardPlan {
        nk::Vec3 position;
        float yaw = 0;  // 0 faces +z
        std::vector<nk::Vec3> route;
        std::string fields = "{}";  // the controller's tuning
    };
    struct Box {
        nk::Vec3 center;  // on the floor
        nk::Vec3 size;
    };

    GuardFixture() {
        nk::RegisterNavigationComponents();
        RegisterArtComponents();  // animator controllers load by key
        RegisterGuardComponents();
        std::ifstream file(std::string(NK_SOURCE_DIR) + "/content/animators/ac_guard.json");
        std::stringstream text;
        text << file.rdbuf();
        content.Add("ac_guard", "animator", text.str().c_str());
        content.Add("eff_gun_fire", "template", R"({"name": "eff_gun_fire"})");
        content.Add("TestGuard", "template", R"({"name": "TestGuard", "tag": "Enemy",
            "layer": "Enemy", "components": [
                {"type": "Animator", "fields": {"controller": {"asset": "ac_guard"}}},
                {"type": "CapsuleCollider", "fields": {"center": [0, 0.62, 0], "radius": 0.34,
                                                       "height": 1.24}},
                {"type": "NavMeshAgent", "fields": {"speed": 2, "angularSpeed": 360,
                                                    "acceleration": 10}},
                {"type": "NormalEnemyController", "fields": {"attackLine": {"ref": "Line"}}}],
            "children": [{"name": "Line", "components": [{"type": "LineRenderer"}]}]})");
        Tuning([](Global& g) {
            g.view_mesh_height = 0.3f;
            g.normal_enemy_idle_time = 2.5f;
            g.beat_back_distance = 2;
            g.beat_back_speed = 8;
        });
    }

    // A map of guards ("Guard0", ...) and walls, with placed "TestEnemy"s at `enemies`;
    // loaded at once, the player on the start point (0, 0, -3) with health to spare.
    void LoadGuards(const std::vector<GuardPlan>& guards, const std::vector<Box>& walls = {},
                    const std::vector<nk::Vec3>& enemies = {}) {
        nlohmann::json fields = {{"ground", {{"ref", "Ground"}}}};
        fields["walls"] = nlohmann::json::array();
        std::string extra = R"({"name": "Ground", "scale": [20, 1, 20]})";
        for (size_t i = 0; i < walls.size(); ++i) {
            const std::string name = "Wall" + std::to_string(i);
            const Box& b = walls[i];
            extra += R"(, {"name": ")" + name + R"(", "layer": "Wall", "position": )" +
                     Json(b.center) + R"(, "scale": )" + Json(b.size) + R"(, "components": [
                {"type": "MeshFilter", "fields": {"mesh": "FloorBox"}},
                {"type": "BoxCollider", "fields": {"center": [0, 0.5, 0], "size": [1, 1, 1]}}]})";
            fields["walls"].push_back({{"ref", name}});
        }
        for (size_t i = 0; i < guards.size(); ++i) {
            const GuardPlan& g = guards[i];
            const std::string name = "Guard" + std::to_string(i);
            nlohmann::json controller = nlohmann::json::parse(g.fields);
            controller["points"] = nlohmann::json::array();
            std::string route;
            for (size_t p = 0; p < g.route.size(); ++p) {
                const std::string point = "P" + std::to_string(p);
                route += std::string(p ? ", " : "") + R"({"name": ")" + point +
                         R"(", "position": )" + Json(g.route[p]) + "}";
                controller["points"].push_back({{"ref", "Route" + name + "/" + point}});
            }
            extra += R"(, {"name": "Route)" + name + R"(", "children": [)" + route + "]}";
            extra += R"(, {"template": "TestGuard", "name": ")" + name + R"(", "position": )" +
                     Json(g.position) + R"(, "rotation": [0, )" + std::to_string(g.yaw) +
                     R"(, 0], "overrides": [{"path": "", "type": "NormalEnemyController",
                        "fields": )" +
                     controller.dump() + "}]}";
        }
        AddMap(enemies, fields.dump(), extra);
        LoadCurrent();
        user().Health = 1000;
    }

    NormalEnemyController* Guard(int i) {
        nk::Transform* t = map()->transform().Find("Guard" + std::to_string(i));
        return t ? t->gameObject().GetComponent<NormalEnemyController>() : nullptr;
    }
    static const std::string& StateOf(const NormalEnemyController* guard) {
        return guard->animator->currentStateName();
    }
    void PlacePlayer(nk::Vec3 at) { player()->transform().SetPosition(at); }

    // Counts every raise of `type` from now on.
    int& Count(EventType type) {
        int& count = counts_[static_cast<int>(type)];
        EventManager::Instance().AddListener(
            type, Listener::Of(&count, "count", [&count](const std::any&) { ++count; }));
        return count;
    }

private:
    static std::string Json(nk::Vec3 v) { return nlohmann::json::array({v.x, v.y, v.z}).dump(); }
    std::map<int, int> counts_;
};

}  // namespace Core::test
