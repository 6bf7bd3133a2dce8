/*
 * Turns what is on screen each frame into running totals. Step finds the current map, user and
 * open panels, and compares them with what the previous frames left in the members, so that a
 * panel which stays open or an unchanged health value is not counted again. A new map object in
 * play opens a node, and the interlude or success panel closes it. While the map is playing, Step
 * also hands it to Seen, which adds the frame's time when a view cone covers the player.
 */
#include "autoplay/RunTally.h"

#include "autoplay/MapSight.h"
#include "core/Modules.h"
#include "gameplay/level/LevelModule.h"
#include "gameplay/level/MapController.h"
#include "gameplay/level/RoleModule.h"
#include "platform/engine/Engine.h"
#include "progress/UserModule.h"
#include "ui/framework/UIManager.h"

namespace Autoplay {

namespace {

bool IsOpen(const char* name) {
    const Core::UIManager* ui = Core::UIManager::Instance;
    const Core::BasePanel* panel = ui ? ui->FindPanel(name) : nullptr;
    return panel && panel->IsOpen();
}

const Core::User* CurUser() {
    Core::UserModule* users = Core::Modules::Instance().UserModule;
    return users ? users->GetUser() : nullptr;
}

// The node on screen, as the HUD's level caption and node track show it.
std::pair<int, int> CurNode() {
    const Core::User* user = CurUser();
    if (!user) return {0, 0};
    // A positive RandomLevel takes precedence over the ordinary level and node; without a user the
    // pair is {0, 0}.
    if (user->RandomLevel > 0) return {user->RandomLevel, user->RandomNode};
    return {user->Level, user->Node};
}

}  // namespace

bool RunTally::NodeOver(const Core::MapController& map) {
    // A negative target means that condition does not apply and counts as met. With endAmount 5
    // and endTime -1, the node is over at the fifth kill whatever the timer says.
    const bool kills = map.endAmount < 0 || map.GetKillEnemy() >= map.endAmount;
    const bool time = map.endTime < 0 || map.GetEndTimer() <= 0;
    return kills && time;
}

void RunTally::Step(float dt) {
    nk::Engine& engine = nk::Engine::Instance();
    Core::LevelModule* levels = Core::Modules::Instance().LevelModule;
    Core::MapController* map = levels ? levels->GetCurMapController() : nullptr;
    const Core::User* user = CurUser();
    const bool inPlay = map && user && user->Health > 0 && IsOpen("MainPanel");
    // Compared by map object, not node number, so the same node loaded again as a new object can
    // be counted again. startNode_ is set only the first time.
    if (inPlay && playedMap_.get() != &map->gameObject()) {
        playedMap_ = nk::Ref<nk::GameObject>(&map->gameObject());
        playedNode_ = CurNode();
        ended_ = false;
        if (!startNode_) startNode_ = playedNode_;
    }
    if (inPlay && map->isPlaying) Seen(*map, dt);
    // ended_ holds the count to one per map, however many frames the panel stays open.
    if (!ended_ && playedMap_ && (IsOpen("InterludePanel") || IsOpen("SuccessPanel"))) {
        ended_ = true;
        ++tally_.clearedNodes;
        if (!tally_.cleared && startNode_ && playedNode_ == *startNode_) {
            tally_.cleared = true;
            tally_.clearedAt = engine.clock().time();
            tally_.kills = map ? map->GetKillEnemy() : 0;
            tally_.money = levels ? levels->curMoney : 0;
            if (stopWhenCleared_) engine.RequestQuit();
        }
    }
    const bool failShown = IsOpen("FailPanel");
    // Counts only the frame on which the panel appears.
    if (failShown && !failShown_) ++tally_.deaths;
    failShown_ = failShown;
    if (user) {
        // -1 means no reading yet. A drop from 100 to 70 adds 30; a rise adds nothing but becomes
        // the new baseline.
        if (lastHealth_ >= 0 && user->Health < lastHealth_)
            tally_.healthLost += lastHealth_ - user->Health;
        lastHealth_ = user->Health;
    }
}

void RunTally::Seen(Core::MapController& map, float dt) {
    Core::RoleModule* role = Core::Modules::Instance().RoleModule;
    const nk::GameObject* player = role ? role->GetPlayer() : nullptr;
    if (!player) return;
    // The floor is read again only for another map object or a changed gate state, while the cones
    // are read on every call.
    if (readMap_.get() != &map.gameObject() || readGateOpen_ != map.isOpenGate) {
        readMap_ = nk::Ref<nk::GameObject>(&map.gameObject());
        readGateOpen_ = map.isOpenGate;
        if (map.ground) ReadMapFloor(map.gameObject(), *map.ground, grid_);
    }
    ReadViewCones(map, safety_.cones());
    if (safety_.Seen(Flat(player->transform().position()))) tally_.coneSeconds += dt;
}

}  // namespace Autoplay
