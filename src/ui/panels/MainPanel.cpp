/*
 * Turns drags and held keys into one move direction for the player and mirrors the running node on
 * screen. OnOpen resets the view and subscribes to the game's events, the first DragBegin after it
 * starts the map, and OnCLose lets go of the stick and unsubscribes. Pointer and keys share
 * DragBegin, DragMove and DragEnd, with steering_ telling which of them holds the joystick. Event
 * handlers mostly store timers, fills and markers, which Update then carries on frame by frame,
 * while kills, money and countdown are read afresh each frame.
 */
#include "ui/panels/MainPanel.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <optional>
#include <random>

#include "audio/AudioManager.h"
#include "core/EventPayloads.h"
#include "core/Modules.h"
#include "core/Schedules.h"
#include "gameplay/enemies/EnemyBase.h"
#include "gameplay/level/LevelModule.h"
#include "gameplay/level/MapController.h"
#include "gameplay/level/RoleModule.h"
#include "gameplay/player/PlayerController.h"
#include "online/Reporter.h"
#include "online/SDKManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/RandomDraw.h"
#include "platform/engine/RandomSource.h"
#include "platform/render/Camera.h"
#include "platform/templates/ComponentRegistry.h"
#include "platform/templates/TemplateLibrary.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/WorldToCanvas.h"
#include "progress/CurrencyType.h"
#include "progress/UserModule.h"
#include "ui/framework/UIManager.h"
#include "ui/localisation/LanUtil.h"

namespace Core {

namespace {

// A null node is skipped, so callers can pass template fields without testing them first.
void Show(const nk::Ref<nk::GameObject>& object, bool on) {
    if (object) object->SetActive(on);
}

// Assigning only a changed text keeps the text's layout and its buffer as they are.
void SetText(const nk::Ref<nk::Text>& text, const std::string& value) {
    if (text && text->text != value) text->text = value;
}

// A 32-bit int needs at most 11 characters with its sign, so the buffer can't run out and the
// result's error code needs no test.
void AppendInt(std::string& out, int value) {
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
}

// At least two digits, as a clock shows them.
void SetTwoDigits(const nk::Ref<nk::Text>& text, int value) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%02d", value);
    if (text && text->text != digits) text->text = digits;
}

RoleModule* Role() {
    return Modules::Instance().RoleModule;
}

LevelModule* Level() {
    return Modules::Instance().LevelModule;
}

const User* CurUser() {
    UserModule* users = Modules::Instance().UserModule;
    return users ? users->GetUser() : nullptr;
}

void SetMoveDir(nk::Vec3 dir) {
    if (RoleModule* role = Role()) role->SetPlayerMoveDir(dir);
}

bool IsRewarded() {
    LevelModule* level = Level();
    return level && level->IsRewardedLevel();
}

nk::RectTransform* RectOf(const nk::Ref<nk::GameObject>& object) {
    return object ? object->GetComponent<nk::RectTransform>() : nullptr;
}

// The point of the parent's rectangle a node with point anchors measures its position from.
nk::Vec2 AnchorOrigin(const nk::RectTransform& node) {
    // Only anchorMin is read because point anchors have equal minimum and maximum. Without a
    // parent rectangle the result is the default vector, and positions then count from there.
    const nk::Transform* parent = node.transform().parent();
    const auto* rect = parent ? parent->gameObject().GetComponent<nk::RectTransform>() : nullptr;
    return rect ? rect->worldRect().At(node.anchorMin) : nk::Vec2{};
}

}  // namespace

