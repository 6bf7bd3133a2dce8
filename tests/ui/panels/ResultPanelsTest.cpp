// The panels that close a level: the success panel with its skin progress and money
// multiplier, the fail panel with its revive countdown, skip and restart, on the level
// fixture's small level set.

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <optional>

#include "config/GameSetting.h"
#include "core/EventPayloads.h"
#include "gameplay/level/LevelFixture.h"
#include "platform/assets/AssetSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "ui/panels/FailPanel.h"
#include "ui/panels/MainPanel.h"
#include "ui/panels/PanelsComponents.h"
#include "ui/panels/SuccessPanel.h"

using namespace Core;
using Names = std::vector<std::string>;

namespace {

// Keeps the argument the interlude was last opened with.
class InterludeRecorder : public BasePanel {
public:
    // Static, so it outlives the panel instances and also the tests, and has to be reset before a
    // case that reads it. Empty means the interlude was not opened at all.
    static inline std::optional<std::pair<bool, int>> opened;
    static void Describe(nk::FieldList<InterludeRecorder>& f) { DescribePanel(f); }
    void Init() override {}
    void OnOpen(const std::any& arg) override {
        // The pointer form of any_cast gives null on another payload type instead of throwing, so
        // an opening with a different argument is still recorded.
        const auto* event = std::any_cast<std::shared_ptr<Event<bool, int>>>(&arg);
        // An opening without a usable event is stored as (false, -1). The expected pairs in the
        // tests use rates 1 and 3, so this fallback cannot pass for a proper opening.
        opened = event && *event ? std::make_pair((*event)->Value1, (*event)->Value2)
                                 : std::make_pair(false, -1);
    }
    void OnCLose() override {}
};

using SkinUnlockProbe = test::Probe<14>;

// A panel template whose children are named like its fields, each with a rectangle and the
// widget `type`; `refs` are the field names that point at the child's object itself.
std::string PanelTemplate(const std::string& key,
                          const std::vector<std::pair<std::string, std::string>>& widgets,
                          const std::vector<std::string>& objects) {
    // The two structures grow together: one name is both the key in the panel's fields and the
    // name of the child that its ref points at. A field left out of both lists gets neither a
    // child nor a ref.
    nlohmann::json fields = {{"layer", "Middle"}}, children = nlohmann::json::array();
    for (const auto& [field, type] : widgets) {
        fields[field] = {{"ref", field}};
        children.push_back(
            {{"name", field}, {"components", {{{"type", "RectTransform"}}, {{"type", type}}}}});
    }
    for (const std::string& field : objects) {
        fields[field] = {{"ref", field}};
        children.push_back({{"name", field}, {"components", {{{"type", "RectTransform"}}}}});
    }
    // The root component's type is the key itself, so the key must be a name registered with the
    // component registry as well as the template's name.
    return nlohmann::json{
        {"name", key},
        {"components", {{{"type", "RectTransform"}}, {{"type", key}, {"fields", fields}}}},
        {"children", children}}
        .dump();
}

// The neighbouring panels are probes or recorders, so a test sees which panel was opened and with
// what, without running those panels. Only the result panels are real, apart from the last test,
// which puts the real HUD back.
class ResultPanelsTest : public test::LevelFixture {
protected:
    ResultPanelsTest() : LevelFixture(false) {
        RegisterPanelsComponents();
        nk::ComponentRegistry& registry = nk::ComponentRegistry::Instance();
        registry.Register<test::MainProbe>("MainPanel");
        registry.Register<InterludeRecorder>("InterludePanel");
        registry.Register<SkinUnlockProbe>("SkinUnlockPanel");
        AddPanel("InterludePanel", R"({"layer": "High"})");
        AddPanel("SkinUnlockPanel", R"({"layer": "Middle"})");
        content.Add("SuccessPanel", "template",
                    PanelTemplate("SuccessPanel",
                                  {{"txtScore", "Text"},
                                   {"txtKillCount", "Text"},
                                   {"txtMission", "Text"},
                                   {"txtCombo", "Text"},
                                   {"txtMoney", "Text"},
                                   {"barSkin", "Image"},
                                   {"txtSkin", "Text"},
                                   {"txtAdRate", "Text"}},
                                  {"score", "killCount", "mission", "combo", "skinProgress",
                                   "btnContinue", "btnAd"})
                        .c_str());
        content.Add("FailPanel", "template",
                    PanelTemplate("FailPanel",
                                  {{"barTime", "Image"},
                                   {"txtTime", "Text"},
                                   {"txtMission", "Text"},
                                   {"txtCombo", "Text"}},
                                  {"timeGo", "btnKeep", "btnRefuse", "btnSkip", "mission", "combo",
                                   "skinImage", "btnContinue"})
                        .c_str());
        // The catalog is reloaded after the templates are added. The last test repeats this order
        // when it adds a template of its own.
        engine.Use<nk::AssetSystem>().ReloadCatalog();
        InterludeRecorder::opened.reset();
        // Round figures keep the expectations exact: four steps of 0.25 fill the bar, and with a
        // timer of 10 one second is a tenth of the revive bar.
        Tuning([](Global& g) {
            g.skin_progress_up = 0.25f;
            g.complete_ad_rate = 3;
            g.fail_timer = 10;
        });
        user().abType = static_cast<int>(ABType::A);
        EventManager::Instance().AddListener(EventType::SetUIModel,
                                             Listener::Of(this, &ResultPanelsTest::ModelHandler));
    }

