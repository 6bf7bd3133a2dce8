#pragma once
// The rules of one map node, on the root of the map's template: the placed enemies, waves
// of fleeing bonus enemies while the node is played, the kill count, an optional end timer
// and gate, whether the node is over, and what comes after it (the interlude to the next
// node or the success panel). It also lights and dresses the map from its lighting row (the
// theme's floor and wall materials) and keeps the lists the player, the guards and the HUD
// ask for.

#include <any>
#include <memory>
#include <vector>

#include "platform/math/Vec.h"
#include "platform/scene/Component.h"
#include "platform/templates/FieldListFwd.h"

namespace nk {
class ClipPlayer;
class Collider;
class Light;
class MeshFilter;
}  // namespace nk

namespace Core {

class EnemyBase;
struct ConfigLevelBean;
struct ConfigMapRendererRow;

class MapController : public nk::Component {
public:
    // Set in the map's template.
    nk::Ref<nk::Light> light;
    nk::Ref<nk::GameObject> gate;
    std::vector<nk::Ref<nk::MeshFilter>> walls;
    nk::Ref<nk::GameObject> ground;
    nk::Ref<nk::GameObject> startPoint;
    std::vector<nk::Ref<nk::GameObject>> enemyRefreshPoint;
    std::vector<nk::Ref<EnemyBase>> enemies;
    int endTime = -1;    // seconds; negative: no end timer
    int endAmount = -1;  // kills; negative: no kill target; a timer ends the node without it
    int refreshInterval = 10;
    int maxEnemyAmount = 0;
    int perRefreshAmount = 0;
    int maxRefreshCount = 0;

    // Run time.
    float curRefreshTimer = 0;
    float endTimer = 0;
    int curRefreshCount = 0;
    int curKillCount = 0;
    std::vector<nk::Ref<nk::GameObject>> curRefreshEnemyList;
    std::vector<nk::Ref<nk::GameObject>> curDeathEnemyList;
    std::vector<nk::Vec3> wallPointList;
    std::vector<nk::Ref<nk::GameObject>> allLiveEnemyList;
    std::shared_ptr<const ConfigLevelBean> levelConfig;
    int mapConfigId = 0;
    // Which of the level's nodes this map is, from 1: a level may repeat a map, so the map
    // id alone does not tell.
    int node = 0;
    nk::Ref<nk::Collider> gateCollider;
    nk::Ref<nk::ClipPlayer> gateAnimation;
    bool isOpenGate = false;
    bool isPlaying = false;

    // Seconds a rewarded level waits before its success panel opens.
    static constexpr float kRewardedSuccessDelay = 3;
    static inline const char* const kGateSound = "gate_open";

    static void Describe(nk::FieldList<MapController>& f);

    void SetConfig(std::shared_ptr<const ConfigLevelBean> level, int mapId, int nodeNumber);
    void SetIsPlaying(bool playing) { isPlaying = playing; }
    void RefreshData(bool isRestart);
    bool CheckLevelEnd() const;
    bool IsNextNodeLevel() const;
    void EnterPortalHandler(const std::any& payload);
    void Completed();
    const std::vector<nk::Ref<nk::GameObject>>& GetDeathList() const { return curDeathEnemyList; }
    const std::vector<nk::Vec3>& GetWallPointList() const { return wallPointList; }
    nk::Transform* GetStartPoint() const;
    const std::vector<nk::Ref<nk::GameObject>>& GetAllLiveEnemyList() const {
        return allLiveEnemyList;
    }
    int GetTotalEnemy() const { return static_cast<int>(enemies.size()); }
    int GetKillEnemy() const { return curKillCount; }
    float GetEndTimer() const { return endTimer; }

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void ApplyTheme(const ConfigMapRendererRow& theme);
    void SpawnWave();
    void PlacedEnemyDeath(nk::GameObject* enemy);
    void WaveEnemyDeath(nk::GameObject* enemy);
    static void Remove(std::vector<nk::Ref<nk::GameObject>>& list, const nk::GameObject* obj);
};

}  // namespace Core