void MainPanel::Describe(nk::FieldList<MainPanel>& f) {
    DescribePanel(f);
    f.Field("barHp", &MainPanel::barHp)
        .Field("barHpRed", &MainPanel::barHpRed)
        .Field("barHpWhite", &MainPanel::barHpWhite)
        .Field("hpBarDelay", &MainPanel::hpBarDelay)
        .Field("hpBarShakeDelay", &MainPanel::hpBarShakeDelay)
        .Field("joystick", &MainPanel::joystick)
        .Field("stick", &MainPanel::stick)
        .Field("maxDistance", &MainPanel::maxDistance)
        .Field("isAnchored", &MainPanel::isAnchored)
        .Field("startTip", &MainPanel::startTip)
        .Field("controlTip", &MainPanel::controlTip)
        .Field("level", &MainPanel::level)
        .Field("txtLevel", &MainPanel::txtLevel)
        .Field("txtMoney", &MainPanel::txtMoney)
        .Field("killCount", &MainPanel::killCount)
        .Field("txtKillCount", &MainPanel::txtKillCount)
        .Field("superKill", &MainPanel::superKill)
        .Field("simpleCombo", &MainPanel::simpleCombo)
        .Field("txtSuperKill", &MainPanel::txtSuperKill)
        .Field("timeSuperKill", &MainPanel::timeSuperKill)
        .Field("btnSetting", &MainPanel::btnSetting)
        .Field("levelGroup", &MainPanel::levelGroup)
        .Field("enemyTipGroup", &MainPanel::enemyTipGroup)
        .Field("enemyTip", &MainPanel::enemyTip)
        .Field("hurtEffect", &MainPanel::hurtEffect)
        .Field("btnShop", &MainPanel::btnShop)
        .Field("btnLevels", &MainPanel::btnLevels)
        .Field("tutorialTip", &MainPanel::tutorialTip)
        .Field("endTime", &MainPanel::endTime)
        .Field("minTime", &MainPanel::minTime)
        .Field("secTime", &MainPanel::secTime)
        .Field("tipTime", &MainPanel::tipTime)
        .Field("tipEndTime", &MainPanel::tipEndTime);
}

void MainPanel::Init() {
    Show(joystick, false);
    joystickTrans = RectOf(joystick);
    stickTrans = RectOf(stick);
    // Saved before any drag, because PlaceJoystick overwrites anchoredPosition and the template's
    // place could not be read back afterwards.
    if (joystickTrans) keyboardStickPoint_ = joystickTrans->anchoredPosition;
    superKillDuration = superKillTimer = hpBarTimer = hpShakeTimer = 0;
    enemyTipPool.clear();
    curEnemyTipList.clear();
    tempEnemyTipList.clear();
    if (enemyTip) {
        // The template is itself lent out as a marker, so it starts hidden like any idle one.
        // GetEnemyTip switches a marker on and SetEnemyTipHandler sets its children, so a copy
        // needs no particular starting state.
        enemyTip->SetActive(false);
        enemyTipPool.push_back(enemyTip);
    }
    Show(hurtEffect, false);
    // Binds a button to a method of this panel and skips a node that is null or has no Button.
    // Each call adds a listener, so running Init twice on the same buttons would make one tap call
    // its method twice.
    const auto listen = [this](const nk::Ref<nk::GameObject>& object, void (MainPanel::*click)()) {
        if (nk::Button* button = object ? object->GetComponent<nk::Button>() : nullptr)
            button->onClick.AddListener([self = nk::Ref<MainPanel>(this), click] {
                if (self) (self.get()->*click)();
            });
    };
    listen(btnShop, &MainPanel::BtnShopClick);
    listen(btnSetting, &MainPanel::BtnSettingClick);
    listen(btnLevels, &MainPanel::BtnLevelsClick);
}