    void ModelHandler(const std::any& payload) {
        // Keeps the model keys in the order they were dispatched, so a test can check how many
        // openings asked for a model as well as which one. A payload that is not a string is
        // ignored.
        if (const auto* key = std::any_cast<std::string>(&payload)) models.push_back(*key);
    }
    // Swaps in a fresh setting object rather than editing the shared one, so nothing else set by
    // an earlier case carries over.
    static void SkipAds(bool on) {
        auto setting = std::make_shared<GameSetting>();
        setting->isSkipAd = on;
        DataManager::Setting = setting;
    }
    // The flag travels as the panel's opening argument: true advances the skin progress by one
    // step, false only shows what is stored. The panel comes back two frames into its life, with
    // the bar's fill barely begun.
    SuccessPanel& OpenSuccess(bool upSkinProgress) {
        ui->OpenPanel("SuccessPanel", upSkinProgress);
        Frames(2);
        return *dynamic_cast<SuccessPanel*>(ui->FindPanel("SuccessPanel"));
    }
    // Runs a single frame, so the countdown has lost no more than that when the test takes its
    // first reading.
    FailPanel& OpenFail() {
        ui->OpenPanel("FailPanel");
        Frames(1);
        return *dynamic_cast<FailPanel*>(ui->FindPanel("FailPanel"));
    }
    // Reads the object's own active flag, not its parents', so a button counts as shown even if
    // the panel around it is closed.
    static bool Shown(const nk::Ref<nk::GameObject>& object) { return object->activeSelf(); }

