/*
 * Moves the player through levels and nodes and keeps the money and score of the current run. The
 * profile holds two positions, the configured Level and Node and the random RandomLevel and
 * RandomNode; RandomLevel above 0 decides which one counts, and CurPosition reads it out. Each
 * change of position is written to the profile first and then loaded: the map arrives
 * asynchronously, gets its configuration, and only then is the player set on it. Earnings gather
 * in curMoney and curScore, go to the profile's bank between nodes and are paid out after the last
 * one. LevelClearing has to run before GoToNextLevel, because it looks up its rows by the position
 * that GoToNextLevel overwrites.
 */
#include "gameplay/level/LevelModule.h"

#include <algorithm>
#include <cstdint>
#include <random>

#include "assets/ResManager.h"
#include "config/ConfigLevel.h"
#include "config/ConfigMapA.h"
#include "config/ConfigMapB.h"
#include "config/DataManager.h"
#include "config/Global.h"
#include "core/Modules.h"
#include "gameplay/level/MapController.h"
#include "gameplay/level/RoleModule.h"
#include "gameplay/player/MoneyController.h"
#include "online/AppFlyersManager.h"
#include "online/SDKManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/RandomDraw.h"
#include "platform/engine/RandomSource.h"
#include "platform/scene/Scene.h"
#include "progress/PatchRegistry.h"
#include "progress/UserModule.h"

