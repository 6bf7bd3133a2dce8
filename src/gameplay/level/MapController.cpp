/*
 * Runs one loaded map: it prepares walls, navigation and theme, spawns waves of enemies, counts
 * kills, and decides when the node is over. OnCreate builds what depends on the map's shape,
 * OnEnable resets the counters, and SetConfig brings the level and lighting rows. Update does
 * nothing until isPlaying is set, since each reset clears it. Enemies report their deaths through
 * callbacks that raise curKillCount, which CheckLevelEnd compares with the target to open the
 * gate. The portal event, raised by the timer here or from outside, leads to the interlude or
 * success panel, and Completed moves on to the next node.
 */
#include "gameplay/level/MapController.h"

#include <algorithm>
#include <random>

#include "assets/ResManager.h"
#include "audio/AudioManager.h"
#include "config/ConfigLevel.h"
#include "config/ConfigMapA.h"
#include "config/ConfigMapB.h"
#include "config/ConfigMapRendererA.h"
#include "config/ConfigMapRendererB.h"
#include "config/DataManager.h"
#include "config/Global.h"
#include "core/EventManager.h"
#include "core/EventPayloads.h"
#include "core/Modules.h"
#include "core/Schedules.h"
#include "gameplay/enemies/EnemyBase.h"
#include "gameplay/level/LevelModule.h"
#include "gameplay/level/MapNavMesh.h"
#include "gameplay/viewcone/IndicatorUtil.h"
#include "platform/animation/ClipPlayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/RandomDraw.h"
#include "platform/engine/RandomSource.h"
#include "platform/physics/Collider.h"
#include "platform/render/Light.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/TexturePattern.h"
#include "platform/templates/ComponentRegistry.h"
#include "progress/UserModule.h"
#include "ui/framework/UIManager.h"