void MainPanel::OnOpen(const std::any&) {
    const User* user = CurUser();
    // The number shown is the sum of both counters: Level 12 with RandomCount 3 reads 15.
    // DragBegin reports the same sum.
    if (user && txtLevel) txtLevel->text = std::to_string(user->Level + user->RandomCount);
    ShowMoney();
    RoleModule* role = Role();
    player = role ? role->GetPlayer() : nullptr;
    canvas = gameObject().GetComponentInParent<nk::Canvas>();
    isPlaying = false;
    // A key held through the interlude steers the new node from its first frame.
    keyboard_ = KeyboardStick{};
    if (steering_ == Steering::Keys) steering_ = Steering::None;

    PlayerController* controller = role ? role->GetPlayerController() : nullptr;
    // Both fills start at the same health, so the white one shows no loss until a SetPlayerHp
    // event parts them. Without a controller the bar starts full.
    const float hp = controller ? controller->GetHpRate() : 1.f;
    if (barHpRed) barHpRed->fillAmount = hp;
    if (barHpWhite) barHpWhite->fillAmount = hp;

    for (const auto* hidden : {&barHp, &superKill, &endTime, &tipTime, &tipEndTime})
        Show(*hidden, false);
    Show(level, true);
    Show(levelGroup, true);
    LevelModule* levels = Level();
    // Chooses between two screens: the start of a level offers the settings, shop and level
    // buttons with the start tip, while a later node shows the control tip and the kill count.
    // DragBegin clears away either set.
    const bool begin = levels && levels->IsLevelBegin();
    Show(startTip, begin);
    Show(btnSetting, begin);
    Show(btnShop, begin);
    Show(btnLevels, begin);
    Show(controlTip, !begin);
    Show(killCount, !begin);
    if (user) tutorial_.Begin(*user);
    walked_ = 0;
    // Makes the tutorial take a new first position, so the way from the last node's end to this
    // node's start is not counted as walked.
    trackingPlayer_ = false;
    Show(tutorialTip, false);

    if (SDKManager::Instance) SDKManager::Instance->ShowBanner();
    if (AudioManager::Instance) AudioManager::Instance->PlayeMusic(kMusic);
    Subscribe(true);
}

void MainPanel::OnCLose() {
    // A finger still down when the HUD goes (the player's death) lifts where the HUD no longer
    // hears it: a revived or restarted player must not walk on by itself.
    if (steering_ != Steering::None) {
        steering_ = Steering::None;
        DragEnd();
    }
    Subscribe(false);
}

void MainPanel::OnDestroy() {
    // Dropped while open (a scene it does not belong to): no handler may outlive it.
    if (open) Subscribe(false);
}

// One table serves both directions, so an event added here is also removed. Removal builds the
// listener anew from the same panel and method, which must therefore match the one that was added.
void MainPanel::Subscribe(bool on) {
    using Handler = void (MainPanel::*)(const std::any&);
    struct Entry {
        EventType type;
        Handler handler;
    };
    static constexpr Entry kHandlers[] = {
        {EventType::SuperKill, &MainPanel::SuperKillHandler},
        {EventType::SuperKillEnd, &MainPanel::SuperKillEndHandler},
        {EventType::SetPlayerHp, &MainPanel::SetPlayerHpHandler},
        {EventType::SetEnemyTip, &MainPanel::SetEnemyTipHandler},
        {EventType::RemoveEnemyTip, &MainPanel::RemoveEnemyTipHandler},
        {EventType::EnterEndPortal, &MainPanel::LevelEndHandler},
        {EventType::PlayerBeAttack, &MainPanel::HpBarShakeHandler},
        {EventType::CurrencyChange, &MainPanel::CurrencyChangeHandler},
    };
    for (const Entry& e : kHandlers) {
        if (on)
            AddListener(e.type, Listener::Of(this, e.handler));
        else
            RemoveListener(e.type, Listener::Of(this, e.handler));
    }
}

// ---- Joystick ----------------------------------------------------------------------------
// Positions below are the joystick's own: offsets from the point of its parent it is
// anchored to, the space its anchoredPosition is in.

void MainPanel::OnBeginDrag(const nk::PointerEventData& e) {
    steering_ = Steering::Pointer;
    // The pointer's position becomes an offset from the joystick's anchor point: with the anchor
    // at (400, 0), a touch at (450, 120) gives (50, 120).
    DragBegin(e.position - JoystickOrigin());
}

void MainPanel::OnDrag(const nk::PointerEventData& e) {
    steering_ = Steering::Pointer;
    DragMove(e.position - JoystickOrigin());
}