    Names models;
};

TEST_F(ResultPanelsTest, FourQuarterStepsFillTheSkinBarAndTheFourthHandsOverToTheUnlock) {
    LoadCurrent();
    for (int step = 1; step <= 4; ++step) {
        SCOPED_TRACE(step);
        // Read before the opening, because the opening is what advances the stored progress. For
        // step 2 it is 0.25, and halfway through the fill the bar must lie between 0.25 and 0.5.
        const float before = user().skinProgress;
        SuccessPanel& panel = OpenSuccess(true);
        // The text jumps to the new percentage at once while the bar is still moving towards it.
        EXPECT_EQ(panel.txtSkin->text, std::to_string(step * 25) + "%");
        EXPECT_FALSE(Shown(panel.btnAd)) << "the bar fills first";
        RunFor(0.5f);
        EXPECT_GT(panel.barSkin->fillAmount, before);
        EXPECT_LT(panel.barSkin->fillAmount, step * 0.25f);
        // Brings the total to 1.05 seconds, just past the end of the fill. The ad button comes
        // with that end; the continue button needs two seconds more.
        RunFor(0.55f);
        EXPECT_TRUE(Shown(panel.btnAd));
        EXPECT_FALSE(Shown(panel.btnContinue));
        // The fourth step takes another way out: a full bar leads to the unlock panel, so there is
        // no continue button to wait for.
        if (step < 4) {
            EXPECT_FLOAT_EQ(panel.barSkin->fillAmount, step * 0.25f);
            EXPECT_EQ(PanelCalls(), Names{});
            RunFor(2);
            EXPECT_TRUE(Shown(panel.btnContinue)) << "two seconds after the bar";
            ui->ClosePanel("SuccessPanel");
            continue;
        }
        Frames(3);
        // The progress is emptied as the unlock panel opens, so the next round starts from
        // nothing. The success panel has closed itself by then, which the list of open panels
        // confirms.
        EXPECT_EQ(user().skinProgress, 0.f);
        EXPECT_EQ(PanelCalls(), Names{"SkinUnlockPanel.OnOpen(-)"});
        EXPECT_EQ(ui->OpenPanelNames(), Names{"SkinUnlockPanel"});
    }
    EXPECT_EQ(models, Names(4, "TestPlayer")) << "every opening shows the worn skin";
    ui->ClosePanel("SkinUnlockPanel");
    SuccessPanel& again = OpenSuccess(false);  // as the unlock panel reopens it on closing
    EXPECT_EQ(again.barSkin->fillAmount, 0.f);
    EXPECT_EQ(again.txtSkin->text, "0%") << "the text follows the emptied bar";
}

// The bar holds 0..1 whatever a save, or the tuning's step, says; past full it unlocks.
TEST_F(ResultPanelsTest, TheSkinProgressStaysWithinEmptyAndFullWhateverItOrItsStepWas) {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        float stored;
        float step;
        const char* shown;
        bool unlocks;
        // The progress stored once the panel is done. It is 0 both after an unlock and after a
        // step down to empty, so the unlock is checked separately through the panel calls.
        float after;
    };
    // The stored value is brought into 0..1 first, then the step is added and the sum limited
    // again: -1e30 counts as 0 and gives 0.25, while 0.9 + 0.3 = 1.2 counts as 1 and unlocks. A
    // value that is no number counts as 0, so a NaN step leaves 0.5 and a NaN progress ends at
    // 0.25.
    const Case cases[] = {
        {"far past full", 1e30f, 0.25f, "100%", true, 0},
        {"far below empty", -1e30f, 0.25f, "25%", false, 0.25f},
        {"a step past full", 0.9f, 0.3f, "100%", true, 0},
        {"an endless step", 0.5f, kInf, "100%", true, 0},
        {"an endless step down", 0.5f, -kInf, "0%", false, 0},
        {"a step that is no number", 0.5f, kNaN, "50%", false, 0.5f},
        {"a progress that is no number", kNaN, 0.25f, "25%", false, 0.25f},
    };
    LoadCurrent();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tuning([&c](Global& g) { g.skin_progress_up = c.step; });
        user().skinProgress = c.stored;
        SuccessPanel& panel = OpenSuccess(true);
        EXPECT_EQ(panel.txtSkin->text, c.shown);
        // Looks at the bar in mid-fill, where an unlimited start or target would show up as a fill
        // outside 0..1.
        RunFor(0.5f);
        EXPECT_GE(panel.barSkin->fillAmount, 0.f);
        EXPECT_LE(panel.barSkin->fillAmount, 1.f);
        RunFor(0.6f);
        EXPECT_EQ(PanelCalls(), c.unlocks ? Names{"SkinUnlockPanel.OnOpen(-)"} : Names{});
        // NaN compares unequal to everything, itself included, so this also proves that a broken
        // number did not stay in the save.
        EXPECT_EQ(user().skinProgress, c.after);
        ui->ClosePanel("SuccessPanel");
        ui->ClosePanel("SkinUnlockPanel");
        // The result is dropped on purpose: reading the calls empties the record, so whatever
        // closing the panels added does not reach the next case.
        PanelCalls();
    }
}

