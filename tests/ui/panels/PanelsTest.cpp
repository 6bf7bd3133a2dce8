/*
 * Drives the login and loading panels through the UI manager one frame at a time and checks what
 * they show. The fixture writes panel templates and two scenes as JSON, and each test brings up a
 * UI manager, steps frames and then reads the open panel names, the slider, its text and the log.
 * Frames run at 60 to the second, so frame counts stand for timer seconds. Much of the state under
 * test is static, so the fixture resets it after every test.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/CoreComponents.h"
#include "core/ModuleCatalog.h"
#include "core/Modules.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "sceneflow/GameSceneManager.h"
#include "sceneflow/SceneFlowModules.h"
#include "ui/framework/UIFrameworkFixture.h"
#include "ui/panels/LoadingPanel.h"
#include "ui/panels/LoginPanel.h"
#include "ui/panels/PanelsComponents.h"

using namespace Core;
using Names = std::vector<std::string>;

namespace {

// The tests count this log line to learn how many times the login panel has handed over.
constexpr const char* kHandOver = "LoginPanel: entering the game";

class PanelsTest : public test::UIFrameworkFixture {
protected:
    PanelsTest() {
        RegisterCoreComponents();
        RegisterPanelsComponents();
        // The canvas survives scene loads, as the shipped GameUI's does.
        content.Add("GameUI", "template", R"({"name": "GameUI",
            "components": [{"type": "DontDestory"}],
            "children": [{"name": "Canvas", "layer": "UI",
                "components": [{"type": "RectTransform"}, {"type": "Canvas"}]}]})");
        content.Add("LoginPanel", "template", R"({"name": "LoginPanel", "components": [
            {"type": "RectTransform"}, {"type": "LoginPanel", "fields": {"existType": 2}}]})");
        // The refs are paths below the panel's own object: "Bar" holds the slider and
        // "Bar/Percent" the text inside it. Renaming a child without its ref would leave the field
        // unset.
        content.Add("LoadingPanel", "template", R"({"name": "LoadingPanel", "components": [
            {"type": "RectTransform"},
            {"type": "LoadingPanel", "fields": {"layer": "High", "existType": 14,
                                                "slider": {"ref": "Bar"},
                                                "txtLoading": {"ref": "Bar/Percent"}}}],
            "children": [{"name": "Bar", "components": [
                {"type": "RectTransform"}, {"type": "Slider"}],
                "children": [{"name": "Percent", "components": [
                    {"type": "RectTransform"}, {"type": "Text"}]}]}]})");
        content.Add("LoginScene", "scene", R"({"objects": [{"name": "LoginRoot"}]})");
        content.Add("GameScene", "scene", R"({"objects": [{"name": "LevelRoot"}]})");
    }
    // These singletons outlive the fixture object, so without the resets modules and scene state
    // would carry over into the next test.
    ~PanelsTest() override {
        Modules::ResetForTests();
        ModuleCatalog::ResetForTests();
        GameSceneManager::ResetForTests();
    }
    // Null both when no such panel is loaded and when it has another type, so callers assert on
    // the result first.
    LoadingPanel* Loading(UIManager& ui) {
        return dynamic_cast<LoadingPanel*>(ui.FindPanel("LoadingPanel"));
    }
    // Rounds up, as the panel's text must: 0.031 gives 3.1, then "4%", while exactly 0 stays "0%".
    static std::string Percent(float value) {
        return std::to_string(static_cast<int>(std::ceil(value * 100))) + "%";
    }
};

TEST_F(PanelsTest, TheLoginPanelHandsOverToTheLoadingPanelAtOnce) {
    UIManager& ui = StartUI();
    ui.OpenPanel("LoginPanel");
    Frames(3);
    EXPECT_EQ(ui.OpenPanelNames(), (Names{"LoadingPanel"}));
    // Handing over closes the login panel but keeps it: it is still found, only inactive.
    ASSERT_NE(ui.FindPanel("LoginPanel"), nullptr);
    EXPECT_FALSE(ui.FindPanel("LoginPanel")->gameObject().activeSelf());
    EXPECT_EQ(log.Count(kHandOver), 1);
}

TEST_F(PanelsTest, TheLoadingBarCreepsOncePerSecondAndEveryOpeningStartsAtZero) {
    UIManager& ui = StartUI();
    // Loading without opening lets the zero state be checked before the timer moves the bar.
    ui.LoadPanel("LoadingPanel");
    Frames(2);
    LoadingPanel* panel = Loading(ui);
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->slider);
    ASSERT_TRUE(panel->txtLoading);
    EXPECT_EQ(panel->slider->value(), 0.f);
    EXPECT_EQ(panel->txtLoading->text, "0%");

    ui.OpenPanel("LoadingPanel");
    std::vector<float> seen;
    for (int frame = 0; frame < 330; ++frame) {  // 5.5 seconds
        Frames(1);
        const float value = panel->slider->value();
        // Keeps a value only when the bar moves. The first entry needs a value above zero, so the
        // starting 0 is not counted as a step.
        if (seen.empty() ? value > 0 : value != seen.back()) {
            ASSERT_LE(value - (seen.empty() ? 0.f : seen.back()), LoadingPanel::kBarStepMax);
            seen.push_back(value);
        }
        ASSERT_EQ(panel->txtLoading->text, Percent(value));
    }
    EXPECT_EQ(seen.size(), 6u) << "at the first timer pass, then at 1, 2, 3, 4 and 5 seconds";

    // Calls the step directly, without the timer, often enough to reach the end, where the bar
    // must stop at exactly 1.
    for (int i = 0; i < 200; ++i) panel->LoadingBar();
    EXPECT_EQ(panel->slider->value(), 1.f);
    EXPECT_EQ(panel->txtLoading->text, "100%");

    ui.ClosePanel("LoadingPanel");
    // No frame runs between closing and this check, so the reset has to happen inside ClosePanel.
    EXPECT_EQ(panel->slider->value(), 0.f);
    EXPECT_EQ(panel->txtLoading->text, "0%");
    Frames(180);
    EXPECT_EQ(panel->slider->value(), 0.f) << "a closed panel's bar stays put";
    ui.OpenPanel("LoadingPanel");
    Frames(150);  // 2.5 seconds: three steps of one timer
    EXPECT_GT(panel->slider->value(), 0.f);
    // Steps fall at 0, 1 and 2 seconds. A timer left over from the first opening would add steps
    // and could push the bar past this limit.
    EXPECT_LE(panel->slider->value(), 3 * LoadingPanel::kBarStepMax);
}

TEST_F(PanelsTest, ChangeToLoginPollsTenTimesThenOpensTheLoginPanelAgain) {
    nk::GameObject* ui = engine.scene().CreateObject("UI");
    ui->AddComponent<UIManager>();
    GameSceneManager* scenes = root->AddComponent<GameSceneManager>();
    Frames(2);
    RegisterSceneFlowModules();
    Modules::Instance().Init();  // the login module opens the login panel
    Frames(3);
    ASSERT_EQ(UIManager::Instance->OpenPanelNames(), (Names{"LoadingPanel"}));

    std::vector<std::pair<EventType, SceneType>> events;
    // One listener per event writes to a shared list, so the order across both events can be
    // compared. The any_cast throws if the payload is not a SceneType.
    for (EventType type : {EventType::SceneLoadBefore, EventType::SceneLoaded})
        EventManager::Instance().AddListener(
            type, Listener::Of(this, EventTypeName(type), [&events, type](const std::any& p) {
                events.emplace_back(type, std::any_cast<SceneType>(p));
            }));
    scenes->ChangeToLogin();
    Frames(90);
    EXPECT_EQ(log.Count("---------test loading"), 10);
    EXPECT_EQ(events, (std::vector<std::pair<EventType, SceneType>>{
                          {EventType::SceneLoadBefore, SceneType::Login},
                          {EventType::SceneLoaded, SceneType::Login}}));
    // The first handover came from the module's Init, the second from the scene change.
    EXPECT_EQ(log.Count(kHandOver), 2) << "the login panel opened again and handed over";
    // LoginRoot exists only in the LoginScene content, so finding it shows that the scene was
    // really loaded.
    EXPECT_NE(engine.scene().Find("LoginRoot"), nullptr);
    EXPECT_EQ(UIManager::Instance->OpenPanelNames(), (Names{"LoadingPanel"}));

    // To the level scene: the login-only panel is released, the loading panel stays open.
    scenes->ChangeToLevel();
    Frames(90);
    // Null here means released, unlike a handover, after which the inactive panel can still be
    // found.
    EXPECT_EQ(UIManager::Instance->FindPanel("LoginPanel"), nullptr);
    EXPECT_EQ(UIManager::Instance->OpenPanelNames(), (Names{"LoadingPanel"}));
    EXPECT_EQ(log.Count(kHandOver), 2) << "the level scene opens no login panel";
}

}  // namespace