void MainPanel::OnEndDrag(const nk::PointerEventData&) {
    steering_ = Steering::None;
    DragEnd();
}

nk::Vec2 MainPanel::JoystickOrigin() const {
    return joystickTrans ? AnchorOrigin(*joystickTrans) : nk::Vec2{};
}

void MainPanel::PlaceJoystick(nk::Vec2 base, nk::Vec2 knob) {
    base_ = base;
    if (joystickTrans) joystickTrans->anchoredPosition = base;
    // The knob is anchored to the middle of the base.
    if (stickTrans) stickTrans->anchoredPosition = knob - base;
}

// Base and knob both start under the finger, so the knob is centred and no direction is sent until
// DragMove. This runs for every drag or key press, not only the first of an opening.
void MainPanel::DragBegin(nk::Vec2 at) {
    PlaceJoystick(at, at);
    Show(joystick, true);
    for (const auto* hidden :
         {&startTip, &controlTip, &level, &levelGroup, &btnSetting, &btnShop, &btnLevels})
        Show(*hidden, false);
    Show(killCount, true);
    // Everything below happens once per opening; lifting the finger leaves isPlaying set, so later
    // drags only bring the joystick back.
    if (isPlaying) return;
    isPlaying = true;
    if (tutorial_.active()) {
        trackingPlayer_ = false;
        ShowTutorialHint();
    }
    const bool rewarded = IsRewarded();
    if (rewarded) Show(endTime, true);
    if (rewarded && tipTime) {
        tipTime->SetActive(true);
        // Back to full size first, since an earlier countdown shrank this same node to zero.
        tipTime->transform().SetLocalScale(nk::Vec3::One());
        // The tip stays for 2 seconds, shrinks for 2 more and is then hidden. The callbacks hold
        // the tip and not the panel, and test it because it may be gone by then.
        Schedules::AddTimer(kTipTimeHold, [tip = tipTime] {
            if (!tip) return;
            nk::Tween::Scale(tip->transform(), nk::Vec3::Zero(), kTipTimeScaleTime)
                ->OnComplete([tip] { Show(tip, false); });
        });
    }
    if (LevelModule* levels = Level())
        if (MapController* map = levels->GetCurMapController()) map->SetIsPlaying(true);
    if (const User* user = CurUser()) Reporter::SendFunnelLog(user->Level + user->RandomCount);
}

void MainPanel::DragMove(nk::Vec2 at) {
    nk::Vec2 base = base_;
    nk::Vec2 knob = at;
    const nk::Vec2 offset = knob - base;
    // Past maxDistance either the knob stops at the rim or the base is pulled along behind the
    // finger. With a limit of 90, base (0, 0) and the finger at (150, 0), an anchored stick puts
    // the knob at (90, 0); a floating one moves the base to (60, 0) and keeps the knob at (150,
    // 0). Both give the direction (1, 0).
    if (offset.Length() > maxDistance) {
        if (isAnchored)
            knob = base + offset.Normalized() * maxDistance;
        else
            base = knob - offset.Normalized() * maxDistance;
    }
    PlaceJoystick(base, knob);
    // The length runs from 0 to 1, so a knob 45 out of 90 units from the base sends half strength.
    // A limit of zero would divide by zero, hence the test.
    const nk::Vec2 dir = maxDistance > 0 ? (knob - base) / maxDistance : nk::Vec2{};
    SetMoveDir({dir.x, dir.y, 0});
}

// Stops the player but not the node: isPlaying stays as it is and the map runs on.
void MainPanel::DragEnd() {
    Show(joystick, false);
    SetMoveDir({});
}

