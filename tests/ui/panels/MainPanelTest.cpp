// The HUD on the level fixture's small levels: the joystick through real pointer events and
// keys, the first drag that starts the node, the guard markers and their pool, the texts of
// the kill counter, combo and countdown, the health bar and the buttons.

#include <gtest/gtest.h>

#include "config/GameSetting.h"
#include "core/EventPayloads.h"
#include "gameplay/level/LevelFixture.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "ui/panels/GamePause.h"
#include "ui/panels/MainPanel.h"
#include "ui/panels/PanelsComponents.h"

using namespace Core;
using Names = std::vector<std::string>;

namespace {

using ShopProbe = test::Probe<20>;
using SettingProbe = test::Probe<21>;

// Every part the panel names, as plain nodes; the joystick's template place is (100, 200).
constexpr const char* kPanel = R"({"name": "MainPanel", "components": [
    {"type": "RectTransform"}, {"type": "Image"},
    {"type": "MainPanel", "fields": {"layer": "Low", "existType": 14,
        "barHp": {"ref": "BarHp"}, "barHpRed": {"ref": "BarHp/Red"},
        "barHpWhite": {"ref": "BarHp/White"}, "hpBarDelay": 1, "hpBarShakeDelay": 0.5,
        "joystick": {"ref": "Joystick"}, "stick": {"ref": "Joystick/Stick"},
        "maxDistance": 100, "isAnchored": true,
        "startTip": {"ref": "StartTip"}, "controlTip": {"ref": "ControlTip"},
        "level": {"ref": "Level"}, "txtLevel": {"ref": "Level/Txt"},
        "txtMoney": {"ref": "Money"}, "killCount": {"ref": "KillCount"},
        "txtKillCount": {"ref": "KillCount/Txt"}, "superKill": {"ref": "SuperKill"},
        "simpleCombo": {"ref": "SuperKill/Simple"}, "txtSuperKill": {"ref": "SuperKill/Txt"},
        "timeSuperKill": {"ref": "SuperKill/Bar"}, "btnSetting": {"ref": "BtnSetting"},
        "levelGroup": {"ref": "LevelGroup"}, "enemyTipGroup": {"ref": "Tips"},
        "enemyTip": {"ref": "Tips/Tip"}, "hurtEffect": {"ref": "Hurt"},
        "btnShop": {"ref": "BtnShop"}, "endTime": {"ref": "EndTime"},
        "minTime": {"ref": "EndTime/Min"}, "secTime": {"ref": "EndTime/Sec"},
        "tipTime": {"ref": "TipTime"}, "tipEndTime": {"ref": "TipEndTime"}}}],
  "children": [
    {"name": "Hurt"},
    {"name": "Tips", "components": [{"type": "RectTransform", "fields": {
        "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}}],
     "children": [{"name": "Tip", "components": [{"type": "RectTransform", "fields": {
         "anchorMin": [0, 0], "anchorMax": [0, 0]}}],
         "children": [{"name": "Alert"}, {"name": "Trace"}]}]},
    {"name": "BarHp", "components": [{"type": "RectTransform", "fields": {
        "anchorMin": [0, 0], "anchorMax": [0, 0]}}],
     "children": [{"name": "White", "components": [{"type": "RectTransform"}, {"type": "Image"}]},
                  {"name": "Red", "components": [{"type": "RectTransform"}, {"type": "Image"}]}]},
    {"name": "StartTip"}, {"name": "ControlTip"}, {"name": "LevelGroup"},
    {"name": "Level", "children": [{"name": "Txt", "components": [
        {"type": "RectTransform"}, {"type": "Text"}]}]},
    {"name": "Money", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
    {"name": "KillCount", "children": [{"name": "Txt", "components": [
        {"type": "RectTransform"}, {"type": "Text"}]}]},
    {"name": "SuperKill", "children": [
        {"name": "Simple"},
        {"name": "Txt", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
        {"name": "Bar", "components": [{"type": "RectTransform"}, {"type": "Slider"}]}]},
    {"name": "EndTime", "children": [
        {"name": "Min", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
        {"name": "Sec", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]},
    {"name": "TipTime"}, {"name": "TipEndTime"},
    {"name": "BtnSetting", "components": [{"type": "RectTransform", "fields": {
        "anchorMin": [1, 1], "anchorMax": [1, 1], "anchoredPosition": [-60, -60]}},
        {"type": "Image"}, {"type": "Button"}]},
    {"name": "BtnShop", "components": [{"type": "RectTransform", "fields": {
        "anchorMin": [1, 1], "anchorMax": [1, 1], "anchoredPosition": [-60, -200]}},
        {"type": "Image"}, {"type": "Button"}]},
    {"name": "Joystick", "components": [{"type": "RectTransform", "fields": {
        "anchorMin": [0, 0], "anchorMax": [0, 0], "anchoredPosition": [100, 200]}}],
     "children": [{"name": "Stick", "components": [{"type": "RectTransform"}]}]}]})";

// Runs the real HUD over a loaded level and feeds it pointer events, keys and game events. The
// shop and settings panels are probes, since only their being opened matters here.
class MainPanelTest : public test::LevelFixture {
protected:
    MainPanelTest() {
        RegisterPanelsComponents();
        nk::ComponentRegistry& registry = nk::ComponentRegistry::Instance();
        // The probes are registered under the names the HUD's buttons ask for, so a tap opens a
        // probe.
        registry.Register<ShopProbe>("ShopPanel");
        registry.Register<SettingProbe>("SettingPanel");
        AddPanel("ShopPanel", R"({"layer": "Middle"})");
        AddPanel("SettingPanel", R"({"layer": "Middle"})");
        content.Add("MainPanel", "template", kPanel);
        engine.Use<nk::AssetSystem>().ReloadCatalog();
        // Reports on, so the funnel log is built and logged (no reporter posts it).
        auto setting = std::make_shared<GameSetting>();
        setting->ReportGameId = "test";
        setting->ReportUrl = "http://127.0.0.1:9/{0}";
        // This setting is shared by the whole program, so it has to be in place before a test
        // opens the panel and triggers the log.
        DataManager::Setting = setting;
    }
    ~MainPanelTest() override { GamePause::ResetForTests(); }

    // Loads the profile's node and opens the HUD over it.
    MainPanel& Open() {
        // The map and the player must be there first, because the HUD reads them for its texts,
        // markers and health bar.
        LoadCurrent();
        ui->OpenPanel("MainPanel");
        Frames(3);
        auto* panel = dynamic_cast<MainPanel*>(ui->FindPanel("MainPanel"));
        EXPECT_NE(panel, nullptr);
        return *panel;
    }
    // Each event gets a frame of its own, so a press, a move and a release are handled one after
    // the other and not together.
    void Pointer(nk::PointerPhase phase, nk::Vec2 at) {
        engine.input().Push({phase, at});
        Frames(1);
    }
    // Down at `from`, past the drag threshold straight up (the drag begins there), then on
    // to `from` + `by`.
    void DragFrom(nk::Vec2 from, nk::Vec2 by) {
        // With `from` (300, 400) and `by` (60, 0), the pointer goes down at (300, 400), moves to
        // (300, 412), where the drag begins, and ends at (360, 412). The travel of the drag itself
        // is therefore exactly `by`.
        Pointer(nk::PointerPhase::Down, from);
        Pointer(nk::PointerPhase::Move, from + nk::Vec2{0, 12});
        Pointer(nk::PointerPhase::Move, from + nk::Vec2{0, 12} + by);
    }
    void Tap(nk::GameObject& object) {
        const nk::Vec2 at = object.GetComponent<nk::RectTransform>()->worldRect().center();
        // Down and up at the same point, with no move between them, make a click and never a drag.
        Pointer(nk::PointerPhase::Down, at);
        Pointer(nk::PointerPhase::Up, at);
        Frames(3);  // the panel it opens loads first
    }
    // A camera straight over `point`: it shows at the middle of the screen.
    void LookDownAt(nk::Vec3 point) {
        nk::GameObject* eye = engine.scene().CreateObject("Main Camera");
        eye->SetTag("MainCamera");
        // Ten units above the point and pitched by 90 degrees, the camera looks along the negative
        // y axis, so the point lies on its line of sight.
        eye->transform().SetPosition(point + nk::Vec3{0, 10, 0});
        eye->transform().SetLocalEulerAngles({90, 0, 0});
        eye->AddComponent<nk::Camera>();
    }
    nk::Vec3 MoveDir() { return role().GetPlayerMoveDir(); }
    // Reads the object's own flag, so a part counts as shown even when a parent is hidden.
    static bool Shown(const nk::Ref<nk::GameObject>& o) { return o->activeSelf(); }
    static nk::Vec2 Place(const nk::RectTransform* r) { return r->anchoredPosition; }
    // Counts over the whole test, so a second node's log raises the number to 2 instead of
    // starting again at 1.
    int FunnelLogs() const { return log.Count("funnellogs"); }
};

TEST_F(MainPanelTest, ADragWithinTheRimMovesPartlyAndBeyondItAtFullLengthAnchoredOrFloating) {
    struct Case {
        const char* name;
        bool anchored;
        nk::Vec2 by;
        nk::Vec2 base;  // the drag begins at (300, 412)
        // Also gives the expected direction: divided by the template's maxDistance of 100 it is
        // the player's move direction.
        nk::Vec2 knobFromBase;
    };
    // In the last two cases the travel (300, 400) is 500 long. The knob is held at 100 in the same
    // direction, which is (60, 80). The floating base makes up the other 400, which is (240, 320),
    // and so goes from (300, 412) to (540, 732).
    const Case cases[] = {
        {"within, anchored", true, {60, 0}, {300, 412}, {60, 0}},
        {"within, floating", false, {0, -60}, {300, 412}, {0, -60}},
        {"on the rim", true, {0, 100}, {300, 412}, {0, 100}},
        {"beyond, anchored: the knob on the rim", true, {300, 400}, {300, 412}, {60, 80}},
        {"beyond, floating: the base follows", false, {300, 400}, {540, 732}, {60, 80}},
    };
    MainPanel& panel = Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Read by the live panel at the next drag, so one opened HUD serves both modes.
        panel.isAnchored = c.anchored;
        DragFrom({300, 400}, c.by);
        EXPECT_TRUE(Shown(panel.joystick));
        EXPECT_NEAR(Place(panel.joystickTrans.get()).x, c.base.x, 1e-3f);
        EXPECT_NEAR(Place(panel.joystickTrans.get()).y, c.base.y, 1e-3f);
        EXPECT_NEAR(Place(panel.stickTrans.get()).x, c.knobFromBase.x, 1e-3f);
        EXPECT_NEAR(Place(panel.stickTrans.get()).y, c.knobFromBase.y, 1e-3f);
        const nk::Vec3 dir = MoveDir();
        // A travel of (60, 0) gives 0.6 of full speed. Beyond the rim, (60, 80) gives (0.6, 0.8),
        // whose length is 1, so dragging further makes the player no faster.
        EXPECT_NEAR(dir.x, c.knobFromBase.x / 100, 1e-5f);
        EXPECT_NEAR(dir.y, c.knobFromBase.y / 100, 1e-5f);
        EXPECT_EQ(dir.z, 0);
        EXPECT_LE(dir.Length(), 1 + 1e-5f);

        // The release must stop the player as well as hide the joystick; otherwise the last
        // direction would stay in force and the next case would start with it.
        Pointer(nk::PointerPhase::Up, {300, 412});
        EXPECT_FALSE(Shown(panel.joystick));
        EXPECT_EQ(MoveDir(), nk::Vec3{});
    }
}

TEST_F(MainPanelTest, OnlyTheFirstDragOfAnOpeningStartsTheNodeAndSendsTheFunnelLog) {
    user().Level = 2;
    user().Node = 1;
    user().RandomCount = 3;
    MainPanel& panel = Open();
    EXPECT_EQ(panel.txtLevel->text, "5") << "Level + RandomCount";
    EXPECT_TRUE(Shown(panel.startTip));
    EXPECT_TRUE(Shown(panel.btnShop));
    EXPECT_TRUE(Shown(panel.btnSetting));
    // The first node shows the start hint and the buttons and keeps the control hint and the kill
    // counter back. The second node, further down, opens the other way round.
    EXPECT_FALSE(Shown(panel.controlTip));
    EXPECT_FALSE(Shown(panel.killCount));
    EXPECT_FALSE(map()->isPlaying);

    DragFrom({300, 400}, {0, 30});
    EXPECT_TRUE(map()->isPlaying);
    EXPECT_EQ(FunnelLogs(), 1);
    EXPECT_TRUE(log.Contains(R"("game_step_id": 5)")) << "the level number";
    // The first drag clears away the hints, the level display and the buttons, so that nothing but
    // the playing HUD is left.
    for (const auto* part : {&panel.startTip, &panel.controlTip, &panel.level, &panel.levelGroup,
                             &panel.btnShop, &panel.btnSetting})
        EXPECT_FALSE(Shown(*part));
    EXPECT_TRUE(Shown(panel.killCount));
    Pointer(nk::PointerPhase::Up, {300, 442});

    // Playing is turned off by hand, so that a later drag which started the node again would show.
    map()->SetIsPlaying(false);
    DragFrom({200, 300}, {30, 0});
    EXPECT_FALSE(map()->isPlaying) << "a later drag starts nothing";
    EXPECT_EQ(FunnelLogs(), 1);
    Pointer(nk::PointerPhase::Up, {230, 312});

    // The next node's opening shows the control hint and counts again from its first drag.
    ui->ClosePanel("MainPanel");
    // The new node is set and loaded while the HUD is closed, so that the opening reads node 2.
    user().Node = 2;
    LoadCurrent();
    ui->OpenPanel("MainPanel");
    // One frame is enough because the panel is loaded already. For the same reason the reference
    // from the first opening can still be used.
    Frames(1);
    EXPECT_TRUE(Shown(panel.controlTip));
    EXPECT_TRUE(Shown(panel.killCount));
    EXPECT_FALSE(Shown(panel.startTip));
    EXPECT_FALSE(Shown(panel.btnShop));
    DragFrom({300, 400}, {0, 30});
    EXPECT_TRUE(map()->isPlaying);
    // Two in total: one for each node, and none for the extra drag between them.
    EXPECT_EQ(FunnelLogs(), 2);
}

TEST_F(MainPanelTest, TheKeysSteerLikeADragAndWaitUnderThePause) {
    MainPanel& panel = Open();
    auto* pause = engine.scene().CreateObject("GamePause")->AddComponent<GamePause>();
    pause->Pause();
    // Pressed once and held. No second key event follows, so what happens after the resume comes
    // from the key's held state.
    engine.input().Push(nk::KeyEvent{nk::Key::Up, true});
    Frames(2);
    EXPECT_FALSE(map()->isPlaying) << "a key under the pause starts nothing";
    EXPECT_EQ(MoveDir(), nk::Vec3{});

    pause->Resume();
    Frames(1);
    EXPECT_TRUE(map()->isPlaying) << "the held key is the first drag";
    EXPECT_EQ(FunnelLogs(), 1);
    // A key has no partial travel, so the direction has full length from the first frame.
    EXPECT_EQ(MoveDir(), (nk::Vec3{0, 1, 0}));
    EXPECT_TRUE(Shown(panel.joystick));
    // Keys have no pointer position to put the base at, so it goes back to its place in the
    // template.
    EXPECT_EQ(Place(panel.joystickTrans.get()), (nk::Vec2{100, 200}))
        << "where the template puts it";
    EXPECT_EQ(Place(panel.stickTrans.get()), (nk::Vec2{0, 100})) << "the knob on the rim";

    // Letting go of the key ends the steering in the same way as lifting the pointer.
    engine.input().Push(nk::KeyEvent{nk::Key::Up, false});
    Frames(1);
    EXPECT_EQ(MoveDir(), nk::Vec3{});
    EXPECT_FALSE(Shown(panel.joystick));
}

TEST_F(MainPanelTest, GuardMarkersComeFromThePoolFlipBetweenAlertAndTraceAndGoBack) {
    // The camera looks at the origin, so a marker belonging there must land in the middle of the
    // canvas.
    LookDownAt({});
    MainPanel& panel = Open();
    nk::GameObject* guardA = engine.scene().CreateObject("GuardA");
    nk::GameObject* guardB = engine.scene().CreateObject("GuardB");
    // A marker is placed kOverHead above its guard. Lowering the guard by that much puts the
    // marked point at the origin.
    guardA->transform().SetPosition({0, -MainPanel::kOverHead, 0});
    // Sends the event with which a guard reports itself: true for alert, false for trace. The
    // panel handles it during the call, so the lists can be checked straight after.
    const auto tip = [](nk::GameObject* guard, bool alert) {
        EventManager::Instance().Dispatch(
            EventType::SetEnemyTip,
            GameEvent<bool, nk::Ref<nk::GameObject>>(alert, nk::Ref<nk::GameObject>(guard)));
    };
    // Finds the marker through the panel's own pairs of guard and marker, and gives null for a
    // guard that has none.
    const auto markerOf = [&](nk::GameObject* guard) -> nk::GameObject* {
        for (const EnemyTipStruct& pair : panel.curEnemyTipList)
            if (pair.enemy.get() == guard) return pair.tipUI.get();
        return nullptr;
    };
    const auto shows = [](nk::GameObject* marker, const char* child) {
        return marker->transform().Find(child)->gameObject().activeSelf();
    };

    tip(guardA, true);
    tip(guardB, true);
    Frames(1);
    ASSERT_EQ(panel.curEnemyTipList.size(), 2u);
    nk::GameObject* markerA = markerOf(guardA);
    nk::GameObject* markerB = markerOf(guardB);
    ASSERT_NE(markerB, nullptr);
    EXPECT_EQ(markerA, panel.enemyTip.get()) << "the template is the first idle marker";
    EXPECT_NE(markerA, markerB);
    // The pool held only the template, so the second guard gets a further marker. It must have the
    // same parent, because its position is measured from there.
    EXPECT_EQ(markerB->transform().parent(), markerA->transform().parent());
    EXPECT_TRUE(markerA->activeSelf() && markerB->activeSelf());
    EXPECT_TRUE(panel.enemyTipPool.empty());
    // The markers are anchored to the lower left corner, so half the canvas size is its middle.
    const nk::Vec2 middle = panel.canvas->size() * 0.5f;
    const nk::Vec2 placed = markerA->GetComponent<nk::RectTransform>()->anchoredPosition;
    EXPECT_NEAR(placed.x, middle.x, 0.5f);
    EXPECT_NEAR(placed.y, middle.y, 0.5f);

    tip(guardA, false);
    // A change of state must reuse the pair already in the list. A second pair for the same guard
    // would leave two markers over it.
    EXPECT_EQ(markerOf(guardA), markerA) << "the same marker, its child flipped";
    EXPECT_FALSE(shows(markerA, "Alert"));
    EXPECT_TRUE(shows(markerA, "Trace"));
    EXPECT_TRUE(shows(markerB, "Alert"));

    EventManager::Instance().Dispatch(EventType::RemoveEnemyTip, nk::Ref<nk::GameObject>(guardA));
    EXPECT_FALSE(markerA->activeSelf());
    EXPECT_EQ(panel.enemyTipPool.size(), 1u);
    EXPECT_EQ(markerOf(guardB), markerB) << "the other guard keeps its marker";
    // Sent twice on purpose. Putting the same marker into the pool a second time would later hand
    // it to two guards.
    EventManager::Instance().Dispatch(EventType::RemoveEnemyTip, nk::Ref<nk::GameObject>(guardA));
    EXPECT_EQ(panel.enemyTipPool.size(), 1u) << "a guard without a marker is ignored";

    engine.scene().Destroy(guardB);
    Frames(1);  // the object goes at the end of this frame
    // During that frame the guard still existed when the panel was updated, so its pair is still
    // listed. The next update finds the Ref empty and takes the marker back.
    EXPECT_EQ(panel.curEnemyTipList.size(), 1u);
    Frames(1);
    EXPECT_TRUE(panel.curEnemyTipList.empty()) << "the vanished guard's marker went back";
    EXPECT_FALSE(markerB->activeSelf());
    ASSERT_EQ(panel.enemyTipPool.size(), 2u);
    // Marker A went back first and B second, so B is at the end of the pool, where the next
    // request takes it from.
    EXPECT_EQ(panel.enemyTipPool.back().get(), markerB);
    tip(guardA, true);
    EXPECT_EQ(markerOf(guardA), markerB) << "the last one back is the first out";
}

// Closed while the player is dead, the HUD does not hear a guard's death; opened again on the
// revive, it must not keep that guard's marker over the body.
TEST_F(MainPanelTest, AGuardThatDiedWhileTheHudWasClosedLosesItsMarker) {
    LookDownAt({});
    // Two guards, so that the test can tell the dead one's marker from the living one's.
    AddMap({{2, 0, 2}, {-2, 0, 2}});
    Open();
    for (int i : {0, 1})
        EventManager::Instance().Dispatch(
            EventType::SetEnemyTip, GameEvent<bool, nk::Ref<nk::GameObject>>(
                                        false, nk::Ref<nk::GameObject>(&Enemy(i)->gameObject())));
    // A closed panel does not listen, so the removal sent below is lost on it and the list still
    // names the dead guard when the HUD opens again.
    ui->ClosePanel("MainPanel");
    Frames(1);
    Enemy(0)->Hurt(1, false);
    EventManager::Instance().Dispatch(EventType::RemoveEnemyTip,
                                      nk::Ref<nk::GameObject>(&Enemy(0)->gameObject()));
    Frames(1);
    ui->OpenPanel("MainPanel");
    // The reopened panel has to sort out its list by itself, as no further event about the dead
    // guard comes.
    Frames(2);
    auto& panel = *dynamic_cast<MainPanel*>(ui->FindPanel("MainPanel"));
    ASSERT_EQ(panel.curEnemyTipList.size(), 1u);
    EXPECT_EQ(panel.curEnemyTipList[0].enemy.get(), &Enemy(1)->gameObject())
        << "the living keep theirs";
    // The marker must be back in the pool and not just hidden, or it could not be used for another
    // guard.
    ASSERT_EQ(panel.enemyTipPool.size(), 1u);
    EXPECT_FALSE(panel.enemyTipPool[0]->activeSelf());
}

TEST_F(MainPanelTest, TheCountdownShowsWholeMinutesAndSecondsLeftAfterThisFrame) {
    struct Case {
        float endTimer;
        const char* minutes;
        const char* seconds;
    };
    // The frame's own time comes off before the text is made: 125.5 is still above 125 and reads
    // 02:05, while 60 falls just below a minute and reads 00:59. Zero and negative times stay at
    // 00:00.
    const Case cases[] = {{125.5f, "02", "05"},
                          {60, "00", "59"},
                          {600.5f, "10", "00"},
                          {0, "00", "00"},
                          {-3, "00", "00"}};
    MainPanel& panel = Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.endTimer);
        map()->endTimer = c.endTimer;
        Frames(1);
        EXPECT_EQ(panel.minTime->text, c.minutes);
        EXPECT_EQ(panel.secTime->text, c.seconds);
    }
}

TEST_F(MainPanelTest, TheKillCounterReadsKillsOfTotalOrJustTheKillsInARewardedLevel) {
    // A map with two guards, which is where the "/2" in the first case comes from.
    AddMap({{3, 0, 3}, {-3, 0, 3}});
    struct Case {
        int level;
        const char* shown;
    };
    for (const Case& c :
         {Case{1, "<color=#e192ff>1</color>/2"}, Case{3, "<color=#e192ff>1</color>"}}) {
        SCOPED_TRACE(c.level);
        user().Level = c.level;
        user().Node = 1;
        MainPanel& panel = Open();
        // Set after the opening, because the map has to be loaded first. The text follows in the
        // next frame, without any event.
        map()->curKillCount = 1;
        Frames(1);
        EXPECT_EQ(panel.txtKillCount->text, c.shown);
        // The closing lets the next pass open the HUD anew for the other level.
        ui->ClosePanel("MainPanel");
    }
}

TEST_F(MainPanelTest, TheFirstKillOfAComboShowsTheSimpleComboAndLaterOnesTheirNumber) {
    struct Case {
        int superKillCount;  // the player's kills in the streak
        bool simple;
        const char* number;
    };
    // The number shown is one less than the kills in the streak: 3 kills read as combo 2. A count
    // of 1 or 0 has no number to show and falls back to the simple sign.
    const Case cases[] = {{1, true, ""}, {3, false, "2"}, {0, true, ""}};
    MainPanel& panel = Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.superKillCount);
        player()->superKillCount = c.superKillCount;
        player()->superKillTimer = 2.5f;
        player()->superKillDuration = 5;
        // Emptied first, so that the empty text expected in the simple cases shows that no number
        // was written.
        panel.txtSuperKill->text.clear();
        EventManager::Instance().Dispatch(EventType::SuperKill);
        EXPECT_TRUE(Shown(panel.superKill));
        EXPECT_EQ(Shown(panel.simpleCombo), c.simple);
        EXPECT_EQ(panel.txtSuperKill->gameObject().activeSelf(), !c.simple);
        EXPECT_EQ(panel.txtSuperKill->text, c.number);
        Frames(1);
        // The bar is the time left divided by the window's length, here 2.5 of 5.
        EXPECT_FLOAT_EQ(panel.timeSuperKill->value(), 0.5f) << "the time left of the window";
    }
    EventManager::Instance().Dispatch(EventType::SuperKillEnd);
    EXPECT_FALSE(Shown(panel.superKill));
}