TEST_F(ResultPanelsTest, WithoutProgressOrWithEverySkinOwnedTheButtonsComeAtOnce) {
    struct Case {
        const char* name;
        bool upSkinProgress;
        std::vector<int> owned;
        // With every skin owned there is nothing left to unlock, so the whole progress row is
        // hidden. Its bar and text are still filled in, which is why the checks on them hold for
        // both cases.
        bool progressShown;
    };
    const Case cases[] = {
        {"reopened after the unlock", false, {1}, true},
        {"every skin owned", true, {1, 2, 3, 4, 5}, false},
    };
    LoadCurrent();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        user().unlockSkins = c.owned;
        user().skinProgress = 0.5f;
        SuccessPanel& panel = OpenSuccess(c.upSkinProgress);
        EXPECT_EQ(Shown(panel.skinProgress), c.progressShown);
        EXPECT_EQ(panel.barSkin->fillAmount, 0.5f);
        EXPECT_EQ(panel.txtSkin->text, "50%") << "the text says what the bar shows";
        EXPECT_EQ(user().skinProgress, 0.5f) << "nothing to advance";
        EXPECT_TRUE(Shown(panel.btnAd));
        // With no fill to wait for, the two seconds until the continue button count from the
        // opening. The checks at 1.9 and 2.1 seconds close in on that moment from both sides.
        RunFor(1.9f);
        EXPECT_FALSE(Shown(panel.btnContinue));
        RunFor(0.2f);
        EXPECT_TRUE(Shown(panel.btnContinue));
        ui->ClosePanel("SuccessPanel");
    }
}

TEST_F(ResultPanelsTest, TheSuccessPanelShowsWhatTheLevelPaidAndARewardedLevelItsKills) {
    for (int levelId : {1, 3}) {
        SCOPED_TRACE(levelId);
        user().Level = levelId;
        user().Node = 1;
        LoadCurrent();
        // Added after the load and before the opening, so the panel has to pick up what was earned
        // in play. The 45 and 130 it shows are more than the 5 and 30 added here.
        level().AddMoney(5);
        level().AddScore(30);
        map()->curKillCount = 2;
        SuccessPanel& panel = OpenSuccess(false);
        const bool rewarded = levelId == 3;
        EXPECT_EQ(Shown(panel.killCount), rewarded);
        // The rows swap: a rewarded level shows its kills in place of score, mission and combo.
        // The texts below are checked on both levels because they are filled in even when their
        // row is hidden.
        for (const auto* row : {&panel.score, &panel.mission, &panel.combo})
            EXPECT_EQ(Shown(*row), !rewarded);
        EXPECT_EQ(panel.txtMoney->text, "+45");
        EXPECT_EQ(panel.txtScore->text, "130");
        EXPECT_EQ(panel.txtKillCount->text, "2");
        EXPECT_EQ(panel.txtMission->text, "100%");
        EXPECT_EQ(panel.txtCombo->text, "0");
        EXPECT_EQ(panel.txtAdRate->text, "3");
        ui->ClosePanel("SuccessPanel");
        level().LevelClearing(1);
    }
}

TEST_F(ResultPanelsTest, TheSuccessButtonsLeaveThroughTheInterludeAtTheirRate) {
    struct Case {
        const char* name;
        bool ad;
        bool skipAds;
        // The pair the interlude must be opened with; its second value is the money multiplier, 1
        // for a plain continue and the tuning's complete_ad_rate of 3 for the ad. Empty means the
        // interlude must stay closed.
        std::optional<std::pair<bool, int>> interlude;
    };
    const Case cases[] = {
        {"continue", false, false, std::make_pair(false, 1)},
        {"ad, granted at once", true, true, std::make_pair(false, 3)},
        // Off a phone nothing is shown: the panel stays with both buttons.
        {"ad not watched", true, false, std::nullopt},
    };
    LoadCurrent();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SkipAds(c.skipAds);
        InterludeRecorder::opened.reset();
        SuccessPanel& panel = OpenSuccess(false);
        // Calls the handlers directly, without a pointer event, so the continue case need not wait
        // for its button to appear.
        c.ad ? panel.BtnAdClick() : panel.BtnContinueClick();
        Frames(3);
        EXPECT_EQ(InterludeRecorder::opened, c.interlude);
        // Opening the interlude and closing the panel go together: the panel may stay open only
        // when no interlude came.
        EXPECT_EQ(panel.IsOpen(), !c.interlude);
        ui->ClosePanel("SuccessPanel");
        ui->ClosePanel("InterludePanel");
    }
}

