/*
 * Builds a playable game in memory for a test to drive frame by frame. The constructor registers
 * the component types, adds the templates that name them, fills the tables and the tuning, and
 * starts the modules and the UI on top of that. A test reshapes it with AddMap, Levels, Maps or
 * Tuning, sets the position through user(), loads it with LoadCurrent and advances time with
 * Frames or RunFor. Tables, tuning and modules are process-wide, so the helpers that edit them can
 * be static and the destructor has to reset modules and tables.
 */
#pragma once
// A running game around one level: small tables (levels, both map tables, both lighting
// tables, skins), a tuning row, the four modules with a fresh profile, the resource
// manager, the scheduler and a UI manager whose "MainPanel", "InterludePanel",
// "SuccessPanel" and "FailPanel" are probes that record what they were asked. Templates:
// "TestMap" (a start point at (0, 0, -3), a gate, two spawn points, placed enemies as the
// test lays them out), "TestPlayer", "TestEnemy" (health 1), "scene_money" and the effects
// the actors ask for.

#include <memory>
#include <string>
#include <vector>

#include "config/ConfigLevel.h"
#include "config/ConfigMapA.h"
#include "config/ConfigMapB.h"
#include "config/ConfigMapRendererA.h"
#include "config/ConfigMapRendererB.h"
#include "config/ConfigSkin.h"
#include "config/DataManager.h"
#include "config/Global.h"
#include "core/CoreComponents.h"
#include "core/GameLayers.h"
#include "core/ModuleCatalog.h"
#include "core/Modules.h"
#include "gameplay/enemies/EnemiesComponents.h"
#include "gameplay/enemies/EnemyBase.h"
#include "gameplay/level/LevelModule.h"
#include "gameplay/level/MapController.h"
#include "gameplay/level/ProgressComponents.h"
#include "gameplay/level/ProgressModules.h"
#include "gameplay/level/RoleModule.h"
#include "gameplay/player/PlayerComponents.h"
#include "gameplay/player/PlayerController.h"
#include "platform/animation/AnimationComponents.h"
#include "platform/physics/PhysicsComponents.h"
#include "progress/UserModule.h"
#include "support/MapTables.h"
#include "ui/framework/UIFrameworkFixture.h"

namespace Core::test {

using InterludeProbe = Probe<10>;
using SuccessProbe = Probe<11>;
using MainProbe = Probe<12>;
using FailProbe = Probe<13>;

class LevelFixture : public UIFrameworkFixture {
protected:
    // One map's payout as Maps() takes it: a level's node list refers to the id, and money and
    // score are what that node pays in group A.
    struct MapRow {
        int id;
        int money;
        int score;
    };