TEST_F(MainPanelTest, AHitShowsTheBarWithWhatItTookAwayUntilTheDelayThenWhiteCatchesUp) {
    MainPanel& panel = Open();
    // With the camera over the point above the player's head, the bar belongs in the middle of the
    // canvas, and its distance from there is the shake alone.
    LookDownAt(player()->transform().position() + nk::Vec3{0, MainPanel::kOverHead, 0});
    EXPECT_FLOAT_EQ(panel.barHpRed->fillAmount, 1);
    Frames(1);
    EXPECT_FALSE(Shown(panel.barHp));
    // The health value and the hit are two events: the first moves the red bar, the second makes
    // the bar and the hurt effect appear.
    EventManager::Instance().Dispatch(EventType::SetPlayerHp, 0.6f);
    EventManager::Instance().Dispatch(EventType::PlayerBeAttack);
    Frames(1);
    EXPECT_TRUE(Shown(panel.barHp));
    EXPECT_TRUE(Shown(panel.hurtEffect));
    EXPECT_FLOAT_EQ(panel.barHpRed->fillAmount, 0.6f);
    EXPECT_FLOAT_EQ(panel.barHpWhite->fillAmount, 1) << "the health before the hit";
    EventManager::Instance().Dispatch(EventType::SetPlayerHp, 0.3f);
    // A second hit sets white to where red stood before it. Health went from 1 to 0.6 and then to
    // 0.3, so white shows 0.6 and the gap is the 0.3 just lost.
    EXPECT_FLOAT_EQ(panel.barHpWhite->fillAmount, 0.6f) << "what the last hit took away";
    const nk::Vec2 overHead = panel.canvas->size() * 0.5f;
    float farthest = 0;
    for (int frame = 0; frame < 20; ++frame) {
        Frames(1);
        // Measured anew from the fixed middle in each frame. If the offsets were added up, the bar
        // would wander beyond the radius within these 20 frames.
        const float off =
            (Place(panel.barHp->GetComponent<nk::RectTransform>()) - overHead).Length();
        EXPECT_LE(off, MainPanel::kHpShakeRadius + 0.01f) << "a fresh offset, not a sum";
        farthest = std::max(farthest, off);
    }
    EXPECT_GT(farthest, 1) << "it shakes";
    // The template sets 0.5 for the shake and 1 for the bar. After this wait the first has run out
    // and the second has not; the next wait of 0.5 seconds passes the second.
    RunFor(0.3f);
    EXPECT_FALSE(Shown(panel.hurtEffect)) << "the shake is over";
    EXPECT_TRUE(Shown(panel.barHp));
    EXPECT_LT((Place(panel.barHp->GetComponent<nk::RectTransform>()) - overHead).Length(), 0.01f)
        << "back over the player";
    RunFor(0.5f);
    EXPECT_FALSE(Shown(panel.barHp));
    // White has come down to the red bar's 0.3, so the next hit starts with the two level.
    EXPECT_FLOAT_EQ(panel.barHpWhite->fillAmount, 0.3f);
}