void MainPanel::UpdateKeyboard() {
    // The pause overlay is over the HUD: keys pressed under it wait for the resume.
    if (nk::Engine::Instance().clock().paused()) return;
    // Read in every unpaused frame, even during a drag, so that its state keeps up with the keys
    // although the pointer has precedence.
    keyboard_.Update(nk::Engine::Instance().input());
    if (steering_ == Steering::Pointer) return;
    if (keyboard_.began()) {
        steering_ = Steering::Keys;
        DragBegin(keyboardStickPoint_);
    }
    if (steering_ != Steering::Keys) return;
    if (keyboard_.steering()) {
        const nk::Vec3 dir = keyboard_.direction();
        // The keys act as a finger at the rim: direction (1, 0) with a limit of 90 lies 90 units
        // to the right, which DragMove divides back to 1. The offset is taken from the fixed
        // template point, not from the last knob position, so it doesn't grow while a key is held.
        DragMove(keyboardStickPoint_ + nk::Vec2{dir.x, dir.y} * maxDistance);
    }
    if (keyboard_.ended()) {
        steering_ = Steering::None;
        DragEnd();
    }
}

// ---- Frame -------------------------------------------------------------------------------

void MainPanel::Update() {
    const float dt = nk::Engine::Instance().clock().deltaTime();
    UpdateKeyboard();
    UpdateKillCount();
    // Compared each frame, so coins added to the level's own count show up without a
    // CurrencyChange event, and the text is built again only when the sum differs.
    if (MoneyOnHand() != shownMoney_) ShowMoney();
    // The slider shows the share of time left, so 1.5 seconds of 3 give 0.5. Running out only
    // stops the updates; the SuperKillEnd event hides the combo.
    if (superKillTimer > 0) {
        if (timeSuperKill)
            timeSuperKill->SetValue(superKillDuration > 0 ? superKillTimer / superKillDuration : 0);
        superKillTimer -= dt;
    }
    UpdateHpBar(dt);
    UpdateEnemyTips();
    UpdateCountdown(dt);
    UpdateTutorial();
}

void MainPanel::UpdateTutorial() {
    // Walking counts only once the node has been started by a drag or key.
    if (!tutorial_.active() || !isPlaying) return;
    LevelModule* levels = Level();
    MapController* map = levels ? levels->GetCurMapController() : nullptr;
    RoleModule* role = Role();
    nk::GameObject* hero = role ? role->GetPlayer() : nullptr;
    if (!map || !hero) return;
    const nk::Vec3 at = hero->transform().position();
    // A player put somewhere (a new one, a revive on the start point) has walked nowhere.
    if (trackingPlayer_) walked_ += std::min(nk::Vec3::Distance(at, lastPlayerPosition_), 1.f);
    // The first sample only records a position. Later ones add the distance moved, at most 1 unit
    // a frame, so a sudden jump of 12 units adds 1.
    trackingPlayer_ = true;
    lastPlayerPosition_ = at;
    if (!tutorial_.Advance(Tutorial::Observe(*map, hero->transform(), walked_))) return;
    ShowTutorialHint();
}

void MainPanel::ShowTutorialHint() {
    // An inactive tutorial is taken here as completed and is marked so in the profile. Callers
    // must therefore know it was active before they advanced or finished it, as all three do;
    // calling this for a tutorial that never began would switch the hints off for good.
    if (!tutorial_.active()) {
        // Followed through: never again for this profile.
        if (UserModule* users = Modules::Instance().UserModule)
            if (User* user = users->GetUser()) user->TutorialDone = true;
        Show(tutorialTip, false);
        return;
    }
    Show(tutorialTip, true);
    if (nk::Transform* text = tutorialTip ? tutorialTip->transform().Find("Text") : nullptr)
        if (auto* label = text->gameObject().GetComponent<nk::Text>())
            LanUtil::SetLanText(*label, tutorial_.TextId());
}

void MainPanel::UpdateKillCount() {
    LevelModule* levels = Level();
    MapController* map = levels ? levels->GetCurMapController() : nullptr;
    if (!map || !txtKillCount) return;
    killText_.clear();
    killText_ += kKillColor;
    AppendInt(killText_, map->GetKillEnemy());
    killText_ += "</color>";
    // With 3 of 12 killed the text is the coloured 3 followed by "/12". A rewarded level shows the
    // coloured number alone.
    if (!levels->IsRewardedLevel()) {
        killText_ += '/';
        AppendInt(killText_, map->GetTotalEnemy());
    }
    SetText(txtKillCount, killText_);
}

