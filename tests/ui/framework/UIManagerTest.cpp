/*
 * Drives the UI manager with probe panels that record Init, OnOpen and OnCLose as strings. A test
 * starts the manager, asks it to open, close or load panels, runs frames so that the loads can
 * finish, and compares the recorded strings with the exact sequence expected. TakeCalls empties
 * the record as it returns it, so a comparison covers what happened since the last one and the
 * order of the statements matters. What the calls cannot show, such as layer order or a pending
 * load, is read from the manager and the scene.
 */
#include <gtest/gtest.h>

#include "UIFrameworkFixture.h"
#include "core/SceneType.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

using namespace Core;
using namespace Core::test;
using Calls = std::vector<std::string>;

namespace {

class UIManagerTest : public test::UIFrameworkFixture {};

TEST_F(UIManagerTest, StartMakesTheCanvasAndItsLayersLoadsGrayAndPreloadsClosedPanels) {
    // Added before the manager starts, so that the canvas made during the start can be handed to
    // it.
    EffectManager* effects = root->AddComponent<EffectManager>();
    UIManager& ui = StartUI({"PanelB"});
    EXPECT_EQ(UIManager::Instance, &ui);
    ASSERT_TRUE(ui.UICanvas);
    EXPECT_NE(ui.UICanvas->GetComponent<nk::Canvas>(), nullptr) << "made from GameUI";
    ASSERT_EQ(ui.layers.size(), 3u);
    const char* names[] = {"Low", "Middle", "High"};
    for (int i = 0; i < 3; ++i) {
        nk::GameObject& layer = *ui.layers[i];
        EXPECT_EQ(layer.name(), names[i]);
        EXPECT_EQ(layer.transform().parent(), &ui.UICanvas->transform());
        EXPECT_EQ(layer.transform().GetSiblingIndex(), i) << "High draws over Middle over Low";
        const nk::RectTransform* rect = layer.GetComponent<nk::RectTransform>();
        ASSERT_NE(rect, nullptr);
        // Anchors in opposite corners with a zero size delta stretch the layer over its parent,
        // whatever size the canvas has.
        EXPECT_EQ(rect->anchorMin, (nk::Vec2{0, 0}));
        EXPECT_EQ(rect->anchorMax, (nk::Vec2{1, 1}));
        EXPECT_EQ(rect->sizeDelta, (nk::Vec2{0, 0}));
    }
    EXPECT_EQ(effects->uiCanvas.get(), ui.UICanvas.get()) << "effects over the UI go there";
    EXPECT_NE(Global::GrayMaterial, nullptr);
    EXPECT_TRUE(engine.scene().IsPersistent(ui.gameObject()));

    // A preloaded panel has run Init and OnCLose once, and waits closed on its layer.
    EXPECT_EQ(TakeCalls(), (Calls{"PanelB.Init", "PanelB.OnCLose"}));
    BasePanel* b = ui.FindPanel("PanelB");
    ASSERT_NE(b, nullptr);
    EXPECT_FALSE(b->IsOpen());
    EXPECT_FALSE(b->gameObject().activeSelf());
    EXPECT_EQ(&LayerOf(*b), ui.layers[0].get());
    ui.OpenPanel("PanelB", 3);
    EXPECT_EQ(TakeCalls(), (Calls{"PanelB.OnOpen(3)"})) << "no second Init";

    // A second manager stays inert.
    nk::GameObject* other = engine.scene().CreateObject("SecondUI");
    UIManager* second = other->AddComponent<UIManager>();
    // The frames give the second manager time to start; its empty layer list then shows that it
    // built nothing.
    Frames(2);
    EXPECT_EQ(UIManager::Instance, &ui);
    EXPECT_TRUE(second->layers.empty());
}

TEST_F(UIManagerTest, ACanvasInTheSceneIsUsedAndNothingIsPreloaded) {
    // The canvas must stand in the scene before StartUI, since the manager decides at its start
    // whether to use one or make its own.
    nk::GameObject* canvas = engine.scene().CreateObject("Canvas");
    canvas->AddComponent<nk::RectTransform>();
    canvas->AddComponent<nk::Canvas>();
    UIManager& ui = StartUI({"PanelA"});
    EXPECT_EQ(ui.UICanvas.get(), canvas);
    EXPECT_EQ(canvas->transform().childCount(), 3);
    EXPECT_TRUE(ProbeCalls().empty());
    EXPECT_EQ(engine.scene().Find("GameUI(Clone)"), nullptr);
}

// The panel state table: not loaded -> loading -> open -> closed -> open (on top).
TEST_F(UIManagerTest, PanelsMoveThroughLoadingOpenAndClosedAsTheStateTableSays) {
    UIManager& ui = StartUI();
    ui.OpenPanel("PanelA", 1);
    ui.OpenPanel("PanelA", 2);  // still loading: dropped with its argument
    EXPECT_TRUE(ui.IsLoading("PanelA"));
    EXPECT_EQ(ui.FindPanel("PanelA"), nullptr);
    // Until frames run, the panel is only marked as loading and FindPanel gives null. The first
    // request keeps its argument 1 through the load.
    Frames(2);
    EXPECT_FALSE(ui.IsLoading("PanelA"));
    EXPECT_EQ(TakeCalls(), (Calls{"PanelA.Init", "PanelA.OnOpen(1)"}));
    BasePanel* a = ui.FindPanel("PanelA");
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->IsOpen());
    EXPECT_TRUE(a->gameObject().activeInHierarchy());
    EXPECT_EQ(&LayerOf(*a), ui.layers[1].get());