    // With `probeInterlude` false the test brings its own "InterludePanel".
    explicit LevelFixture(bool probeInterlude = true) {
        // Templates name their components by string, so the types are registered before anything
        // is built from a template.
        GameLayers::Register();
        nk::RegisterPhysicsComponents();
        nk::RegisterAnimationComponents();
        RegisterCoreComponents();
        RegisterPlayerComponents();
        RegisterEnemiesComponents();
        RegisterProgressComponents();
        nk::ComponentRegistry& registry = nk::ComponentRegistry::Instance();
        // A test that passes false has to register its own component under this name and add the
        // panel template too, since both steps are skipped here.
        if (probeInterlude) registry.Register<InterludeProbe>("InterludePanel");
        registry.Register<SuccessProbe>("SuccessPanel");
        registry.Register<MainProbe>("MainPanel");
        registry.Register<FailProbe>("FailPanel");
        for (const char* panel : {"SuccessPanel", "MainPanel", "FailPanel"})
            AddPanel(panel, R"({"layer": "Middle"})");
        if (probeInterlude) AddPanel("InterludePanel", R"({"layer": "Middle"})");
        // Each effect is a bare named object without components, which is enough for the actors to
        // find and spawn something.
        for (const char* effect : {"eff_attack_knife", "eff_speed_line", "eff_hurt_player",
                                   "eff_hurt_enemy", "eff_player_hit"})
            content.Add(effect, "template",
                        (std::string(R"({"name": ")") + effect + R"("})").c_str());
        content.Add("ac_test_player", "animator", R"({"defaultState": "Idle",
            "parameters": [{"name": "runType", "type": "int", "default": 0},
                           {"name": "beAttack0", "type": "trigger"},
                           {"name": "beAttack1", "type": "trigger"},
                           {"name": "beDeath", "type": "trigger"}],
            "states": [{"name": "Idle", "length": 1},
                       {"name": "Attack", "length": 0.3, "behaviours": ["PlayerAttackState"]},
                       {"name": "Death", "length": 1}],
            "transitions": [
                {"from": "*", "to": "Death", "priority": 3, "conditions": [{"param": "beDeath"}]},
                {"from": "*", "to": "Attack", "priority": 2, "conditions": [{"param": "beAttack0"}]},
                {"from": "*", "to": "Attack", "priority": 2, "conditions": [{"param": "beAttack1"}]},
                {"from": "Attack", "to": "Idle", "exitTime": 1, "conditions": []}]})");
        // Without transitions the enemy stays in Idle: beHurt and deathType can be set and read by
        // a test, but they change no state.
        content.Add("ac_test_enemy", "animator", R"({"defaultState": "Idle",
            "parameters": [{"name": "beHurt", "type": "trigger"},
                           {"name": "deathType", "type": "int", "default": 0}],
            "states": [{"name": "Idle", "length": 1}], "transitions": []})");
        // The mover's centre at 0.6 with a height of 1.2 puts its lower end at local y 0, so the
        // player's position is the point at its feet.
        content.Add("TestPlayer", "template", R"({"name": "TestPlayer", "tag": "Player",
            "layer": "Player", "components": [
                {"type": "Animator", "fields": {"controller": {"asset": "ac_test_player"}}},
                {"type": "CharacterMover", "fields": {"center": [0, 0.6, 0], "radius": 0.3,
                                                      "height": 1.2}},
                {"type": "PlayerController"}]})");
        // The player with a weapon trigger in front of it (see WearArmedPlayer).
        content.Add("TestArmedPlayer", "template", R"({"name": "TestArmedPlayer",
            "tag": "Player", "layer": "Player", "components": [
                {"type": "Animator", "fields": {"controller": {"asset": "ac_test_player"}}},
                {"type": "CharacterMover", "fields": {"center": [0, 0.6, 0], "radius": 0.3,
                                                      "height": 1.2}},
                {"type": "PlayerController"}],
            "children": [{"name": "Weapon", "tag": "Weapon", "components": [
                {"type": "SphereCollider", "fields": {"isTrigger": true,
                                                      "center": [0, 0.5, 1], "radius": 0.6}},
                {"type": "WeaponController", "fields": {"interval": 1}}]}]})");
        content.Add("TestEnemy", "template", R"({"name": "TestEnemy", "tag": "Enemy",
            "layer": "Enemy", "components": [
                {"type": "Animator", "fields": {"controller": {"asset": "ac_test_enemy"}}},
                {"type": "CapsuleCollider", "fields": {"center": [0, 0.5, 0], "radius": 0.3,
                                                       "height": 1}},
                {"type": "EnemyBase"}]})");
        content.Add("scene_money", "template", R"({"name": "scene_money", "layer": "Prop",
            "components": [
                {"type": "SphereCollider", "fields": {"isTrigger": true, "radius": 0.5}},
                {"type": "MoneyController"}]})");
        // With maps_ at 0 this template gets the plain key "TestMap", the same name Maps() writes
        // into its rows below.
        AddMap({});

        // The tests lean on these shapes: level 1 has a single node, level 2 has three, and level
        // 3 is the last configured level, has a single node and is the rewarded one.
        Levels({{1, {101}, false}, {2, {101, 102, 103}, false}, {3, {101}, true}});
        Maps({{101, 40, 100}, {102, 50, 120}, {103, 60, 150}});
        Renderers();
        Skins({1, 2, 3, 4, 5});
        // The empty edit still publishes a Global object, so the modules started below find an
        // instance.
        Tuning([](Global&) {});

        RegisterProgressModules();
        Modules::Instance().Init();
        ui = &StartUI();
    }
    ~LevelFixture() override {
        // The clock belongs to the shared engine, so a time scale changed during one test would
        // carry over into the next if it were not put back to 1.
        Modules::ResetForTests();
        ModuleCatalog::ResetForTests();
        DataManager::ResetForTests();
        nk::Engine::Instance().clock().SetTimeScale(1);
    }

    // The map of every node from now on: the map controller's fields, placed "TestEnemy"s
    // at `enemies` and `extra` children (a JSON list's items). Each call makes a template
    // of its own ("TestMap", "TestMap1", ...), since a loaded template stays cached.
    void AddMap(const std::vector<nk::Vec3>& enemies, const std::string& fields = "{}",
                const std::string& extra = "") {
        // The first call yields "TestMap", the next ones "TestMap1", "TestMap2" and so on.
        const std::string mapKey = "TestMap" + (maps_ ? std::to_string(maps_) : std::string());
        ++maps_;
        std::string children, refs;
        for (size_t i = 0; i < enemies.size(); ++i) {
            const std::string name = "Enemy" + std::to_string(i);
            children += R"(, {"template": "TestEnemy", "name": ")" + name + R"(", "position": [)" +
                        std::to_string(enemies[i].x) + ", " + std::to_string(enemies[i].y) + ", " +
                        std::to_string(enemies[i].z) + "]}";
            // The name ties both halves together: the child is placed under it and the
            // controller's enemies list refers to it. Two positions give refs to Enemy0 and
            // Enemy1, which is also how Enemy(i) finds them.
            refs += std::string(i ? ", " : "") + R"({"ref": ")" + name + R"("})";
        }
        nlohmann::json controller = nlohmann::json::parse(fields);
        // The fixture's own references are written after the caller's fields are parsed, so a
        // startPoint, gate, light, enemyRefreshPoint or enemies entry passed in is overwritten.
        controller["startPoint"] = {{"ref", "StartPoint"}};
        controller["gate"] = {{"ref", "Gate"}};
        controller["light"] = {{"ref", "Sun"}};
        controller["enemyRefreshPoint"] =
            nlohmann::json::parse(R"([{"ref": "Points/A"}, {"ref": "Points/B"}])");
        controller["enemies"] = nlohmann::json::parse("[" + refs + "]");
        // The gate's clip moves the object it sits on from y 0 to -1 within one second. Its keys
        // repeat x 0 and z 8 because they replace the whole position, and other values would shift
        // the gate sideways.
        const std::string text = R"({"name": ")" + mapKey +
                                 R"(", "components": [{"type": "MapController", "fields": )" +
                                 controller.dump() + R"(}], "children": [
            {"name": "Sun", "components": [{"type": "Light"}]},
            {"name": "StartPoint", "position": [0, 0, -3]},
            {"name": "Points", "children": [{"name": "A", "position": [5, 0, 5]},
                                            {"name": "B", "position": [-5, 0, 5]}]},
            {"name": "Gate", "layer": "Wall", "components": [
                {"type": "BoxCollider", "fields": {"size": [3, 1, 0.4]}},
                {"type": "ClipPlayer", "fields": {"clips": [{"name": "open", "loop": false,
                    "tracks": [{"path": "", "position": [[0, [0, 0, 8]], [1, [0, -1, 8]]]}]}]}}],
             "position": [0, 0, 8]})" +
                                 children + (extra.empty() ? "" : ", " + extra) + "]}";
        content.Add(mapKey, "template", text.c_str());
        // The catalog is read again so that the key added above can be found. Both map tables are
        // then pointed at it, because the profile's group decides which of them a load reads.
        engine.Use<nk::AssetSystem>().ReloadCatalog();
        nktest::UseMapTemplate(*DataManager::Instance().GetContainer<ConfigMapAContainer>(),
                               mapKey);
        nktest::UseMapTemplate(*DataManager::Instance().GetContainer<ConfigMapBContainer>(),
                               mapKey);
    }
    // One level for Levels(): nodes holds map ids in playing order, and an id may repeat. Node
    // numbers in the profile count from 1, so node 1 is nodes[0].
    struct LevelRow {
        int id;
        std::vector<int> nodes;
        bool rewarded;
    };
    // Adds to the rows already there, so a test can append a level 4 to the fixture's three
    // without listing them again.
    static void Levels(const std::vector<LevelRow>& rows) {
        auto table = DataManager::Instance().GetContainer<ConfigLevelContainer>();
        for (const LevelRow& r : rows) {
            auto bean = std::make_shared<ConfigLevelBean>();
            bean->id = r.id;
            bean->node_ids = r.nodes;
            bean->is_rewarded = r.rewarded;
            Put(*table, bean);
        }
    }
    // The same ids in both map tables; group B pays 1 more money, so a test sees the group.
    static void Maps(const std::vector<MapRow>& rows) {
        auto a = DataManager::Instance().GetContainer<ConfigMapAContainer>();
        auto b = DataManager::Instance().GetContainer<ConfigMapBContainer>();
        for (const MapRow& r : rows) {
            auto rowA = std::make_shared<ConfigMapABean>();
            rowA->id = r.id;
            rowA->res = "TestMap";  // AddMap points the rows at its template
            rowA->money = r.money;
            rowA->score = r.score;
            rowA->renderer_id = 1;
            Put(*a, rowA);
            auto rowB = std::make_shared<ConfigMapBBean>();
            // The cast assigns just the part both row types share, and then money and lighting row
            // are changed for group B. Map 101 pays 40 in A and 41 in B.
            static_cast<ConfigMapRow&>(*rowB) = *rowA;
            rowB->money = r.money + 1;
            rowB->renderer_id = 2;
            Put(*b, rowB);
        }
    }
    // The fog colour differs by row id and the light by table, so a test can tell which row and
    // which table a map took its lighting from. Table B's light colour is deliberately unparsable.
    static void Renderers() {
        auto a = DataManager::Instance().GetContainer<ConfigMapRendererAContainer>();
        auto b = DataManager::Instance().GetContainer<ConfigMapRendererBContainer>();
        const char* fogs[] = {"102030", "405060"};
        for (int id : {1, 2}) {
            auto rowA = std::make_shared<ConfigMapRendererABean>();
            rowA->id = id;
            rowA->fog_color = fogs[id - 1];
            rowA->light_color = "FF0000";
            rowA->light_intensity = 1.5f;
            Put(*a, rowA);
            auto rowB = std::make_shared<ConfigMapRendererBBean>();
            static_cast<ConfigMapRendererRow&>(*rowB) = *rowA;
            rowB->light_color = "not a colour";
            rowB->light_intensity = 0.5f;
            Put(*b, rowB);
        }
    }
    static void Skins(const std::vector<int>& ids) {
        auto table = DataManager::Instance().GetContainer<ConfigSkinContainer>();
        for (int id : ids) {
            auto bean = std::make_shared<ConfigSkinBean>();
            bean->id = id;
            bean->perfab = "TestPlayer";
            Put(*table, bean);
        }
    }
    // Copies the current tuning, edits the copy and swaps it in, so successive calls add up.
    // Whoever still holds the previous pointer keeps the old values.
    template <class F>
    static void Tuning(F edit) {
        auto global = std::make_shared<Global>(Global::Instance ? *Global::Instance : Global{});
        edit(*global);
        Global::Instance = global;
    }
    // Appends to the list and sets the map entry. For an id already present, a lookup by id gives
    // the new row while the list holds both, so code that walks the list sees the id twice.
    template <class Table, class Bean>
    static void Put(Table& table, std::shared_ptr<Bean> bean) {
        table.dataList.push_back(bean);
        table.dataMap[bean->id] = bean;
    }

    // Skin 1 becomes the armed player.
    static void WearArmedPlayer() {
        // Just the id lookup is replaced. The list keeps its five entries, so the number of skins
        // stays the same.
        auto bean = std::make_shared<ConfigSkinBean>();
        bean->id = 1;
        bean->perfab = "TestArmedPlayer";
        DataManager::Instance().GetContainer<ConfigSkinContainer>()->dataMap[1] = bean;
    }

    User& user() { return *Modules::Instance().UserModule->GetUser(); }
    LevelModule& level() { return *Modules::Instance().LevelModule; }
    RoleModule& role() { return *Modules::Instance().RoleModule; }
    // Fetch this again after each load instead of keeping the pointer, since a load replaces the
    // map. It is null until a map has arrived.
    MapController* map() { return level().GetCurMapController(); }
    PlayerController* player() { return role().GetPlayerController(); }

    // Loads the profile's position, as the loading panel does, and waits for the player.
    void LoadCurrent() {
        // Waits at most ten frames. The flag stays set once PlayerLoaded was seen, whatever is
        // reported afterwards. A failed ASSERT leaves this helper but not the test that called it.
        // The load uses Level and Node, not the random position.
        bool loaded = false;
        level().LoadLevel(user().Level, user().Node, false, [&loaded](LevelLoadStatus status) {
            loaded = loaded || status == LevelLoadStatus::PlayerLoaded;
        });
        for (int i = 0; i < 10 && !loaded; ++i) Frames(1);
        ASSERT_TRUE(loaded);
    }
    void RunFor(float seconds) {
        // Counts 60 frames to the second, rounded to the nearest: 0.4 s is 24 frames and 9.5 s is
        // 570.
        const int frames = static_cast<int>(seconds * 60 + 0.5f);
        Frames(frames);
    }
    // Finds a placed enemy by its index in the list given to AddMap, or null when the map has no
    // such child. A map must be loaded first.
    EnemyBase* Enemy(int i) {
        nk::Transform* t = map()->transform().Find("Enemy" + std::to_string(i));
        return t ? t->gameObject().GetComponent<EnemyBase>() : nullptr;
    }
    // Panel calls recorded since the last look, "<panel>.OnOpen(-)" and the like, without
    // the probes' Init lines.
    std::vector<std::string> PanelCalls() {
        std::vector<std::string> calls;
        for (std::string& call : TakeCalls())
            if (!call.ends_with(".Init")) calls.push_back(std::move(call));
        return calls;
    }

    UIManager* ui = nullptr;

private:
    // Number of templates AddMap has made so far, used as the suffix of the next key.
    int maps_ = 0;
};

}  // namespace Core::test