TEST_F(ResultPanelsTest, TheReviveCountdownRunsFromFailTimerRoundedUpThenOffersSkipAndRestart) {
    LoadCurrent();
    FailPanel& panel = OpenFail();
    EXPECT_EQ(panel.txtTime->text, "10");
    EXPECT_NEAR(panel.barTime->fillAmount, 1.f, 0.01f) << "full, less its first frame";
    EXPECT_TRUE(Shown(panel.btnKeep));
    EXPECT_FALSE(Shown(panel.btnRefuse));
    // The text rounds the time left up: 9.5 seconds still read 10, and after the next second 8.5
    // read 9 while the bar stands at 0.85.
    RunFor(0.5f);
    EXPECT_EQ(panel.txtTime->text, "10");
    RunFor(1.0f);
    EXPECT_EQ(panel.txtTime->text, "9");
    EXPECT_NEAR(panel.barTime->fillAmount, 0.85f, 0.01f);
    RunFor(0.6f);
    EXPECT_TRUE(Shown(panel.btnRefuse)) << "two seconds in";
    // Now 9.9 seconds in: a tenth of a second is left, which rounds up to 1, so the text does not
    // read 0 while a revive is still possible.
    RunFor(7.8f);
    EXPECT_EQ(panel.txtTime->text, "1");
    EXPECT_FALSE(panel.isFinish);
    EXPECT_EQ(models, Names{}) << "the model shows with the results";
    // Passes the tenth second. The revive controls go, the results come in their place, and only
    // now is the model asked for.
    RunFor(0.2f);
    EXPECT_TRUE(panel.isFinish);
    for (const auto* gone : {&panel.timeGo, &panel.btnKeep, &panel.btnRefuse})
        EXPECT_FALSE(Shown(*gone));
    for (const auto* shown : {&panel.btnSkip, &panel.mission, &panel.combo, &panel.skinImage})
        EXPECT_TRUE(Shown(*shown));
    EXPECT_FALSE(Shown(panel.btnContinue));
    EXPECT_EQ(models, Names{"TestPlayer"});
    // The restart button has its own two-second delay, counted from the results and not from the
    // opening of the panel.
    RunFor(2.1f);
    EXPECT_TRUE(Shown(panel.btnContinue));
}