    ui.OpenPanel("PanelA", 3);
    EXPECT_TRUE(TakeCalls().empty()) << "an open panel does not get the new argument";

    ui.ClosePanel("PanelA");
    EXPECT_FALSE(a->IsOpen());
    EXPECT_FALSE(a->gameObject().activeSelf());
    // Closing does not check whether the panel is open, so a panel's OnCLose has to bear being run
    // twice in a row.
    ui.ClosePanel("PanelA");
    EXPECT_EQ(TakeCalls(), (Calls{"PanelA.OnCLose", "PanelA.OnCLose"})) << "closes again";

    // Reopened, a panel goes on top of its layer.
    ui.OpenPanel("PanelD", 0);
    Frames(2);
    // PanelA was created before PanelD and so lay under it on the same layer. Reopening moves it
    // to index 1 of the two.
    ui.OpenPanel("PanelA", 4);
    EXPECT_EQ(a->transform().GetSiblingIndex(), 1);
    EXPECT_EQ(ui.OpenPanelNames(), (Calls{"PanelD", "PanelA"}));
    ui.OpenPanel("PanelC", 0);
    ui.LoadPanel("PanelB");
    Frames(2);
    EXPECT_EQ(ui.OpenPanelNames(), (Calls{"PanelD", "PanelA", "PanelC"}))
        << "bottom layer to top; a loaded panel stays closed";
    EXPECT_EQ(TakeCalls(),
              (Calls{"PanelD.Init", "PanelD.OnOpen(0)", "PanelA.OnOpen(4)", "PanelC.Init",
                     "PanelC.OnOpen(0)", "PanelB.Init", "PanelB.OnCLose"}));
}

TEST_F(UIManagerTest, APanelWithoutATemplateLogsItsNameAndCanBeAskedForAgain) {
    UIManager& ui = StartUI();
    ui.OpenPanel("NoSuchPanel");
    Frames(2);
    EXPECT_TRUE(log.Contains("the object template of panel NoSuchPanel was not found"));
    // The loading mark must go after a failed load too, or the next OpenPanel would be dropped as
    // still loading.
    EXPECT_FALSE(ui.IsLoading("NoSuchPanel"));
    EXPECT_EQ(ui.FindPanel("NoSuchPanel"), nullptr);
}

// The delayed-open queue: one entry per close, in queue order, whatever was closed.
TEST_F(UIManagerTest, EachCloseOpensTheNextQueuedPanelInOrder) {
    UIManager& ui = StartUI();
    ui.OpenPanelDelay<PanelB>(1);
    ui.OpenPanelDelay<PanelC>(2);
    Frames(2);
    EXPECT_TRUE(ProbeCalls().empty()) << "nothing opens before a close";
    ASSERT_EQ(ui.openDelayQueue.size(), 2u);
    EXPECT_EQ(ui.openDelayQueue.front().PanelName, "PanelB");

    // No panel of this name exists, so no OnCLose is recorded, yet the call takes PanelB off the
    // queue.
    ui.ClosePanel("NeverLoaded");
    Frames(2);
    EXPECT_EQ(TakeCalls(), (Calls{"PanelB.Init", "PanelB.OnOpen(1)"}));
    ui.ClosePanel<PanelB>();
    Frames(2);
    EXPECT_EQ(TakeCalls(), (Calls{"PanelB.OnCLose", "PanelC.Init", "PanelC.OnOpen(2)"}));
    EXPECT_TRUE(ui.openDelayQueue.empty());

    // CloseSelf goes through the manager, so it moves the queue on as well.
    ui.OpenPanelDelay<PanelB>(5);
    // No frames are needed here: PanelB is loaded already, so it opens inside the same call that
    // closes PanelC.
    ui.FindPanel("PanelC")->CloseSelf();
    EXPECT_EQ(TakeCalls(), (Calls{"PanelC.OnCLose", "PanelB.OnOpen(5)"}));
    ui.ClosePanel("PanelC");
    EXPECT_EQ(TakeCalls(), (Calls{"PanelC.OnCLose"})) << "an empty queue opens nothing";
}

TEST_F(UIManagerTest, ASceneChangeReleasesThePanelsThatDoNotBelongToTheNextScene) {
    UIManager& ui = StartUI();
    ui.OpenPanel("PanelA", 0);  // Login only
    ui.OpenPanel("PanelB", 0);  // Login and Level
    Frames(2);
    // The Ref turns false when its object is destroyed, where a plain pointer would dangle after
    // the scene change.
    nk::Ref<BasePanel> a(ui.FindPanel("PanelA"));
    TakeCalls();

    EventManager::Instance().Dispatch(EventType::SceneLoadBefore, SceneType::Level);
    Frames(1);
    EXPECT_FALSE(a) << "released, not kept";
    EXPECT_EQ(ui.FindPanel("PanelA"), nullptr);
    ASSERT_NE(ui.FindPanel("PanelB"), nullptr);
    EXPECT_TRUE(ui.FindPanel("PanelB")->IsOpen());
    EXPECT_TRUE(TakeCalls().empty()) << "a released panel is not closed first";

    // PanelB belongs to both scenes and survives the way back as well. PanelA has to load again,
    // which is why its Init is recorded a second time.
    EventManager::Instance().Dispatch(EventType::SceneLoadBefore, SceneType::Login);
    EXPECT_NE(ui.FindPanel("PanelB"), nullptr);
    ui.OpenPanel("PanelA", 7);
    Frames(2);
    EXPECT_EQ(TakeCalls(), (Calls{"PanelA.Init", "PanelA.OnOpen(7)"})) << "loaded anew";
}

}  // namespace