TEST_F(MainPanelTest, ARewardedNodeShowsItsCountdownAndTimeHintFromTheFirstDrag) {
    // Level 3 is the rewarded one, whose countdown the HUD shows.
    user().Level = 3;
    user().Node = 1;
    MainPanel& panel = Open();
    EXPECT_FALSE(Shown(panel.endTime));
    DragFrom({300, 400}, {0, 30});
    EXPECT_TRUE(Shown(panel.endTime));
    EXPECT_TRUE(Shown(panel.tipTime));
    // The hint keeps its full size for 2 seconds. At 3 seconds it is part of the way through
    // shrinking, and at 4.1 it is gone.
    RunFor(3);
    EXPECT_TRUE(Shown(panel.tipTime));
    EXPECT_LT(panel.tipTime->transform().localScale().x, 1) << "shrinking after 2 seconds";
    RunFor(1.1f);
    EXPECT_FALSE(Shown(panel.tipTime));

    // The pointer is still down from the drag above, since no Up was sent. Reaching the portal has
    // to take the joystick away and stop the player all the same.
    EventManager::Instance().Dispatch(EventType::EnterEndPortal);
    EXPECT_TRUE(Shown(panel.tipEndTime));
    EXPECT_FALSE(Shown(panel.joystick));
    EXPECT_EQ(MoveDir(), nk::Vec3{});
}

