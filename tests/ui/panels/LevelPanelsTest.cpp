// The panels around the level flow: the loading panel's level load, the interlude between
// nodes and the node markers, on the level fixture's small level set.

#include <gtest/gtest.h>

#include "core/EventPayloads.h"
#include "gameplay/level/LevelFixture.h"
#include "platform/assets/AssetSystem.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "ui/panels/GroupLevel.h"
#include "ui/panels/InterludePanel.h"
#include "ui/panels/LoadingPanel.h"
#include "ui/panels/PanelsComponents.h"

using namespace Core;
using Names = std::vector<std::string>;

namespace {

// Uses the real loading panel, interlude and node markers in small templates, while the HUD is a
// probe that only records being opened and closed.
class LevelPanelsTest : public test::LevelFixture {
protected:
    LevelPanelsTest() : LevelFixture(false) {
        RegisterPanelsComponents();
        // The HUD stays a probe here: these tests are about who opens it.
        nk::ComponentRegistry::Instance().Register<test::MainProbe>("MainPanel");
        content.Add("LoadingPanel", "template", R"({"name": "LoadingPanel", "components": [
            {"type": "RectTransform"},
            {"type": "LoadingPanel", "fields": {"layer": "High", "existType": 14,
                                                "slider": {"ref": "Bar"},
                                                "txtLoading": {"ref": "Bar/Percent"}}}],
            "children": [{"name": "Bar", "components": [
                {"type": "RectTransform"}, {"type": "Slider"}],
                "children": [{"name": "Percent", "components": [
                    {"type": "RectTransform"}, {"type": "Text"}]}]}]})");
        content.Add("InterludePanel", "template", R"({"name": "InterludePanel", "components": [
            {"type": "RectTransform"},
            {"type": "InterludePanel", "fields": {"layer": "High", "mask": {"ref": "Iris"}}}],
            "children": [{"name": "Iris", "components": [{"type": "RectTransform"}]}]})");
        content.Add("Group", "template", R"({"name": "Group", "children": [
            {"name": "Row"},
            {"name": "Item", "children": [
                {"name": "Arrow"},
                {"name": "Bg", "children": [{"name": "CurBg"}, {"name": "Checked"},
                    {"name": "TxtLevel", "components": [{"type": "RectTransform"},
                                                        {"type": "Text"}]}]}]}],
            "components": [{"type": "GroupLevel", "fields": {
                "levelGroup": {"ref": "Row"}, "levelItem": {"ref": "Item"}}}]})");
        // The catalogue is read again after the templates are added, so that requests by name can
        // find them.
        engine.Use<nk::AssetSystem>().ReloadCatalog();
    }
    // Which of a marker's parts show, as "Arrow Checked CurBg 3" (the number when shown).
    static std::string Marker(nk::GameObject& item) {
        std::string shown;
        for (const char* part : {"Arrow", "Bg/Checked", "Bg/CurBg", "Bg/TxtLevel"}) {
            nk::GameObject& o = item.transform().Find(part)->gameObject();
            // Looks at the part's own flag, so a marker reads the same when its parent is hidden.
            if (!o.activeSelf()) continue;
            std::string name = o.name();
            // The number part is reported by its text, so the result holds the node's number
            // instead of the object's name.
            if (name == "TxtLevel") name = o.GetComponent<nk::Text>()->text;
            shown += (shown.empty() ? "" : " ") + name;
        }
        return shown;
    }
};

TEST_F(LevelPanelsTest, TheLoadingPanelOpensTheHudWhenMapAndPlayerAreInAndLeavesASecondLater) {
    user().Level = 2;
    user().Node = 2;
    ui->OpenPanel("LoadingPanel");
    // The frames must cover the panel's own load and then those of the map and the player.
    Frames(8);
    auto* loading = dynamic_cast<LoadingPanel*>(ui->FindPanel("LoadingPanel"));
    ASSERT_NE(loading, nullptr);
    ASSERT_NE(role().GetPlayer(), nullptr);
    EXPECT_EQ(map()->mapConfigId, 102) << "the saved node's map";
    EXPECT_EQ(loading->slider->value(), 1.f);
    EXPECT_EQ(loading->txtLoading->text, "100%");
    EXPECT_EQ(PanelCalls(), Names{"MainPanel.OnOpen(-)"});
    EXPECT_EQ(ui->OpenPanelNames(), (Names{"MainPanel", "LoadingPanel"}));
    // The panel stays for a second after the load is complete; 1.1 seconds goes just past that.
    // Until then it lies over the HUD.
    RunFor(1.1f);
    EXPECT_EQ(ui->OpenPanelNames(), Names{"MainPanel"});
    // The pointer is still good here, because closing only hides the panel and does not destroy
    // it.
    EXPECT_EQ(loading->slider->value(), 0.f) << "closing leaves the bar at 0";
}