void MainPanel::UpdateHpBar(float dt) {
    nk::RectTransform* bar = RectOf(barHp);
    // Stays false when the bar is hidden or no point over the player is found. The position is
    // then an old one, which the shake below must leave alone.
    bool placed = false;
    if (hpBarTimer <= 0) {
        Show(barHp, false);
        // The white fill catches up while the bar is hidden, so the next hit starts from the
        // present health.
        if (barHpWhite && barHpRed) barHpWhite->fillAmount = barHpRed->fillAmount;
    } else {
        hpBarTimer -= dt;
        Show(barHp, true);
        nk::Vec2 at;
        placed = bar && player && OverHead(player->transform(), *bar, at);
        if (placed) bar->anchoredPosition = at;
    }
    if (hpShakeTimer <= 0) {
        Show(hurtEffect, false);
        return;
    }
    hpShakeTimer -= dt;
    Show(hurtEffect, true);
    // A paused game keeps the last offset: a bar trembling under the pause would look alive.
    if (dt > 0) {
        std::mt19937& random = nk::Engine::Instance().Use<nk::RandomSource>().generator();
        auto unit = [&random] { return nk::UniformFloat(random, -1.f, 1.f); };
        // Draws points in a cube until one falls inside the unit sphere: (0.9, 0.8, 0) has a
        // squared length of 1.45 and is drawn again, while (0.6, -0.2, 0.1) with 0.41 is kept and
        // shifts the bar by (6, -2). About half of the draws fit, so the loop is short.
        nk::Vec3 p;
        do p = {unit(), unit(), unit()};
        while (p.SqrLength() > 1);
        shakeOffset_ = nk::Vec2{p.x, p.y} * kHpShakeRadius;
    }
    // On top of this frame's placement, so the offsets never add up.
    if (placed) bar->anchoredPosition += shakeOffset_;
}

bool MainPanel::OverHead(const nk::Transform& character, const nk::RectTransform& node,
                         nk::Vec2& out) const {
    const nk::Camera* camera = nk::Camera::main();
    if (!camera || !canvas) return false;
    const std::optional<nk::Vec2> point = nk::WorldToCanvasPoint(
        *camera, character.position() + nk::Vec3{0, kOverHead, 0}, canvas->size());
    // On failure out is left untouched, so callers must test the result before they use it.
    if (!point) return false;
    // The canvas point becomes an offset from the node's own anchor: (500, 300) with the anchor at
    // (400, 0) gives (100, 300).
    out = *point - AnchorOrigin(node);
    return true;
}

void MainPanel::UpdateCountdown(float dt) {
    LevelModule* levels = Level();
    MapController* map = levels ? levels->GetCurMapController() : nullptr;
    const float endTimer = map ? map->GetEndTimer() : 0.f;
    if (endTimer <= 0) {
        SetTwoDigits(minTime, 0);
        SetTwoDigits(secTime, 0);
        return;
    }
    const float t = endTimer - dt;
    // Both casts cut off the fraction: 125.4 seconds left and a frame of 0.02 give 125.38, shown
    // as 02 and 05. If the frame is longer than the time left, t is slightly negative and still
    // shows as 00.
    const int m = static_cast<int>(t / 60);
    const int s = static_cast<int>(t - static_cast<float>(m) * 60);
    SetTwoDigits(minTime, m);
    SetTwoDigits(secTime, s);
}

// ---- Guard markers -----------------------------------------------------------------------