TEST_F(ResultPanelsTest, TheMissionRateCountsTheNodesPassedAndTheKillsOfTheNodeFailed) {
    struct Case {
        const char* name;
        int level;
        int node;
        int enemies;
        int kills;
        const char* shown;
    };
    // What was done, not where the player got to: the node failed is not done.
    const Case cases[] = {
        {"node 3 of 4, none of it killed", 5, 3, 0, 0, "50%"},
        {"node 2 of 4, half of it killed", 5, 2, 4, 2, "37%"},
        {"the first node of two, none killed", 6, 1, 4, 0, "0%"},
        {"the last node of two, none killed", 6, 2, 4, 0, "50%"},
        {"5 kills of 8", 1, 1, 8, 5, "62%"},
        {"more kills than placed enemies", 1, 1, 2, 5, "100%"},
        {"a map without enemies", 1, 1, 0, 0, "0%"},
    };
    // Level 5 has four nodes and level 6 has two, the node counts that the case names refer to.
    Levels({{5, {101, 102, 103, 101}, false}, {6, {101, 102}, false}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The parentheses build a vector of c.enemies equal positions. The map has to be in place
        // before LoadCurrent, which builds the level from it.
        AddMap(std::vector<nk::Vec3>(c.enemies, nk::Vec3{4, 0, 4}));
        user().Level = c.level;
        user().Node = c.node;
        LoadCurrent();
        // Set after the load and before the panel opens, so the count belongs to the map that is
        // now current.
        map()->curKillCount = c.kills;
        FailPanel& panel = OpenFail();
        // Refusing goes straight to the results, so the rate can be read without running the
        // ten-second countdown.
        panel.BtnRefuseClick();
        EXPECT_EQ(panel.txtMission->text, c.shown);
        ui->ClosePanel("FailPanel");
    }
}

TEST_F(ResultPanelsTest, ReviveRestartAndSkipEachLeaveTheFailPanelTheirWay) {
    struct Case {
        const char* name;
        // A pointer to the button's handler, so one loop can drive the revive, restart and skip
        // buttons alike.
        void (FailPanel::*click)();
        bool skipAds;
        bool closes;
        int level;
        int node;
        int health;
        // Whether the player ends at the start position. Together with level, node and health it
        // tells a reloaded level from one left as it was.
        bool atStart;
        std::optional<std::pair<bool, int>> interlude;
    };
    const Case cases[] = {
        {"revive, granted at once", &FailPanel::BtnKeepClick, true, true, 2, 2, 10, true, {}},
        // Off a phone nothing is shown: the revive is still on offer.
        {"revive not watched", &FailPanel::BtnKeepClick, false, false, 2, 2, 0, false, {}},
        {"restart", &FailPanel::BtnContinueClick, false, true, 2, 1, 10, true, {}},
        {"skip, granted at once", &FailPanel::BtnSkipClick, true, true, 2, 2, 0, false,
         std::make_pair(true, 1)},
        // The skip goes ahead whatever the video did, straight to the next level.
        {"skip after the video", &FailPanel::BtnSkipClick, false, true, 3, 1, 10, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SkipAds(c.skipAds);
        InterludeRecorder::opened.reset();
        user().Level = 2;
        user().Node = 2;
        LoadCurrent();
        // Moves the player off the start and empties the health after the load, so a return to the
        // start and a refill to 10 can only come from the button.
        player()->transform().SetPosition({2, 0, 1});
        user().Health = 0;
        FailPanel& panel = OpenFail();
        // Throws away what the load and the opening recorded, leaving only the calls caused by the
        // click.
        TakeCalls();
        (panel.*c.click)();
        Frames(5);
        EXPECT_EQ(panel.IsOpen(), !c.closes);
        // There are two ways out: the HUD opens directly when the level is ready to play, while a
        // skip granted at once goes through the interlude and leaves the level number unchanged
        // here.
        const bool toHud = c.closes && !c.interlude;
        EXPECT_EQ(PanelCalls(), toHud ? Names{"MainPanel.OnOpen(-)"} : Names{});
        EXPECT_EQ(InterludeRecorder::opened, c.interlude);
        EXPECT_EQ(user().Level, c.level);
        EXPECT_EQ(user().Node, c.node);
        EXPECT_EQ(user().Health, c.health);
        const nk::Vec3 at = player()->transform().position();
        // The distance test is compared with the expected flag, so the cases that must not move
        // the player are checked too: they have to leave it away from (0, 0, -3).
        EXPECT_EQ((at - nk::Vec3(0, 0, -3)).Length() < 0.01f, c.atStart) << at.x << " " << at.z;
        for (const char* open : {"FailPanel", "MainPanel", "InterludePanel"}) ui->ClosePanel(open);
    }
}

// The HUD reads the level and node as it opens: after a skip it must open on the new level,
// whose first node shows the start hint and the shop and settings buttons.
TEST_F(ResultPanelsTest, AfterASkipTheHudShowsTheLevelItOpensOn) {
    // Puts the real HUD back in place of the probe. The fixture's constructor registers the probe
    // again for each test, so this does not leak into others.
    nk::ComponentRegistry::Instance().Register<MainPanel>("MainPanel");
    content.Add("MainPanel", "template",
                PanelTemplate("MainPanel", {{"txtLevel", "Text"}},
                              {"startTip", "controlTip", "killCount", "btnSetting", "btnShop",
                               "level", "levelGroup"})
                    .c_str());
    engine.Use<nk::AssetSystem>().ReloadCatalog();
    SkipAds(false);
    user().Level = 2;
    user().Node = 2;
    LoadCurrent();
    // The HUD of the failed node, closed by the death.
    ui->OpenPanel("MainPanel");
    // Lets the HUD show level 2, node 2 first, so that stale contents would be noticed when the
    // same panel is opened again after the skip.
    Frames(3);
    ui->ClosePanel("MainPanel");
    // With ads not skipped this takes the direct way to the next level, without the interlude, so
    // the HUD is open again a few frames later.
    OpenFail().BtnSkipClick();
    Frames(5);
    auto* hud = dynamic_cast<MainPanel*>(ui->FindPanel("MainPanel"));
    // These two checks stop the test on failure, because the lines after them read through the
    // pointer.
    ASSERT_NE(hud, nullptr);
    ASSERT_TRUE(hud->IsOpen());
    EXPECT_EQ(hud->txtLevel->text, "3");
    for (const auto* shown : {&hud->startTip, &hud->btnShop, &hud->btnSetting})
        EXPECT_TRUE(Shown(*shown));
    for (const auto* hidden : {&hud->controlTip, &hud->killCount}) EXPECT_FALSE(Shown(*hidden));
}

}  // namespace