namespace Core {

User& LevelModule::CurUser() {
    return *Modules::Instance().UserModule->GetUser();
}

std::shared_ptr<const ConfigLevelBean> LevelModule::GetLevelRow(int level) {
    return DataManager::Instance().GetContainer<ConfigLevelContainer>()->GetDataBean(level);
}

std::shared_ptr<const ConfigMapRow> LevelModule::GetMapRow(int mapId) {
    DataManager& data = DataManager::Instance();
    if (CurUser().abType == static_cast<int>(ABType::A))
        return data.GetContainer<ConfigMapAContainer>()->GetDataBean(mapId);
    return data.GetContainer<ConfigMapBContainer>()->GetDataBean(mapId);
}

// Clears the run's counters only; the bank in the profile stays, and ResumeLevel sets the begin
// values from it.
void LevelModule::Init() {
    curMoney = 0;
    curScore = 0;
    curAdIndex = 0;
    levelBeginMoney = 0;
    levelBeginScore = 0;
}

namespace {
// Coins nobody picked up belong to the node they fell on: the next node starts without them.
void ReturnLeftPickups() {
    if (!ResManager::Instance) return;
    // Pickups are gathered first and returned after the walk, so that a return which changes the
    // scene's roots cannot upset the loop. Only active root objects count: a coin under a parent
    // is not found here.
    std::vector<nk::GameObject*> left;
    for (nk::Transform* root : nk::Engine::Instance().scene().rootTransforms()) {
        nk::GameObject& object = root->gameObject();
        if (object.activeSelf() && object.GetComponent<MoneyController>()) left.push_back(&object);
    }
    for (nk::GameObject* pickup : left) ResManager::Instance->ReturnObject(pickup);
}
}  // namespace

void LevelModule::LoadMap(int level, int node, std::function<void(nk::GameObject*)> callBack) {
    // Level 0 is what an empty random pool yields. This check and the next come before the old map
    // is destroyed, so a refused position leaves the current map standing.
    if (level <= 0) return;
    std::shared_ptr<const ConfigLevelBean> row = GetLevelRow(level);
    if (!row || node < 1 || node > static_cast<int>(row->node_ids.size())) return;
    if (nk::GameObject* old = currentMap.get()) old->scene().Destroy(old);
    ReturnLeftPickups();
    // Nodes count from 1 and the list from 0: node 1 reads node_ids[0].
    const int mapId = row->node_ids[node - 1];
    std::shared_ptr<const ConfigMapRow> map = GetMapRow(mapId);
    if (!map || !ResManager::Instance) return;
    // The number this request carries into its callback. If loads 1 and 2 are both under way and
    // map 1 arrives late, it finds mapLoads_ at 2 and is destroyed without a callback.
    const int load = ++mapLoads_;
    ResManager::Instance->InstantiateTemplateAsync(
        map->res, [this, row, mapId = map->id, node, callBack, load](nk::GameObject* obj) {
            if (!obj) return;
            // A later load (two level changes before a map arrives) replaces this one.
            if (load != mapLoads_) {
                obj->scene().Destroy(obj);
                return;
            }
            currentMap = nk::Ref<nk::GameObject>(obj);
            mapController = nk::Ref<MapController>(obj->GetComponent<MapController>());
            // Configured before the callback runs, so that whoever hears of the loaded map finds
            // its level, node and theme settings in place.
            if (mapController) mapController->SetConfig(row, mapId, node);
            if (callBack) callBack(obj);
        });
}

void LevelModule::LoadLevel(int level, int node, bool isRestoreHealth,
                            std::function<void(LevelLoadStatus)> callBack) {
    // The player is set up inside the map's callback, since the start point comes from the map
    // controller. When LoadMap refuses the position or the map is replaced by a later load,
    // neither status is reported.
    LoadMap(level, node, [isRestoreHealth, callBack](nk::GameObject*) {
        if (callBack) callBack(LevelLoadStatus::MapLoaded);
        Modules::Instance().RoleModule->InitPlayer(isRestoreHealth, true,
                                                   [callBack](nk::GameObject*) {
                                                       if (callBack)
                                                           callBack(LevelLoadStatus::PlayerLoaded);
                                                   });
    });
}

void LevelModule::ResumeLevel(std::function<void(LevelLoadStatus)> callBack) {
    User& user = CurUser();
    // Has to come before CurPosition, as it may rewrite the position. Entering a fresh random
    // level this way also restores health.
    const bool restoreHealth = LeaveLevelBeyondTables(user);
    int level = 0, node = 0;
    CurPosition(level, node);
    // A run that starts later in a level cannot tell what the bank held when the level began:
    // a restart then keeps none of it rather than pay the level's first nodes twice.
    const bool begin = node < 2;
    // With 30 in the bank, a run starting at node 1 records 30, while one starting at node 3
    // records 0.
    levelBeginMoney = begin ? user.TempMoney : 0;
    levelBeginScore = begin ? user.TempScore : 0;
    LoadLevel(level, node, restoreHealth, std::move(callBack));
}

MapController* LevelModule::GetCurMapController() const {
    return mapController.get();
}

nk::Vec3 LevelModule::GetStartPoint() const {
    if (!mapController || !mapController->startPoint) return nk::Vec3::Zero();
    return mapController->startPoint->transform().position();
}

void LevelModule::CurPosition(int& level, int& node) const {
    const User& user = CurUser();
    const bool random = user.RandomLevel > 0;
    level = random ? user.RandomLevel : user.Level;
    node = random ? user.RandomNode : user.Node;
}

// True only for a level of several nodes, but count is written either way: 1 for a single node, 0
// without a row.
bool LevelModule::TryGetCurLevelTotalNode(int& count) const {
    int level = 0, node = 0;
    CurPosition(level, node);
    std::shared_ptr<const ConfigLevelBean> row = GetLevelRow(level);
    count = row ? static_cast<int>(row->node_ids.size()) : 0;
    return count > 1;
}

bool LevelModule::IsUseRandomLevel() const {
    return CurUser().RandomLevel > 0;
}

bool LevelModule::IsLevelBegin() const {
    int level = 0, node = 0;
    CurPosition(level, node);
    // Node 0, a position not yet started, counts as the beginning too.
    return node < 2;
}

void LevelModule::AddMoney(int value) {
    // Added in 64 bits so that the sum itself cannot overflow before it is clamped to the int
    // range.
    curMoney = Currency::Saturate(int64_t(curMoney) + value);
}

void LevelModule::AddScore(int value) {
    curScore = Currency::Saturate(int64_t(curScore) + value);
}

bool LevelModule::IsRewardedLevel() const {
    return PatchRegistry::Instance().Call(PatchOps::RewardedLevel, [] {
        std::shared_ptr<const ConfigLevelBean> row = GetLevelRow(CurUser().Level);
        return row && row->is_rewarded;
    });
}

namespace {
// The current node's rows; a node without a map row pays nothing of its own.
struct NodeRows {
    std::shared_ptr<const ConfigLevelBean> level;
    std::shared_ptr<const ConfigMapRow> map;
    int node = 0;