TEST_F(LevelPanelsTest, TheInterludeSettlesAndAdvancesWhileCoveredThenOpensTheHud) {
    for (bool isSkip : {false, true}) {
        SCOPED_TRACE(isSkip);
        user().abType = static_cast<int>(ABType::A);
        user().Level = 2;
        user().Node = 1;
        // Set back to 0 so that the second pass counts from the same start as the first.
        user().TempMoney = 0;
        level().AddMoney(5);
        ui->OpenPanel("InterludePanel", std::make_shared<Event<bool, int>>(isSkip, 1));
        Frames(3);
        auto* interlude = dynamic_cast<InterludePanel*>(ui->FindPanel("InterludePanel"));
        ASSERT_NE(interlude, nullptr);
        EXPECT_GT(interlude->mask->transform().localScale().x, 8000) << "it starts wide open";
        // The node is unchanged after 0.9 seconds and advanced 0.2 seconds later, so the mask
        // closes in between, shrinking from a scale above 8000 to exactly 1.
        RunFor(0.9f);
        EXPECT_EQ(user().Node, 1) << "nothing moves before the screen is covered";
        RunFor(0.2f);
        EXPECT_EQ(interlude->mask->transform().localScale(), nk::Vec3::One());
        // The 5 picked up above are included, so settling the node itself brings the other 40.
        EXPECT_EQ(user().TempMoney, 45) << "the node is settled either way";
        // A skip leaves the level, from level 2 node 1 to level 3 node 1. Otherwise only the node
        // moves on, from 1 to 2.
        EXPECT_EQ(user().Level, isSkip ? 3 : 2);
        EXPECT_EQ(user().Node, isSkip ? 1 : 2);
        TakeCalls();
        // After the cover the HUD is still closed at 1.3 seconds and open at 1.6, so the opening
        // half takes about a second and a half.
        RunFor(1.3f);
        EXPECT_EQ(PanelCalls(), Names{});
        RunFor(0.3f);
        EXPECT_EQ(PanelCalls(), Names{"MainPanel.OnOpen(-)"});
        EXPECT_EQ(ui->OpenPanelNames(), Names{"MainPanel"});
        // Closed so that the next pass does not begin with the HUD already open.
        ui->ClosePanel("MainPanel");
    }
}

TEST_F(LevelPanelsTest, NodeMarkersCheckThePlayedNodesAndHighlightTheCurrentOne) {
    // A level with four nodes. Node 3 as the current one gives played, current and coming markers
    // at the same time.
    Levels({{5, {101, 102, 103, 101}, false}});
    user().Level = 5;
    user().Node = 3;
    nk::GameObject* group = nullptr;
    // The profile is set before this call because the markers are filled when the group appears.
    // The callback writes to the local, so frames must run before it is read.
    ResManager::Instance->InstantiateTemplateAsync("Group", [&](nk::GameObject* o) { group = o; });
    Frames(3);
    ASSERT_NE(group, nullptr);
    GroupLevel& markers = *group->GetComponent<GroupLevel>();
    ASSERT_EQ(markers.levelItemPool.size(), 4u);
    Names shown;
    for (int i = 0; i < 4; ++i) shown.push_back(Marker(*markers.GetLevelItem(i)));
    // Nodes 1 and 2 are checked and show no number, node 3 is highlighted and node 4 has its
    // number only. The last marker has no arrow, since nothing follows it.
    EXPECT_EQ(shown, (Names{"Arrow Checked", "Arrow Checked", "Arrow CurBg 3", "4"}));

    user().Level = 1;  // a single node
    // Switching the group off and on makes it read the profile again; changing the profile alone
    // does not redraw it.
    group->SetActive(false);
    group->SetActive(true);
    EXPECT_FALSE(markers.levelGroup->activeSelf());

    user().Level = 2;
    user().Node = 1;
    group->SetActive(false);
    group->SetActive(true);
    EXPECT_TRUE(markers.levelGroup->activeSelf());
    shown.clear();
    // Level 2 has three nodes but the pool still holds four markers, so the inactive one is left
    // out of the list.
    for (const auto& item : markers.levelItemPool)
        if (item->activeSelf()) shown.push_back(Marker(*item));
    EXPECT_EQ(shown, (Names{"Arrow CurBg 1", "Arrow 2", "3"})) << "the fourth marker is hidden";
}

}  // namespace
