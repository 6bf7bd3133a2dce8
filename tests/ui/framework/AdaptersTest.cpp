/*
 * Checks the hosts that attach separately registered behaviours to objects, and the grid that
 * repeats its first item. Prototypes go into MonoPool before a host is created; the host looks one
 * up by key, works on a clone and passes its own lifecycle calls on to it. The recording classes
 * write into the fixture's calls vector, so order, host and clone identity can be compared as
 * plain strings. GridWrap is checked apart from that, through the cells it fills.
 */
#include <gtest/gtest.h>

#include "UIFrameworkFixture.h"
#include "platform/scene/Scene.h"
#include "platform/ui/RectTransform.h"
#include "ui/framework/BaseMonoBehavior.h"
#include "ui/framework/CommonPanel.h"
#include "ui/framework/GridWrap.h"

using namespace Core;
using namespace Core::test;
using Calls = std::vector<std::string>;

namespace {

// Behaviours that record what reaches them, with a count of their own so clones show.
class RecordingPanel : public IBasePanel {
public:
    // The vector is borrowed and must outlive the prototype and its clones.
    explicit RecordingPanel(Calls& calls) : calls_(calls) {}
    void Init(BasePanel& host) override { Record(host, "Init"); }
    void OnOpen(BasePanel& host, const std::any& arg) override {
        // The cast throws unless the argument holds exactly an int, so tests must open this panel
        // with one.
        Record(host, "OnOpen(" + std::to_string(std::any_cast<int>(arg)) + ")");
    }
    void OnCLose(BasePanel& host) override { Record(host, "OnCLose"); }
    std::string GetKey() const override { return "Shop"; }
    // The clone is built anew rather than copied: it shares the vector, but its count restarts at
    // 0. A restart at #1 in the log therefore shows a new clone.
    std::unique_ptr<IBasePanel> Clone() const override {
        return std::make_unique<RecordingPanel>(calls_);
    }

private:
    void Record(BasePanel& host, const std::string& call) {
        // The part before # is the host's panel type, which is empty when no panelName was set.
        // The count goes up before it is written, so numbering begins at 1.
        calls_.push_back(host.GetPanelType() + "#" + std::to_string(++own_) + "." + call);
    }
    Calls& calls_;
    int own_ = 0;
};

class RecordingMono : public IMonoBehavior {
public:
    explicit RecordingMono(Calls& calls) : calls_(calls) {}
    void OnCreate(nk::GameObject& o) override { Record(o, "OnCreate"); }
    void OnStart(nk::GameObject& o) override { Record(o, "OnStart"); }
    void OnTick(nk::GameObject& o) override { Record(o, "OnTick"); }
    void OnActivate(nk::GameObject& o) override { Record(o, "OnActivate"); }
    void OnDeactivate(nk::GameObject& o) override { Record(o, "OnDeactivate"); }
    void OnTeardown(nk::GameObject& o) override { Record(o, "OnTeardown"); }
    std::string GetKey() const override { return "Spin"; }
    std::unique_ptr<IMonoBehavior> Clone() const override {
        return std::make_unique<RecordingMono>(calls_);
    }

private:
    // Entries carry the object's name, which shows that the host passes itself along with each
    // call.
    void Record(nk::GameObject& o, const std::string& call) {
        calls_.push_back(o.name() + "." + call);
    }
    Calls& calls_;
};

class AdaptersTest : public UIFrameworkFixture {
protected:
    Calls calls;
};

TEST_F(AdaptersTest, CommonPanelsGetTheirOwnCopyOfTheRegisteredPanelBehaviour) {
    // The pool takes ownership of the prototype, which has to be there before a host asks for the
    // key "Shop".
    MonoPool::Instance().AddPanel(std::make_unique<RecordingPanel>(calls));
    content.Add("ShopPanel", "template", R"({"name": "ShopPanel", "components": [
        {"type": "RectTransform"}, {"type": "CommonPanel", "fields": {"panelName": "Shop"}}]})");
    content.Add("Shop", "template", R"({"name": "Shop", "components": [
        {"type": "RectTransform"}, {"type": "CommonPanel"}]})");
    UIManager& ui = StartUI();
    // The panel is opened by its template name, yet from then on it is found and closed by its
    // panelName.
    ui.OpenPanel("ShopPanel", 1);
    Frames(2);
    ASSERT_NE(ui.FindPanel("Shop"), nullptr) << "filed under its panelName";
    ui.ClosePanel("Shop");
    // A second host named after the key, without panelName, gets a fresh copy.
    nk::GameObject* other = engine.scene().CreateObject("Shop");
    CommonPanel* second = other->AddComponent<CommonPanel>();
    // This host isn't managed by the UI manager, so the test makes the lifecycle calls itself.
    // With a shared behaviour the numbers would run on to #4 and #5 instead of restarting at #1.
    second->Init();
    second->OnOpen(2);
    EXPECT_EQ(calls, (Calls{"Shop#1.Init", "Shop#2.OnOpen(1)", "Shop#3.OnCLose", "#1.Init",
                            "#2.OnOpen(2)"}));

    nk::GameObject* stray = engine.scene().CreateObject("Unknown");
    CommonPanel* missing = stray->AddComponent<CommonPanel>();
    // A failed lookup is logged under the object's name, and later calls on that host are ignored
    // rather than failing.
    missing->Init();
    missing->OnOpen(3);
    EXPECT_TRUE(log.Contains("can't find IBasePanel Unknown"));
    EXPECT_EQ(calls.size(), 5u) << "a panel without a prototype does nothing";
}