nk::GameObject* MainPanel::GetEnemyTip(nk::GameObject& enemy) {
    // An enemy has at most one marker, so a repeated event changes the marker it has instead of
    // stacking another on top.
    for (const EnemyTipStruct& pair : curEnemyTipList)
        if (pair.enemy.get() == &enemy) return pair.tipUI.get();
    nk::GameObject* tip = nullptr;
    // Pool entries whose object is gone are dropped on the way. Only when none is left is a new
    // copy made, under the template's parent so that it shares the same anchor space.
    while (!tip && !enemyTipPool.empty()) {
        tip = enemyTipPool.back().get();
        enemyTipPool.pop_back();
    }
    if (!tip && enemyTip) tip = nk::Instantiate(*enemyTip, enemyTip->transform().parent());
    if (!tip) return nullptr;
    tip->SetActive(true);
    curEnemyTipList.push_back({tip, &enemy});
    return tip;
}

void MainPanel::ReturnEnemyTip(const EnemyTipStruct& pair) {
    const auto at = std::find(curEnemyTipList.begin(), curEnemyTipList.end(), pair);
    // A pair no longer in the list is ignored, so returning it twice can't put one marker into the
    // pool twice and lend it to two enemies.
    if (at == curEnemyTipList.end()) return;
    // Copied out before the erase, which makes the iterator invalid.
    nk::Ref<nk::GameObject> tip = at->tipUI;
    curEnemyTipList.erase(at);
    if (!tip) return;
    tip->SetActive(false);
    enemyTipPool.push_back(std::move(tip));
}

void MainPanel::SetEnemyTipHandler(const std::any& payload) {
    // The pointer form of any_cast gives null for a payload of another type instead of throwing.
    // The sender must use exactly this type, or the event is dropped silently.
    const auto* event = std::any_cast<GameEvent<bool, nk::Ref<nk::GameObject>>>(&payload);
    if (!event || !event->Value2) return;
    nk::GameObject* tip = GetEnemyTip(*event->Value2);
    if (!tip) return;
    // Exactly one of the two children is meant to show: true picks "Alert", false picks "Trace".
    const bool alert = event->Value1;
    if (nk::Transform* child = tip->transform().Find("Alert")) child->gameObject().SetActive(alert);
    if (nk::Transform* child = tip->transform().Find("Trace"))
        child->gameObject().SetActive(!alert);
}

void MainPanel::RemoveEnemyTipHandler(const std::any& payload) {
    const auto* enemy = std::any_cast<nk::Ref<nk::GameObject>>(&payload);
    if (!enemy || !*enemy) return;
    // Passes a copy because the erase shifts the list under the loop's reference, and returns at
    // once because the loop can't go on over a changed list.
    for (const EnemyTipStruct& pair : curEnemyTipList)
        if (pair.enemy.get() == enemy->get()) return ReturnEnemyTip(EnemyTipStruct(pair));
}

void MainPanel::UpdateEnemyTips() {
    for (const EnemyTipStruct& pair : curEnemyTipList) {
        // A guard that died while the HUD was closed never told it: the dead carry no marker.
        const EnemyBase* enemy = pair.enemy ? pair.enemy->GetComponent<EnemyBase>() : nullptr;
        if (!pair.enemy || (enemy && enemy->IsDeath())) {
            // Only noted here and returned after the loop, since ReturnEnemyTip erases from the
            // list being walked.
            tempEnemyTipList.push_back(pair);
            continue;
        }
        nk::RectTransform* rect = RectOf(pair.tipUI);
        nk::Vec2 at;
        // When no canvas point is found, the marker keeps its last place.
        if (rect && OverHead(pair.enemy->transform(), *rect, at)) rect->anchoredPosition = at;
    }
    for (const EnemyTipStruct& pair : tempEnemyTipList) ReturnEnemyTip(pair);
    tempEnemyTipList.clear();
}

// ---- Events ------------------------------------------------------------------------------