    NodeRows(int levelId, int nodeNumber)
        : level(LevelModule::GetLevelRow(levelId)), node(nodeNumber) {
        // An out-of-range node leaves map null, and Money and Score then give 0.
        if (level && node >= 1 && node <= static_cast<int>(level->node_ids.size()))
            map = LevelModule::GetMapRow(level->node_ids[node - 1]);
    }
    // A node is the level's last unless its level has nodes after it.
    bool IsLast() const { return !(level && node < static_cast<int>(level->node_ids.size())); }
    int Money() const { return map ? map->money : 0; }
    int Score() const { return map ? map->score : 0; }
};
}  // namespace

// What the result shows for the node, without changing anything. With 12 collected, 20 from the
// map row and 50 banked, a middle node gives 32 and the last one 82. It must be read before
// LevelClearing, which zeroes curMoney.
int LevelModule::GetLevelGotMoney() const {
    return PatchRegistry::Instance().Call(PatchOps::LevelGotMoney, [this] {
        int level = 0, node = 0;
        CurPosition(level, node);
        const NodeRows rows(level, node);
        const int64_t got = int64_t(curMoney) + rows.Money();
        return Currency::Saturate(rows.IsLast() ? got + CurUser().TempMoney : got);
    });
}

int LevelModule::GetLevelGotScore() const {
    return PatchRegistry::Instance().Call(PatchOps::LevelGotScore, [this] {
        int level = 0, node = 0;
        CurPosition(level, node);
        const NodeRows rows(level, node);
        const int64_t got = int64_t(curScore) + rows.Score();
        return Currency::Saturate(rows.IsLast() ? got + CurUser().TempScore : got);
    });
}

// Settles the node just finished: before the last node the sum goes to the bank, on the last it is
// paid to the player's balance. With 50 banked, 20 from the row and 12 collected, a middle node
// banks 82; the last one at rate 3 pays 246. The rate applies to money only, never to score.
void LevelModule::LevelClearing(int moneyRate) {
    // A patch may change the rate the level's money is paid at (the ad's multiplier or 1).
    moneyRate = PatchRegistry::Instance().Call(
        PatchOps::LevelClearingRate, [](int rate) { return rate; }, moneyRate);
    int level = 0, node = 0;
    CurPosition(level, node);
    const NodeRows rows(level, node);
    User& user = CurUser();
    // Worked out wide: a save or a patch may hold amounts whose sum leaves the int range.
    const int64_t money = int64_t(rows.Money()) + curMoney + user.TempMoney;
    const int64_t score = int64_t(rows.Score()) + curScore + user.TempScore;
    if (!rows.IsLast()) {
        user.TempMoney = Currency::Saturate(money);
        user.TempScore = Currency::Saturate(score);
    } else {
        UserModule& users = *Modules::Instance().UserModule;
        int64_t paid = 0;
        // On overflow the signs of the factors tell which end the true product lies beyond, and
        // Saturate then brings it into the int range.
        if (__builtin_mul_overflow(int64_t(moneyRate), money, &paid))
            paid = (moneyRate < 0) != (money < 0) ? INT64_MIN : INT64_MAX;
        users.ChangeCurrency(CurrencyType::Money, Currency::Saturate(paid), true,
                             Reason::LevelCompleted);
        users.ChangeCurrency(CurrencyType::Score, Currency::Saturate(score), true,
                             Reason::LevelCompleted);
        // Emptied once paid, so that the next level does not pay it again and GoToNextLevel
        // records a begin value of 0.
        user.TempMoney = 0;
        user.TempScore = 0;
    }
    curMoney = 0;
    curScore = 0;
}

// Counts up from 1 to the first missing row: with rows 1, 2, 3 and 7 the result is 3.
int LevelModule::LastConfiguredLevel() {
    int last = 0;
    while (GetLevelRow(last + 1)) ++last;
    return last;
}

// Say level 10 is the last and has three nodes: node 3 gives true, node 2 gives false, and node 2
// with a skip gives true. Without a row for the current level the count is 0, so any node from 0
// up is past its end.
bool LevelModule::ConfiguredLevelsUsedUp(const User& user, bool isSkip) {
    // A level added after the last one (a content release) takes over from random levels.
    if (GetLevelRow(user.Level + 1)) return false;
    if (user.RandomLevel > 0 || isSkip) return true;
    std::shared_ptr<const ConfigLevelBean> current = GetLevelRow(user.Level);
    const int count = current ? static_cast<int>(current->node_ids.size()) : 0;
    return user.Node >= count;
}

// Each draw is independent, so the same level can come up twice in a row.
int LevelModule::DrawRandomLevel() {
    static const std::vector<int> kNone;
    const std::vector<int>& pool = Global::Instance ? Global::Instance->random_map : kNone;
    // An empty pool leaves no level to draw.
    if (pool.empty()) return 0;
    std::mt19937& random = nk::Engine::Instance().Use<nk::RandomSource>().generator();
    return pool[nk::UniformIndex(random, pool.size())];
}

// In random mode only a vanished row makes the position invalid. In configured mode it is a level
// past the last one: with level 10 last, a saved level 12 becomes level 10 at its last node, and a
// random level is drawn on top. If the pool is empty, RandomLevel stays 0 and CurPosition falls
// back to that last node.
bool LevelModule::LeaveLevelBeyondTables(User& user) {
    if (user.RandomLevel > 0) {
        if (GetLevelRow(user.RandomLevel)) return false;
    } else {
        std::shared_ptr<const ConfigLevelBean> last = GetLevelRow(LastConfiguredLevel());
        if (!last || user.Level <= last->id) return false;
        // Where finishing the last configured level leaves the configured position.
        user.Level = last->id;
        user.Node = static_cast<int>(last->node_ids.size());
    }
    user.RandomLevel = DrawRandomLevel();
    user.RandomNode = 1;
    user.RandomCount += 1;
    return true;
}

// Steps one node on, or to the next level after the last node or on a skip. From level 4, node 2
// of 3, it goes to node 3 with health as it is; from node 3 it goes to level 5, node 1, with
// health restored. The locals a and b hold whichever position is in play and are written back to
// the matching fields at the end.
void LevelModule::GoToNextLevel(bool isSkip) {
    User& user = CurUser();
    int a = user.Level;
    int b = user.Node;
    const bool randomMode = ConfiguredLevelsUsedUp(user, isSkip);
    if (randomMode) {
        // The configured position stays where finishing the last level leaves it, also after
        // a skip from one of its other nodes.
        if (std::shared_ptr<const ConfigLevelBean> current = GetLevelRow(user.Level))
            user.Node = std::max(user.Node, static_cast<int>(current->node_ids.size()));
        a = user.RandomLevel;
        b = user.RandomNode;
    }
    // On the first step into random levels RandomLevel is still 0, which names no level, so the
    // step falls through to a draw.
    std::shared_ptr<const ConfigLevelBean> row = GetLevelRow(a);
    bool restoreHealth = false;
    if (row && b < static_cast<int>(row->node_ids.size()) && !isSkip) {
        b += 1;
    } else {
        if (randomMode) {
            // With an empty pool the position names no level and the load below does
            // nothing, as for any level without a row.
            a = DrawRandomLevel();
            user.RandomCount += 1;
        } else {
            // Clearing these makes CurPosition read the configured position again. This is how a
            // profile in random levels returns once a level after its last one exists.
            user.RandomNode = 0;
            user.RandomLevel = 0;
            a += 1;
            // Raised only for a level that has a row, and never lowered: replaying level 3 with 8
            // as the highest compares 8 with 4 and keeps 8.
            if (GetLevelRow(a)) user.MaxLevel = std::max(user.HighestLevel(), a);
        }
        RefreshAdIndex();
        b = 1;
        restoreHealth = true;
        // The bank is recorded after the level change, for BackToLevelStart. After a skip it still
        // holds whatever earlier nodes banked and has not been paid.
        levelBeginMoney = user.TempMoney;
        levelBeginScore = user.TempScore;
    }
    if (randomMode) {
        user.RandomLevel = a;
        user.RandomNode = b;
    } else {
        user.Level = a;
        user.Node = b;
    }
    LoadLevel(a, b, restoreHealth);
}

// Restarts the same level from node 1, a random one without a new draw. If the level began with 0
// and two nodes banked 40, the bank goes back to 0, so replaying those nodes cannot pay them
// twice.
void LevelModule::BackToLevelStart() {
    User& user = CurUser();
    // The failed attempt's coins, score and banked nodes go; what the level began with stays.
    curMoney = 0;
    curScore = 0;
    user.TempMoney = levelBeginMoney;
    user.TempScore = levelBeginScore;
    if (IsUseRandomLevel()) {
        user.RandomNode = 1;
        LoadLevel(user.RandomLevel, 1, true);
    } else {
        user.Node = 1;
        LoadLevel(user.Level, 1, true);
    }
}

std::vector<int> LevelModule::ReachedLevels() const {
    std::vector<int> levels;
    const int highest = CurUser().HighestLevel();
    for (const auto& row : DataManager::Instance().GetContainer<ConfigLevelContainer>()->GetList())
        if (row->id >= 1 && row->id <= highest) levels.push_back(row->id);
    // Sorted here so that the result does not depend on the order of the table.
    std::sort(levels.begin(), levels.end());
    return levels;
}

bool LevelModule::PlayLevel(int level) {
    const std::vector<int> reached = ReachedLevels();
    if (std::find(reached.begin(), reached.end(), level) == reached.end()) return false;
    User& user = CurUser();
    // Stored before Level drops to the chosen one, so that the levels beyond it stay on offer.
    user.MaxLevel = user.HighestLevel();
    // What the left level banked goes with it, as a restart's would.
    curMoney = 0;
    curScore = 0;
    user.TempMoney = 0;
    user.TempScore = 0;
    levelBeginMoney = 0;
    levelBeginScore = 0;
    user.RandomLevel = 0;
    user.RandomNode = 0;
    user.Level = level;
    user.Node = 1;
    LoadLevel(level, 1, true);
    return true;
}

// Runs on level changes, not on restarts or steps between nodes. With an interval of 3 the first
// two calls only count; the third resets the count and shows the ad. An interval of 0 or 1 shows
// one on every change.
void LevelModule::RefreshAdIndex() {
    curAdIndex += 1;
    const int interval = Global::Instance ? Global::Instance->intersitial_ad_interval : 0;
    if (curAdIndex < interval) return;
    curAdIndex = 0;
    if (AppFlyersManager::Instance) AppFlyersManager::Instance->SendMessage("af_ad_interstitial");
    if (SDKManager::Instance) SDKManager::Instance->ShowInterstitial(nullptr);
}

}  // namespace Core
