#pragma once
// Where the player is in the chain of levels and nodes: loads a node's map and spawns the
// player on it, counts the node's money and score, settles them when the node is done,
// moves on to the next node or level (endlessly through random levels once the configured
// ones run out) and paces the interstitial ads between levels.

#include <any>
#include <functional>
#include <memory>
#include <vector>

#include "core/IModule.h"
#include "gameplay/level/LevelLoadStatus.h"
#include "platform/math/Vec.h"
#include "platform/scene/Object.h"

namespace nk {
class GameObject;
}  // namespace nk

namespace Core {

class MapController;
class User;
struct ConfigLevelBean;
struct ConfigMapRow;

class LevelModule final : public IModule {
public:
    nk::Ref<nk::GameObject> currentMap;
    nk::Ref<MapController> mapController;
    int curMoney = 0;
    int curScore = 0;
    int curAdIndex = 0;  // level changes since the last interstitial; not saved
    // The bank (TempMoney, TempScore) when the current level began, which a restart goes back
    // to; not saved.
    int levelBeginMoney = 0;
    int levelBeginScore = 0;

    void Init() override;
    ModuleKey GetModuleKey() const override { return ModuleKey::Level; }
    void HandleModuleEvent(ModuleEvent, const std::vector<std::any>&) override {}
    std::any HandleModuleValueEvent(ModuleEvent, const std::vector<std::any>&) override {
        return {};
    }
    void Save() override {}

    void LoadLevel(int level, int node, bool isRestoreHealth,
                   std::function<void(LevelLoadStatus)> callBack = nullptr);
    // Loads the profile's position as a run starts. A position whose level lies beyond the
    // tables first goes on where finishing that level leads: a random level.
    void ResumeLevel(std::function<void(LevelLoadStatus)> callBack = nullptr);
    // Does nothing (and never calls back) for a level without a row or a node past its end.
    void LoadMap(int level, int node, std::function<void(nk::GameObject*)> callBack = nullptr);
    // (0, 0, 0) while there is no map controller or it has no start point.
    nk::Vec3 GetStartPoint() const;
    MapController* GetCurMapController() const;
    bool TryGetCurLevelTotalNode(int& count) const;
    bool IsUseRandomLevel() const;
    bool IsLevelBegin() const;
    // Both stop at the ends of the int range, as balances do.
    void AddMoney(int value);
    void AddScore(int value);
    bool IsRewardedLevel() const;
    int GetLevelGotMoney() const;
    int GetLevelGotScore() const;
    void LevelClearing(int moneyRate);
    void GoToNextLevel(bool isSkip);
    void BackToLevelStart();
    // The configured levels reached so far, in order: what the level select offers.
    std::vector<int> ReachedLevels() const;
    // Plays `level`, one of ReachedLevels, from its first node with full health, leaving
    // random levels; the furthest level reached stays in the profile. False (nothing done)
    // for a level not reached.
    bool PlayLevel(int level);
    void RefreshAdIndex();

    // The map row of `mapId` from the table of the profile's A/B group; null when missing.
    static std::shared_ptr<const ConfigMapRow> GetMapRow(int mapId);
    static std::shared_ptr<const ConfigLevelBean> GetLevelRow(int level);
    // The end of the unbroken run of level rows from level 1: the configured levels a profile
    // plays through. Rows past a gap in the ids (generated levels) are played only as random
    // levels, drawn from the pool. 0 without a level 1.
    static int LastConfiguredLevel();

    // The current position: the random one in random mode, else the configured one.
    void CurPosition(int& level, int& node) const;

private:
    int mapLoads_ = 0;  // map loads asked for; only the newest one's map is kept

    static User& CurUser();
    // Whether this step goes on in random levels: there is no configured level after the
    // current one, and random levels are under way, or its last node is done, or a skip
    // leaves it.
    static bool ConfiguredLevelsUsedUp(const User& user, bool isSkip);
    // A level drawn from the random pool; 0 when the pool is empty.
    static int DrawRandomLevel();
    // Moves a position whose level lies beyond the tables into a new random level; whether
    // it did.
    static bool LeaveLevelBeyondTables(User& user);
};

}  // namespace Core