TEST_F(MainPanelTest, TheShopAndSettingsButtonsOpenTheirPanelsAndATapStartsNothing) {
    MainPanel& panel = Open();
    // Drops what was recorded while the HUD opened, so that the lists below hold the taps' effects
    // alone.
    TakeCalls();
    Tap(*panel.btnShop);
    EXPECT_EQ(PanelCalls(), Names{"ShopPanel.OnOpen(-)"});
    // This close is recorded too and appears first in the next list, ahead of the opening of the
    // settings.
    ui->ClosePanel("ShopPanel");
    Tap(*panel.btnSetting);
    EXPECT_EQ(PanelCalls(), (Names{"ShopPanel.OnCLose", "SettingPanel.OnOpen(-)"}));
    // The buttons lie on the same screen that takes the drags, so a tap must not count as the
    // first drag of the node.
    EXPECT_FALSE(map()->isPlaying);
    EXPECT_EQ(FunnelLogs(), 0);
}

TEST_F(MainPanelTest, TheMoneyFollowsChangesOfMoneyAndOnlyOfMoney) {
    MainPanel& panel = Open();
    EXPECT_EQ(panel.txtMoney->text, "$0");
    UserModule& users = *Modules::Instance().UserModule;
    // The text is checked without running a frame, so the HUD has to react to the change itself.
    users.ChangeCurrency(CurrencyType::Money, 30, true, Reason::LevelCompleted);
    EXPECT_EQ(panel.txtMoney->text, "$30");
    // A placeholder that the HUD would never write. If it survives the change of score, the text
    // was not written again.
    panel.txtMoney->text = "untouched";
    users.ChangeCurrency(CurrencyType::Score, 5, true, Reason::LevelCompleted);
    EXPECT_EQ(panel.txtMoney->text, "untouched");
}