void MainPanel::SuperKillHandler(const std::any&) {
    Show(superKill, true);
    RoleModule* role = Role();
    PlayerController* controller = role ? role->GetPlayerController() : nullptr;
    if (!controller) return;
    const int count = controller->GetSuperKillCount();
    // The timer takes the time the controller reports and the duration the full span; Update
    // divides one by the other for the bar.
    superKillTimer = controller->GetSuperKillTime();
    superKillDuration = controller->superKillDuration;
    // A count of 5 shows the number 5 and hides simpleCombo; a count of zero or less does the
    // opposite.
    const bool simple = count <= 0;
    if (txtSuperKill) {
        txtSuperKill->gameObject().SetActive(!simple);
        if (!simple) txtSuperKill->text = std::to_string(count);
    }
    Show(simpleCombo, simple);
}

void MainPanel::SuperKillEndHandler(const std::any&) {
    Show(superKill, false);
}

void MainPanel::SetPlayerHpHandler(const std::any& payload) {
    const float* rate = std::any_cast<float>(&payload);
    if (!rate) return;
    hpBarTimer = hpBarDelay;
    // White must take over the old red value before red gets the new one. A drop from 0.8 to 0.5
    // leaves white at 0.8 and red at 0.5, and the gap of 0.3 is the health lost, visible until
    // hpBarDelay runs out. The other order would make both equal and show no loss.
    if (barHpWhite && barHpRed) barHpWhite->fillAmount = barHpRed->fillAmount;
    if (barHpRed) barHpRed->fillAmount = std::clamp(*rate, 0.f, 1.f);
}

void MainPanel::HpBarShakeHandler(const std::any&) {
    // Set, not added to, so quick hits restart the shake instead of lengthening it.
    hpShakeTimer = hpBarShakeDelay;
}

void MainPanel::LevelEndHandler(const std::any&) {
    // Reaching the portal completes the tutorial even with hints left, and the call below stores
    // that in the profile.
    if (tutorial_.active()) {
        tutorial_.Finish();
        ShowTutorialHint();
    }
    Show(joystick, false);
    Show(superKill, false);
    if (IsRewarded()) {
        Show(tipEndTime, true);
        // Grows back unseen: the hint itself stays as its shrink left it.
        if (tipTime) {
            tipTime->transform().SetLocalScale(nk::Vec3::Zero());
            nk::Tween::Scale(tipTime->transform(), nk::Vec3::One(), kTipTimeScaleTime);
        }
    }
    // Keys still held at the portal steer no more; the next opening reads them afresh.
    if (steering_ == Steering::Keys) steering_ = Steering::None;
    SetMoveDir({});
}

void MainPanel::CurrencyChangeHandler(const std::any& payload) {
    const auto* event = std::any_cast<GameEvent<CurrencyType, int, bool>>(&payload);
    if (event && event->Value1 == CurrencyType::Money) ShowMoney();
}

int MainPanel::MoneyOnHand() const {
    const User* user = CurUser();
    if (!user) return 0;
    // The coins of this level count as they are picked up, though the profile only gets
    // them when the level's last node is over.
    int64_t money = int64_t(user->Currency.Get(CurrencyType::Money)) + user->TempMoney;
    if (const LevelModule* levels = Level()) money += levels->curMoney;
    // The sum is kept in 64 bits because two ints can exceed one: 2147483000 and 1000 make
    // 2147484000, past the 32-bit limit of 2147483647. Saturate then brings it back to an int.
    return Currency::Saturate(money);
}

void MainPanel::ShowMoney() {
    if (!CurUser() || !txtMoney) return;
    // Stored together with the text, so Update compares the new sum with what is on screen.
    // Without a user both stay as they were.
    shownMoney_ = MoneyOnHand();
    txtMoney->text = "$" + std::to_string(shownMoney_);
}

// ---- Buttons -----------------------------------------------------------------------------

void MainPanel::BtnShopClick() {
    // Its ButtonSound plays the click.
    if (UIManager::Instance) UIManager::Instance->OpenPanel("ShopPanel");
}

void MainPanel::BtnLevelsClick() {
    if (UIManager::Instance) UIManager::Instance->OpenPanel("LevelSelectPanel");
}

void MainPanel::BtnSettingClick() {
    if (UIManager::Instance) UIManager::Instance->OpenPanel("SettingPanel");
}

}  // namespace Core
