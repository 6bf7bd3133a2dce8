#pragma once
// The level fixture with a navigation mesh under the whole floor, the shipped animator
// controllers of the boss and the bonus enemy, and test templates for both ("TestBoss",
// "TestReward") and for "enemy_bullet". Enemies are placed through small wrapper
// templates, so that they are created where they stand, as a map creates them.

#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "gameplay/art/ArtComponents.h"
#include "gameplay/enemies/BossEnemyController.h"
#include "gameplay/enemies/RewardedEnemyController.h"
#include "gameplay/level/LevelFixture.h"
#include "gameplay/player/BulletController.h"
#include "platform/animation/Animator.h"
#include "platform/navigation/NavMeshBuilder.h"
#include "platform/navigation/NavigationComponents.h"
#include "platform/navigation/NavigationSystem.h"

namespace Core::test {

class EnemyFixture : public LevelFixture {
protected:
    EnemyFixture() {
        nk::RegisterNavigationComponents();
        RegisterArtComponents();  // the animator controllers' loader
        for (const char* key : {"ac_boss", "ac_reward"})
            content.Add(key, "animator", Shipped(std::string("animators/") + key).c_str());
        content.Add("TestBoss", "template", R"({"name": "TestBoss", "tag": "Enemy",
            "layer": "Enemy", "components": [
                {"type": "Animator", "fields": {"controller": {"asset": "ac_boss"}}},
                {"type": "CapsuleCollider", "fields": {"center": [0, 0.8, 0], "radius": 0.5,
                                                       "height": 1.6}},
                {"type": "NavMeshAgent", "fields": {"speed": 3, "acceleration": 20}},
                {"type": "BossEnemyController", "fields": {"viewDistance": 4,
                                                           "viewAngle": 90}}]})");
        content.Add("TestReward", "template", R"({"name": "TestReward", "tag": "Enemy",
            "layer": "Enemy", "components": [
                {"type": "Animator", "fields": {"controller": {"asset": "ac_reward"}}},
                {"type": "CapsuleCollider", "fields": {"center": [0, 0.5, 0], "radius": 0.3,
                                                       "height": 1}},
                {"type": "RewardedEnemyController"}]})");
        Tuning([](Global& g) {
            g.boss_enemy_idle_time = 1.5f;
            g.beat_back_distance = 2;
            g.beat_back_speed = 8;
            g.view_mesh_height = 0.3f;
            g.reward_enemy = "TestReward";
        });
        nk::NavMeshBuilder floor;
        floor.AddGroundRect({-30, -30}, {30, 30}, 0);
        engine.Use<nk::NavigationSystem>().Build(floor);
    }

    static std::string Shipped(const std::string& asset) {
        std::ifstream in(std::string(NK_SOURCE_DIR) + "/content/" + asset + ".json");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Must come before anything asks for a bullet: a loaded template stays cached.
    void AddBullet(float speed) {
        content.Add("enemy_bullet", "template",
                    (R"({"name": "enemy_bullet", "layer": "Bullet", "components": [
            {"type": "SphereCollider", "fields": {"isTrigger": true, "radius": 0.2}},
            {"type": "BulletController", "fields": {"speed": )" +
                     std::to_string(speed) + R"(, "damage": 1}}]})")
                        .c_str());
        engine.Use<nk::AssetSystem>().ReloadCatalog();
    }

    static std::string Vec(nk::Vec3 v) {
        return "[" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) +
               "]";
    }
    // A wall of the given size, its centre on the floor at `at`.
    static std::string Wall(nk::Vec3 at, nk::Vec3 size, const std::string& name = "Wall") {
        return R"({"name": ")" + name + R"(", "layer": "Wall", "position": )" + Vec(at) +
               R"(, "components": [{"type": "BoxCollider", "fields": {"center": [0, 0.5, 0],
               "size": )" +
               Vec(size) + "}}]}";
    }

    // Makes `enemyTemplate` at `at` facing `yaw` degrees (0: +z, 90: +x), with `fields` for
    // its controller of type `controllerType` and `extra` children beside it (JSON items).
    template <class T>
    T* Spawn(const std::string& enemyTemplate, nk::Vec3 at, float yaw,
             const std::string& controllerType = "", const std::string& fields = "{}",
             const std::string& extra = "") {
        const std::string key = "Placed" + std::to_string(placed_++);
        std::string enemy = R"({"template": ")" + enemyTemplate + R"(", "name": "Enemy",
            "position": )" + Vec(at) +
                            R"(, "rotation": [0, )" + std::to_string(yaw) + ", 0]";
        if (!controllerType.empty())
            enemy += R"(, "overrides": [{"path": "", "type": ")" + controllerType +
                     R"(", "fields": )" + fields + "}]";
        enemy += "}";
        const std::string text = R"({"name": ")" + key + R"(", "children": [)" + enemy +
                                 (extra.empty() ? "" : ", " + extra) + "]}";
        content.Add(key, "template", text.c_str());
        nk::AssetSystem& assets = engine.Use<nk::AssetSystem>();
        assets.ReloadCatalog();
        nk::GameObject* root = assets.Instantiate(assets.LoadNow<nk::Template>(key), nullptr);
        if (!root) return nullptr;
        nk::Transform* placed = root->transform().Find("Enemy");
        return placed ? placed->gameObject().GetComponent<T>() : nullptr;
    }

    // Every bullet object in the scene, flying or idle in the pool.
    std::vector<BulletController*> Bullets() {
        std::vector<BulletController*> found;
        std::function<void(nk::Transform&)> walk = [&](nk::Transform& t) {
            if (auto* b = t.gameObject().GetComponent<BulletController>()) found.push_back(b);
            for (nk::Transform* child : t.children()) walk(*child);
        };
        for (nk::Transform* root : engine.scene().rootTransforms()) walk(*root);
        return found;
    }

    // Yaw of a facing in degrees, clockwise from +z seen from above.
    static float Yaw(nk::Vec3 facing) { return std::atan2(facing.x, facing.z) * nk::kRad2Deg; }

    // Frames until the animator is in `state` (at most `seconds`); false if it never gets there.
    bool RunUntil(nk::Animator& animator, const std::string& state, float seconds = 3) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            if (animator.currentStateName() == state) return true;
            Frames(1);
        }
        return animator.currentStateName() == state;
    }

private:
    int placed_ = 0;
};

}  // namespace Core::test