// The object's name serves as the key, as behaiorName is empty. OnStart comes once, ahead of the
// first of two ticks. The host is already inactive when destroyed, so teardown follows without a
// second OnDeactivate.
TEST_F(AdaptersTest, BaseMonoBehaviorForwardsEveryLifecycleMomentWithItsHost) {
    MonoPool::Instance().AddMono(std::make_unique<RecordingMono>(calls));
    nk::GameObject* host = engine.scene().CreateObject("Spin");
    host->AddComponent<BaseMonoBehavior>();
    Frames(2);
    host->SetActive(false);
    engine.scene().Destroy(host);
    Frames(1);
    EXPECT_EQ(calls, (Calls{"Spin.OnCreate", "Spin.OnActivate", "Spin.OnStart", "Spin.OnTick",
                            "Spin.OnTick", "Spin.OnDeactivate", "Spin.OnTeardown"}));

    nk::GameObject* stray = engine.scene().CreateObject("Nothing");
    stray->AddComponent<BaseMonoBehavior>()->behaiorName = "Missing";
    Frames(1);
    EXPECT_TRUE(log.Contains("can't find IMonoBehavior Nothing"))
        << "the key is read when the component is created, before the name was set";
}

// A list item that keeps what it was last given.
class Cell : public nk::Component, public IWapItem {
public:
    // The arguments are the list entry, its position and the extra value given to UpdateWrap. Each
    // cast needs the exact type: a const char* entry, for example, would throw.
    void UpdateItem(const std::array<std::any, 3>& args) override {
        text = std::any_cast<std::string>(args[0]);
        index = std::any_cast<int>(args[1]);
        extra = std::any_cast<int>(args[2]);
    }
    std::string text;
    int index = -1, extra = -1;
};

TEST_F(AdaptersTest, GridWrapCopiesTheFirstItemWhenTheListGrowsAndHidesTheSurplus) {
    nk::ComponentRegistry::Instance().Register<Cell>("Cell");
    nk::GameObject* grid = engine.scene().CreateObject("Grid");
    grid->AddComponent<nk::RectTransform>();
    grid->AddComponent<nk::GridLayoutGroup>();
    nk::GameObject* first = engine.scene().CreateObject("Item", &grid->transform());
    first->AddComponent<Cell>();
    // The layout group and the first item must exist before GridWrap is added, as it picks up both
    // at once; no frame is run before the checks below.
    GridWrap* wrap = grid->AddComponent<GridWrap>();
    ASSERT_TRUE(wrap->layerout);
    ASSERT_EQ(wrap->itemList.size(), 1u);

    // Describes the children in sibling order, for example "a@0+9" for text a at index 0 with
    // extra 9. Inactive children still take a place, so hidden and destroyed items can be told
    // apart.
    auto shown = [&] {
        Calls out;
        for (nk::Transform* child : grid->transform().children()) {
            const Cell* cell = child->gameObject().GetComponent<Cell>();
            if (child->gameObject().activeSelf())
                out.push_back(cell->text + "@" + std::to_string(cell->index) + "+" +
                              std::to_string(cell->extra));
            else
                out.push_back("hidden");
        }
        return out;
    };
    // One item is there for three entries, so two copies are made.
    wrap->UpdateWrap(std::vector<std::string>{"a", "b", "c"}, 9);
    EXPECT_EQ(shown(), (Calls{"a@0+9", "b@1+9", "c@2+9"}));
    wrap->UpdateWrap(std::vector<std::string>{"d"}, 8);
    EXPECT_EQ(shown(), (Calls{"d@0+8", "hidden", "hidden"})) << "kept, not destroyed";
    // The three existing items are shown again and refilled, and only the fourth is a new copy,
    // which leaves 4 in itemList.
    wrap->UpdateWrap(std::vector<std::string>{"e", "f", "g", "h"}, 7);
    EXPECT_EQ(shown(), (Calls{"e@0+7", "f@1+7", "g@2+7", "h@3+7"}));
    EXPECT_EQ(wrap->itemList.size(), 4u);
}

}  // namespace