// Coins count on the HUD as they are picked up, though the profile gets them (and the node's
// own money) only when the level's last node is over; paid out, they are not counted twice.
TEST_F(MainPanelTest, PickedUpCoinsCountAtOnceAndThePayOutDoesNotCountThemTwice) {
    MainPanel& panel = Open();
    // A reference to the live profile, so the checks below see its balance change.
    const User& profile = *Modules::Instance().UserModule->GetUser();
    level().AddMoney(10);
    Frames(1);
    // The HUD adds the coins still held by the level to the profile's money, here 10 to 0.
    EXPECT_EQ(panel.txtMoney->text, "$10");
    EXPECT_EQ(profile.Currency.Get(CurrencyType::Money), 0) << "banked at the node's end";
    // Read before the clearing, which pays this sum out. It contains the 10 coins, so being above
    // 10 shows that the node's own money is in it.
    const int paid = level().GetLevelGotMoney();  // the level's only node: its own and the coins
    ASSERT_GT(paid, 10);
    level().LevelClearing(1);
    Frames(1);
    EXPECT_EQ(profile.Currency.Get(CurrencyType::Money), paid);
    // After the payout the coins are in the profile, so the level's share must be back at nothing;
    // otherwise the HUD would read 10 too many.
    EXPECT_EQ(panel.txtMoney->text, "$" + std::to_string(paid));
}

TEST_F(MainPanelTest, AHudDestroyedWhileOpenHearsNoMoreEvents) {
    MainPanel& panel = Open();
    // Destroyed without being closed, so the panel cannot rely on its closing to stop listening
    // and has to do it on destruction.
    engine.scene().Destroy(&panel.gameObject());
    Frames(1);
    // The manager must forget the panel too, or a later request by name would get the destroyed
    // one.
    ASSERT_EQ(ui->FindPanel("MainPanel"), nullptr);
    // Each would write into the freed panel (the address sanitizer build sees it).
    EventManager::Instance().Dispatch(EventType::SetPlayerHp, 0.5f);
    EventManager::Instance().Dispatch(EventType::PlayerBeAttack);
    EventManager::Instance().Dispatch(EventType::SuperKillEnd);
}

}  // namespace