namespace Core {

void MapController::Describe(nk::FieldList<MapController>& f) {
    f.Field("light", &MapController::light)
        .Field("gate", &MapController::gate)
        .Field("walls", &MapController::walls)
        .Field("ground", &MapController::ground)
        .Field("startPoint", &MapController::startPoint)
        .Field("enemyRefreshPoint", &MapController::enemyRefreshPoint)
        .Field("enemies", &MapController::enemies)
        .Field("endTime", &MapController::endTime)
        .Field("endAmount", &MapController::endAmount)
        .Field("refreshInterval", &MapController::refreshInterval)
        .Field("maxEnemyAmount", &MapController::maxEnemyAmount)
        .Field("perRefreshAmount", &MapController::perRefreshAmount)
        .Field("maxRefreshCount", &MapController::maxRefreshCount);
}

void MapController::OnCreate() {
    curRefreshEnemyList.clear();
    curDeathEnemyList.clear();
    allLiveEnemyList.clear();
    // Both the wall points and the navigation mesh need the ground; a map without one gets
    // neither. They are built once here and not again by RefreshData.
    if (ground) {
        std::vector<nk::MeshFilter*> meshes;
        meshes.reserve(walls.size());
        for (const nk::Ref<nk::MeshFilter>& wall : walls)
            if (wall) meshes.push_back(wall.get());
        const float height = Global::Instance ? Global::Instance->view_mesh_height : 0.f;
        wallPointList = IndicatorUtil::CollectWallPointList(meshes, ground->transform(), height);
        BuildMapNavMesh(gameObject(), *ground);
    }
    if (gate) {
        gateCollider = nk::Ref<nk::Collider>(gate->GetComponent<nk::Collider>());
        gateAnimation = nk::Ref<nk::ClipPlayer>(gate->GetComponent<nk::ClipPlayer>());
        // The closed gate blocks the way to the portal.
        if (gateCollider) gateCollider->SetEnabled(true);
    }
}

void MapController::OnEnable() {
    // False, because placed enemies need no Init on enabling; only a restart puts them back.
    RefreshData(false);
    EventManager::Instance().AddListener(EventType::EnterEndPortal,
                                         Listener::Of(this, &MapController::EnterPortalHandler));
}

// Wave enemies come from ResManager and are given back, while placed ones belong to the map and
// are left alone. The listener must be removed with the same object and method it was added with.
void MapController::OnDisable() {
    for (const nk::Ref<nk::GameObject>& enemy : curRefreshEnemyList)
        if (enemy && ResManager::Instance) ResManager::Instance->ReturnObject(enemy.get());
    curRefreshEnemyList.clear();
    EventManager::Instance().RemoveListener(EventType::EnterEndPortal,
                                            Listener::Of(this, &MapController::EnterPortalHandler));
}

// Puts the node's counters back to their start and hooks up the placed enemies. Wave enemies
// already in curRefreshEnemyList are not touched.
void MapController::RefreshData(bool isRestart) {
    curRefreshTimer = 0;
    curRefreshCount = 0;
    curKillCount = 0;
    isOpenGate = false;
    isPlaying = false;
    // A negative endTime gives a negative timer, which does no harm because the timer is read only
    // when endTime is 0 or more.
    endTimer = static_cast<float>(endTime);
    curDeathEnemyList.clear();
    allLiveEnemyList.clear();
    for (const nk::Ref<EnemyBase>& enemy : enemies) {
        if (!enemy) continue;
        if (isRestart) enemy->Init(true);
        // Holds a Ref and tests it, so that an enemy outliving the map does not call into a
        // destroyed controller.
        enemy->DeathCallball = [self = nk::Ref<MapController>(this)](nk::GameObject* obj) {
            if (self) self->PlacedEnemyDeath(obj);
        };
        allLiveEnemyList.emplace_back(&enemy->gameObject());
    }
}

// Without a map row or a lighting row the map keeps the light and materials of its template. The
// level, map id and node are stored first, so the end of the node works in either case.
void MapController::SetConfig(std::shared_ptr<const ConfigLevelBean> level, int mapId,
                              int nodeNumber) {
    levelConfig = std::move(level);
    mapConfigId = mapId;
    node = nodeNumber;
    std::shared_ptr<const ConfigMapRow> map = LevelModule::GetMapRow(mapId);
    if (!map) return;
    const User& user = *Modules::Instance().UserModule->GetUser();
    DataManager& data = DataManager::Instance();
    std::shared_ptr<const ConfigMapRendererRow> lighting;
    if (user.IsA)
        lighting = data.GetContainer<ConfigMapRendererAContainer>()->GetDataBean(map->renderer_id);
    else
        lighting = data.GetContainer<ConfigMapRendererBContainer>()->GetDataBean(map->renderer_id);
    if (!lighting) return;
    // The table stores colours without the leading "#", which the parser is given here. A colour
    // that does not parse leaves the old one in place, and the light's intensity is set regardless
    // of its colour.
    nk::Color color;
    if (nk::TexturePattern::ParseColor("#" + lighting->fog_color, color))
        nk::Engine::Instance().Use<nk::RenderSystem>().settings().fogColor = color;
    if (light && nk::TexturePattern::ParseColor("#" + lighting->light_color, color))
        light->color = color;
    if (light) light->intensity = lighting->light_intensity;
    ApplyTheme(*lighting);
}

void MapController::ApplyTheme(const ConfigMapRendererRow& theme) {
    if (!ResManager::Instance) return;
    // The map tool names a small free-standing block of wall "Pillar_NN": the theme's prop.
    enum class Part { Ground, Wall, WallTop, Prop };
    // The parts load separately and may arrive in any order. When the theme has its own prop
    // material, the wall pass skips the pillars, so no pillar is painted twice and the order
    // cannot change the result. Without one, pillars take the wall material.
    const bool ownProp = !theme.prop_material.empty();
    auto paint = [this, ownProp](const std::string& key, Part part) {
        // An empty key leaves that part with its template material.
        if (key.empty()) return;
        ResManager::Instance->LoadTemplateAsync<nk::Material>(
            key, [self = nk::Ref<MapController>(this), part,
                  ownProp](std::shared_ptr<const nk::Material> loaded) {
                if (!loaded || !self) return;
                // One copy for the whole map, so that nothing it does reaches the cached asset.
                auto material = std::make_shared<nk::Material>(*loaded);
                auto use = [&material](nk::GameObject* object) {
                    if (!object) return;
                    if (auto* renderer = object->GetComponent<nk::MeshRenderer>())
                        renderer->SetSharedMaterial(material);
                };
                if (part == Part::Ground) {
                    use(self->ground.get());
                    return;
                }
                for (const nk::Ref<nk::MeshFilter>& wall : self->walls) {
                    if (!wall) continue;
                    const bool pillar = wall->gameObject().name().starts_with("Pillar");
                    if (part == Part::Prop) {
                        if (pillar) use(&wall->gameObject());
                    } else if (part == Part::Wall) {
                        // A theme with a prop of its own dresses its pillars with that.
                        if (!pillar || !ownProp) use(&wall->gameObject());
                    } else if (nk::Transform* top = wall->transform().Find("Top")) {
                        use(&top->gameObject());
                    }
                }
            });
    };
    paint(theme.ground_material, Part::Ground);
    paint(theme.wall_material, Part::Wall);
    paint(theme.wall_top_material, Part::WallTop);
    paint(theme.prop_material, Part::Prop);
}

void MapController::Update() {
    if (!isPlaying) return;
    const float dt = nk::Engine::Instance().clock().deltaTime();
    // The timer starts at 0, so the first wave comes on the first playing frame. With an interval
    // of 5 and a limit of 3, waves come at about 0, 5 and 10 seconds. A wave counts even if it had
    // no room to place anybody.
    if (curRefreshCount < maxRefreshCount) {
        if (curRefreshTimer <= 0) {
            SpawnWave();
            curRefreshCount += 1;
            curRefreshTimer = static_cast<float>(refreshInterval);
        }
        curRefreshTimer -= dt;
    }
    // Negative means no time limit. The frame that brings the timer to 0 or below only counts
    // down; the next one raises the end, by which time CheckLevelEnd already accepts it.
    if (endTime >= 0) {
        if (endTimer <= 0) {
            EventManager::Instance().Dispatch(EventType::EnterEndPortal);
            // Stops Update from raising the event again on the next frame.
            isPlaying = false;
        } else {
            endTimer -= dt;
        }
    }
    // isOpenGate lets this happen once per reset. A node without a time limit or kill target opens
    // its gate on the first playing frame.
    if (gate && !isOpenGate && CheckLevelEnd()) {
        isOpenGate = true;
        if (gateCollider) gateCollider->SetEnabled(false);
        if (gateAnimation) gateAnimation->Play();
        if (AudioManager::Instance) AudioManager::Instance->PlayAudio(kGateSound);
    }
}

// Fills up to the cap, but by no more than one wave's worth: with a cap of 10, 8 alive and 5 per
// wave, min(2, 5) places 2.
void MapController::SpawnWave() {
    const int alive = static_cast<int>(curRefreshEnemyList.size());
    const int n = std::min(maxEnemyAmount - alive, perRefreshAmount);
    if (n <= 0 || enemyRefreshPoint.empty() || !ResManager::Instance || !Global::Instance) return;
    std::mt19937& random = nk::Engine::Instance().Use<nk::RandomSource>().generator();
    for (int i = 0; i < n; ++i) {
        // Points are drawn independently, so two enemies of a wave may share one. Point and turn
        // are drawn now and carried into the callback, which may run later.
        nk::Ref<nk::GameObject> point =
            enemyRefreshPoint[nk::UniformIndex(random, enemyRefreshPoint.size())];
        const float turn = static_cast<float>(nk::UniformInt(random, 120, 209));
        ResManager::Instance->InstantiateTemplateAsync(
            Global::Instance->reward_enemy,
            [self = nk::Ref<MapController>(this), point, turn](nk::GameObject* enemy) {
                if (!enemy || !self) return;
                if (point) enemy->transform().SetPosition(point->transform().position());
                enemy->transform().Rotate({0, turn, 0});
                // The callback is set before the enemy joins the lists, so that its death is
                // counted and takes it out of both again. One list serves the cap and the return
                // on disable, the other holds everyone alive.
                if (EnemyBase* base = enemy->GetComponent<EnemyBase>())
                    base->DeathCallball = [self](nk::GameObject* obj) {
                        if (self) self->WaveEnemyDeath(obj);
                    };
                self->curRefreshEnemyList.emplace_back(enemy);
                self->allLiveEnemyList.emplace_back(enemy);
            });
    }
}

// Matches by object identity; an object not in the list changes nothing.
void MapController::Remove(std::vector<nk::Ref<nk::GameObject>>& list, const nk::GameObject* obj) {
    std::erase_if(list, [obj](const nk::Ref<nk::GameObject>& e) { return e.get() == obj; });
}

// A placed enemy stays on the map as a body, so it moves to curDeathEnemyList and is not given
// back.
void MapController::PlacedEnemyDeath(nk::GameObject* enemy) {
    curKillCount += 1;
    curDeathEnemyList.emplace_back(enemy);
    Remove(allLiveEnemyList, enemy);
}

// A wave enemy leaves no body: leaving curRefreshEnemyList frees its place under the cap, and it
// goes back to ResManager last, once no list here refers to it.
void MapController::WaveEnemyDeath(nk::GameObject* enemy) {
    curKillCount += 1;
    Remove(curRefreshEnemyList, enemy);
    Remove(allLiveEnemyList, enemy);
    if (ResManager::Instance) ResManager::Instance->ReturnObject(enemy);
}

nk::Transform* MapController::GetStartPoint() const {
    return startPoint ? &startPoint->transform() : nullptr;
}

bool MapController::CheckLevelEnd() const {
    // A timer ends its node when it runs out, kill target or not: the node raises its own end
    // then, and refusing it would leave the player stopped with nothing to come.
    if (endTime >= 0) return endTimer <= 0;
    // A target of 5 is met at the fifth kill; a negative one is met from the start.
    return endAmount < 0 || curKillCount >= endAmount;
}

bool MapController::IsNextNodeLevel() const {
    // For a level of three nodes, node 2 gives true and node 3 false. Without a level row it is
    // false, so the node ends in the success panel.
    return levelConfig && node < static_cast<int>(levelConfig->node_ids.size());
}

namespace {
// A free function that holds no reference to the map, so the delayed call for a rewarded level can
// run even after the map is gone.
void OpenSuccess() {
    if (!UIManager::Instance) return;
    UIManager::Instance->ClosePanel("MainPanel");
    UIManager::Instance->OpenPanel("SuccessPanel", true);
}
}  // namespace

void MapController::EnterPortalHandler(const std::any&) {
    // The portal event can come before the goal is met; it is then ignored and play goes on.
    if (!CheckLevelEnd()) return;
    // Stops the waves and the countdown while the panels are up.
    isPlaying = false;
    if (IsNextNodeLevel()) {
        if (!UIManager::Instance) return;
        UIManager::Instance->ClosePanel("MainPanel");
        UIManager::Instance->OpenPanel("InterludePanel",
                                       std::make_shared<Event<bool, int>>(false, 1));
    } else if (levelConfig && levelConfig->is_rewarded) {
        Schedules::AddTimer(kRewardedSuccessDelay, OpenSuccess);
    } else {
        OpenSuccess();
    }
}

void MapController::Completed() {
    // False marks a finished node rather than a skip. The node's earnings have to be settled with
    // LevelClearing before this, as the position changes here.
    Modules::Instance().LevelModule->GoToNextLevel(false);
}

}  // namespace Core
