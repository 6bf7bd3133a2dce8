#include "autoplay/AutoPlayer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "autoplay/MapSight.h"
#include "autoplay/RunTally.h"
#include "core/Modules.h"
#include "gameplay/enemies/BossEnemyController.h"
#include "gameplay/enemies/EnemyBase.h"
#include "gameplay/level/LevelModule.h"
#include "gameplay/level/MapController.h"
#include "gameplay/level/RoleModule.h"
#include "gameplay/player/MoneyController.h"
#include "gameplay/props/EndPortal.h"
#include "platform/engine/Engine.h"
#include "platform/engine/RandomDraw.h"
#include "platform/scene/Scene.h"
#include "platform/ui/UISystem.h"
#include "progress/UserModule.h"
#include "ui/framework/UIManager.h"
#include "ui/panels/FailPanel.h"
#include "ui/panels/MainPanel.h"
#include "ui/panels/SkinUnlockPanel.h"
#include "ui/panels/SuccessPanel.h"

namespace Autoplay {

namespace {

// How close the bot walks to what it wants: a guard close enough for the knife's swing (its
// trigger reaches about a unit and a half in front), a coin or the portal onto it.
constexpr float kEnemyReach = 1.0f;
constexpr float kPickupReach = 0.5f;
// From here on a guard is run at straight, whatever its cone: the knife is faster.
constexpr float kCharge = 2.2f;
// How far behind a boss the bot heads for before it closes in.
constexpr float kBehindBoss = 1.0f;
// Coins this close are picked up before the next guard; once the node is over, these.
constexpr float kCoinDetour = 4.f;
constexpr float kCoinSweep = 8.f;
constexpr int kPlanEvery = 6;  // frames
// How far ahead a turning cone is followed, in seconds.
constexpr float kTurnAhead = 0.5f;

Core::UIManager* Ui() {
    return Core::UIManager::Instance;
}

template <class T>
T* OpenPanel(const char* name) {
    Core::UIManager* ui = Ui();
    Core::BasePanel* panel = ui ? ui->FindPanel(name) : nullptr;
    return panel && panel->IsOpen() ? dynamic_cast<T*>(panel) : nullptr;
}

bool IsOpen(const char* name) {
    return OpenPanel<Core::BasePanel>(name) != nullptr;
}

// The object's path from its root, as a scripted tap names it.
std::string PathOf(const nk::GameObject& object) {
    std::string path = object.name();
    for (const nk::Transform* t = object.transform().parent(); t; t = t->parent())
        path = t->gameObject().name() + "/" + path;
    return path;
}

const Core::User* CurUser() {
    Core::UserModule* users = Core::Modules::Instance().UserModule;
    return users ? users->GetUser() : nullptr;
}

}  // namespace

AutoPlayer::AutoPlayer()
    : driver_([](const nk::PointerEvent& e) { nk::Engine::Instance().input().Push(e); }),
      safety_(grid_),
      planner_(grid_, safety_),
      wait_(safety_, planner_) {}

void AutoPlayer::Step(float dt) {
    nk::Engine& engine = nk::Engine::Instance();
    const float realDt = engine.clock().unscaledDeltaTime();
    Core::LevelModule* levels = Core::Modules::Instance().LevelModule;
    Core::RoleModule* role = Core::Modules::Instance().RoleModule;
    Core::MapController* map = levels ? levels->GetCurMapController() : nullptr;
    nk::GameObject* player = role ? role->GetPlayer() : nullptr;
    const Core::User* user = CurUser();
    const bool inPlay = map && player && user && user->Health > 0 && IsOpen("MainPanel") &&
                        !engine.clock().paused();
    if (inPlay) {
        tapHold_ = -1;
        Play(*map, *player, dt);
        return;
    }
    driver_.Release();
    if (!driver_.pressed()) Tap(realDt);
}

void AutoPlayer::ReadMap(Core::MapController& map) {
    const bool gateOpen = map.isOpenGate;
    if (readMap_.get() == &map.gameObject() && readGateOpen_ == gateOpen) return;
    readMap_ = nk::Ref<nk::GameObject>(&map.gameObject());
    readGateOpen_ = gateOpen;
    if (map.ground) ReadMapFloor(map.gameObject(), *map.ground, grid_);
    path_.clear();
    planIn_ = 0;
}

void AutoPlayer::ReadCones(Core::MapController& map, float dt) {
    std::vector<ViewCone>& cones = safety_.cones();
    ReadViewCones(map, cones);
    // A guard looking about turns its cone across the floor: where it will point in a moment
    // is as much to keep out of as where it points now.
    const size_t seen = cones.size();
    for (size_t i = 0; i < seen && dt > 0; ++i) {
        const ViewCone& cone = cones[i];
        // A boss is met from behind whichever way it turns: its back is where it is beaten.
        if (cone.sturdy) continue;
        for (const ViewCone& before : lastCones_) {
            if (before.watcher != cone.watcher) continue;
            const float turn =
                std::atan2(before.facing.x * cone.facing.y - before.facing.y * cone.facing.x,
                           nk::Vec2::Dot(before.facing, cone.facing));
            const float ahead = std::clamp(turn / dt * kTurnAhead, -nk::kPi / 2, nk::kPi / 2);
            if (std::abs(ahead) < 3 * nk::kDeg2Rad) break;
            ViewCone turned = cone;
            const float c = std::cos(ahead), s = std::sin(ahead);
            turned.facing = {cone.facing.x * c - cone.facing.y * s,
                             cone.facing.x * s + cone.facing.y * c};
            cones.push_back(turned);
            break;
        }
    }
    lastCones_.assign(cones.begin(), cones.begin() + static_cast<long>(seen));
}

void AutoPlayer::Play(Core::MapController& map, nk::GameObject& player, float dt) {
    if (const auto* hud = OpenPanel<Core::MainPanel>("MainPanel"))
        driver_.SetReach(hud->maxDistance);
    ReadMap(map);
    ReadCones(map, dt);
    const nk::Vec2 at = Flat(player.transform().position());

    // A walk that goes nowhere for a while is caught on something: a short nudge aside.
    if (nudgeFor_ > 0) {
        nudgeFor_ -= dt;
        driver_.Steer(nudge_);
        return;
    }
    if (go_ && (at - lastPlace_).Length() < 0.02f) {
        stuckFor_ += dt;
        // The node not started yet means the press went to something over the HUD (the
        // loading screen fading out): lift the thumb and press again.
        if (!map.isPlaying && stuckFor_ > 0.3f) {
            stuckFor_ = 0;
            driver_.Release();
            return;
        }
        if (stuckFor_ > 1.5f) {
            stuckFor_ = 0;
            driver_.Release();
            nudgeFor_ = 0.3f;
            const float angle = nk::UniformFloat(random_, 0, nk::kTau);
            nudge_ = {std::cos(angle), std::sin(angle)};
            return;
        }
    } else {
        stuckFor_ = 0;
    }
    lastPlace_ = at;

    if (--planIn_ <= 0) {
        planIn_ = kPlanEvery;
        Decide(map, at);
    }
    if (!go_) {
        // The node starts with the first drag, even one that holds still: a player who waits
        // at the start has touched the stick all the same.
        if (map.isPlaying)
            driver_.Release();
        else
            driver_.Touch();
        return;
    }
    const nk::Vec2 towards = heading_ == nk::Vec2{} ? planner_.NextHeading(at, path_) : heading_;
    const nk::Vec2 d = towards - at;
    if (d.Length() < 0.05f) {
        driver_.Release();
        return;
    }
    // The stick's x is the world's x and its y the world's z: the camera looks down the map.
    driver_.Steer(d.Normalized());
}

void AutoPlayer::Decide(Core::MapController& map, nk::Vec2 at) {
    heading_ = {};
    go_ = false;
    std::vector<nk::Vec2>& enemies = enemies_;
    std::vector<nk::Vec2>& coins = coins_;
    enemies.clear();
    coins.clear();
    for (const nk::Ref<nk::GameObject>& enemy : map.GetAllLiveEnemyList()) {
        if (!enemy) continue;
        const Core::EnemyBase* base = enemy->GetComponent<Core::EnemyBase>();
        if (!base || base->IsDeath()) continue;
        nk::Vec2 at = Flat(enemy->transform().position());
        // A boss is met from behind, where its volleys do not go.
        if (dynamic_cast<const Core::BossEnemyController*>(base))
            at -= Flat(enemy->transform().forward()).Normalized() * kBehindBoss;
        enemies.push_back(at);
    }
    for (nk::Transform* root : nk::Engine::Instance().scene().rootTransforms()) {
        const nk::GameObject& object = root->gameObject();
        if (object.activeInHierarchy() && object.GetComponent<Core::MoneyController>())
            coins.push_back(Flat(object.transform().position()));
    }
    auto near = [&](float within) -> const std::vector<nk::Vec2>& {
        nearCoins_.clear();
        for (nk::Vec2 c : coins)
            if ((c - at).Length() <= within) nearCoins_.push_back(c);
        return nearCoins_;
    };

    // What to go for, in order, taking the first that a walk reaches: coins close by, the
    // guards while the node wants kills (or the bonus enemies while its timer runs), then the
    // portal once it is open, then any coin left.
    const bool over = RunTally::NodeOver(map);
    nk::Vec2 portal;
    bool portalOpen = false;
    if (over && (!map.gate || map.isOpenGate)) {
        if (const Core::EndPortal* end =
                map.gameObject().GetComponentInChildren<Core::EndPortal>()) {
            portal = Flat(end->transform().position());
            portalOpen = true;
        }
    }
    size_t reached = 0;
    bool hunting = false;
    auto attempt = [&](const std::vector<nk::Vec2>& targets, float reach) {
        targets_.assign(targets.begin(), targets.end());
        return !targets_.empty() && planner_.Plan(at, targets_, reach, path_, reached);
    };
    bool planned = attempt(near(over ? kCoinSweep : kCoinDetour), kPickupReach);
    if (!planned && !over) planned = hunting = attempt(enemies, kEnemyReach);
    if (!planned && portalOpen) {
        nearCoins_.assign(1, portal);
        planned = attempt(nearCoins_, kPickupReach);
    }
    if (!planned) planned = attempt(coins, kPickupReach);
    if (!planned) {
        path_.clear();
        // The node starts with the first drag: a player drags before anything is in sight.
        if (!map.isPlaying) {
            heading_ = at + nk::Vec2{0, 1};
            go_ = true;
        }
        return;
    }
    const nk::Vec2 target = targets_[reached];
    go_ = true;
    // Seen: a guard near enough is knifed before it shoots again; from anything else (a
    // boss, a guard across the room) the bot gets out of sight.
    const ViewCone* seenBy = safety_.SeenBy(at);
    const bool seen = seenBy != nullptr;
    if (seen) {
        wait_.Reset();
        for (const ViewCone& cone : safety_.cones()) {
            if (!cone.sturdy && (cone.apex - at).Length() <= kCharge + 1 &&
                grid_.ClearSight(at, cone.apex)) {
                heading_ = cone.apex;
                return;
            }
        }
        if (planner_.PlanOutOfSight(at, away_)) {
            path_.swap(away_);
            return;
        }
    }
    // Close by a guard or on top of a pickup: straight at it, unless that walks into sight.
    const float straight = hunting ? kCharge : 1.f;
    if ((target - at).Length() <= straight && grid_.ClearSight(at, target) &&
        (seen || !SeenOnTheWay(at, target))) {
        heading_ = target;
        wait_.Reset();
        return;
    }
    switch (wait_.Judge(at, path_, static_cast<float>(kPlanEvery) / 60.f, random_)) {
        case ConeWait::Move::Walk:
            break;
        case ConeWait::Move::Hold:
            go_ = false;
            break;
        case ConeWait::Move::Back:
            // The cone comes to where the bot holds: out of its way before it sees it.
            if (planner_.PlanOutOfSight(at, away_))
                path_.swap(away_);
            else
                go_ = false;
            break;
    }
}

bool AutoPlayer::SeenOnTheWay(nk::Vec2 from, nk::Vec2 to) const {
    // The last stretch stays short of the target: a guard's own spot is the apex of its cone.
    constexpr int kSamples = 6;
    for (int i = 1; i < kSamples; ++i)
        if (safety_.Seen(from + (to - from) * (static_cast<float>(i) / kSamples))) return true;
    return false;
}

void AutoPlayer::Tap(float realDt) {
    const nk::GameObject* button = nullptr;
    if (auto* unlock = OpenPanel<Core::SkinUnlockPanel>("SkinUnlockPanel"))
        button = unlock->btnGiveUp.get();
    else if (auto* success = OpenPanel<Core::SuccessPanel>("SuccessPanel"))
        button = success->btnContinue.get();
    else if (auto* fail = OpenPanel<Core::FailPanel>("FailPanel"))
        button = fail->btnContinue.get();
    std::optional<nk::Vec2> point;
    if (button && button->activeInHierarchy())
        point = nk::Engine::Instance().Use<nk::UISystem>().DesignPointOf(PathOf(*button));
    if (!point) {
        tapHold_ = -1;
        return;
    }
    // A player reads the panel for a moment before pressing.
    if (tapHold_ < 0) tapHold_ = nk::UniformFloat(random_, 0.5f, 1.f);
    tapHold_ -= realDt;
    if (tapHold_ > 0) return;
    nk::Input& input = nk::Engine::Instance().input();
    input.Push({nk::PointerPhase::Down, *point});
    input.Push({nk::PointerPhase::Up, *point});
    tapHold_ = -1;
}

}  // namespace Autoplay
