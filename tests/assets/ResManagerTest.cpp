/*
 * Covers the ResManager singleton, its choice between labelled and unlabelled assets, and its
 * object pool. Returned objects are switched off and parented under the manager, filed by name,
 * and taken again last in, first out. Instantiating tries that pool first and loads a template
 * otherwise, so a callback may run inside the call or on a later frame. Tests that depend on a
 * load run frames before looking at the result.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "assets/AssetsComponents.h"
#include "assets/ResManagerFixture.h"
#include "core/IRecycleable.h"

using namespace Core;
using nk::GameObject;
using nk::Ref;

namespace {

// Counts the recycle calls that reach a component when its object is returned to the pool.
struct Recycled : nk::Component, IRecycleable {
    int count = 0;
    void OnRecyclele() override { ++count; }
};

class ResManagerTest : public test::ResManagerFixture {
protected:
    void AddCoin() { content.Add("Coin", "template", R"({"name": "Coin"})"); }
    // Lists the manager's children. A taken object stays among them until someone gives it another
    // parent, so this equals the idle set only while none is out.
    std::vector<GameObject*> Idle(ResManager& m) {
        std::vector<GameObject*> out;
        for (nk::Transform* t : m.transform().children()) out.push_back(&t->gameObject());
        return out;
    }
};

TEST_F(ResManagerTest, FirstManagerFromATemplateTakesItsLabelAndSurvivesSceneLoads) {
    // The template names its component by type string, so the types must be registered before it
    // is instantiated.
    RegisterAssetsComponents();
    content.Add(
        "Boot", "template",
        R"({"name": "Boot", "components": [{"type": "ResManager", "fields": {"label": "Type2"}}]})");
    content.Add("Level", "scene", R"({"objects": [{"name": "Map"}]})");
    engine.Use<nk::AssetSystem>().InstantiateAsync("Boot", "", nullptr, nullptr);
    Frames(1);
    ASSERT_NE(ResManager::Instance, nullptr);
    ResManager& first = *ResManager::Instance;
    EXPECT_EQ(first.labelName, "Type2");

    ResManager& second = MakeManager(ResourceLabel::Type1);
    EXPECT_EQ(ResManager::Instance, &first) << "a later manager stays inert";
    EXPECT_EQ(second.labelName, "");
    GameObject* pooled = engine.scene().CreateObject("Coin(Clone)");
    second.ReturnObject(pooled);
    EXPECT_EQ(pooled->transform().parent(), nullptr) << "inert: no pool";

    first.ReturnObject(pooled);
    // A Ref turns false once its object is destroyed, so it can be tested after the scene load
    // where a raw pointer might dangle.
    Ref<GameObject> idle(pooled), firstObject(&first.gameObject());
    bool loaded = false;
    first.LoadScene("Level", [&](const nk::SceneInstance& s) { loaded = s.valid(); });
    Frames(1);
    EXPECT_TRUE(loaded);
    EXPECT_TRUE(firstObject);
    EXPECT_TRUE(idle) << "idle objects live under the manager";
    EXPECT_TRUE(first.HasObject("Coin"));
}

TEST_F(ResManagerTest, LabelRuleChoosesBetweenUnlabelledAndLabelledAssets) {
    content.Add("Panel", "text", "plain");
    content.Add("Panel", "text", "type2", {"Type2"});
    content.Add("Panel", "text", "en", {"EN"});
    ResManager& m = MakeManager();
    struct Case {
        ResourceLabel label;
        std::optional<std::string> loadLabel;
        const char* expected;
    };
    // No load label means the unlabelled asset, whatever the manager's label is. With a load label
    // given, the manager's own label wins: Type2 with "EN" yields "type2". If the manager has
    // none, the load label itself is used, so None with "EN" yields "en", and an empty one falls
    // back to "plain".
    const Case cases[] = {
        {ResourceLabel::Type2, std::nullopt, "plain"},
        {ResourceLabel::Type2, "", "type2"},
        {ResourceLabel::Type2, "EN", "type2"},
        {ResourceLabel::None, std::nullopt, "plain"},
        {ResourceLabel::None, "", "plain"},
        {ResourceLabel::None, "EN", "en"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.label)) + " / " + c.loadLabel.value_or("null"));
        m.Label(c.label);
        std::string got;
        m.LoadTemplateAsync<nk::TextAsset>(
            "Panel", [&](std::shared_ptr<const nk::TextAsset> a) { got = a->text; }, c.loadLabel);
        Frames(1);
        EXPECT_EQ(got, c.expected);
    }
    m.Label(ResourceLabel::Type3);
    EXPECT_EQ(m.labelName, "Type3");
    m.Label(ResourceLabel::None);
    EXPECT_EQ(m.labelName, "");
}

TEST_F(ResManagerTest, PoolNameDropsCloneAndIdleObjectsComeBackLastInFirstOut) {
    ResManager& m = MakeManager();
    nk::Scene& scene = engine.scene();
    GameObject* a = scene.CreateObject("eff_hurt_enemy(Clone)");
    GameObject* b = scene.CreateObject("eff_hurt_enemy(Clone)");
    Recycled* probe = b->AddComponent<Recycled>();
    // Both suffixes must go, since this object is later expected under plain "Coin".
    GameObject* twice = scene.CreateObject("Coin(Clone)(Clone)");
    GameObject* renamed = scene.CreateObject("Coin(Clone)");
    // The pool name follows the current name at the time of return, so this object is filed under
    // Gem although it was created as a Coin.
    renamed->SetName("Gem");
    b->transform().SetPosition({3, 0, 4});
    m.ReturnObject(a);
    m.ReturnObject(b);
    m.ReturnObject(twice);
    m.ReturnObject(renamed);
    // Returning null is accepted and changes nothing.
    m.ReturnObject(nullptr);

    EXPECT_EQ(probe->count, 1);
    EXPECT_FALSE(b->activeSelf());
    EXPECT_EQ(b->transform().parent(), &m.transform());
    EXPECT_FLOAT_EQ(b->transform().position().x, 3.f) << "world placement kept";
    EXPECT_TRUE(m.HasObject("eff_hurt_enemy"));
    // b was returned after a, so it comes out first.
    EXPECT_EQ(m.GetObject("eff_hurt_enemy"), b);
    EXPECT_TRUE(b->activeSelf());
    EXPECT_EQ(b->transform().parent(), &m.transform()) << "taking leaves the parent alone";
    EXPECT_EQ(m.GetObject("eff_hurt_enemy"), a);
    EXPECT_EQ(m.GetObject("eff_hurt_enemy"), nullptr);
    EXPECT_FALSE(m.HasObject("eff_hurt_enemy"));
    EXPECT_EQ(m.GetObject("Coin"), twice);
    EXPECT_EQ(m.GetObject("Coin"), nullptr) << "the renamed object is not a Coin any more";
    EXPECT_EQ(m.GetObject("Gem"), renamed);
    EXPECT_EQ(m.GetObject("Never"), nullptr);

    // This time a is on top. The typed take removes it even though it lacks the component and
    // gives null, and the next take reaches b. The probe's count of 2 comes from b's two returns.
    m.ReturnObject(b);
    m.ReturnObject(a);
    EXPECT_EQ(m.GetObject<Recycled>("eff_hurt_enemy"), nullptr) << "a carries no Recycled";
    EXPECT_EQ(m.GetObject<Recycled>("eff_hurt_enemy"), probe);
    EXPECT_EQ(probe->count, 2);
}

TEST_F(ResManagerTest, InstantiateAnswersAtOnceFromThePoolOtherwiseAfterTheLoad) {
    AddCoin();
    ResManager& m = MakeManager();
    GameObject* p = engine.scene().CreateObject("P");
    GameObject* q = engine.scene().CreateObject("Q");
    q->transform().SetPosition({10, 0, 0});

    GameObject* got = nullptr;
    m.InstantiateTemplateAsync(
        "Coin", [&](GameObject* o) { got = o; }, &p->transform());
    // Nothing is pooled yet, so the callback has to wait for the load.
    EXPECT_EQ(got, nullptr);
    Frames(1);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->name(), "Coin(Clone)");
    EXPECT_EQ(got->transform().parent(), &p->transform());

    GameObject* first = got;
    first->transform().SetPosition({1, 2, 3});
    m.ReturnObject(first);
    got = nullptr;
    m.InstantiateTemplateAsync(
        "Coin", [&](GameObject* o) { got = o; }, &q->transform());
    EXPECT_EQ(got, first) << "called before returning";
    EXPECT_EQ(first->transform().parent(), &q->transform());
    EXPECT_TRUE(first->activeInHierarchy());
    // Reparenting keeps the world position. Had the local position been kept, q's offset of 10
    // would make this 11.
    EXPECT_FLOAT_EQ(first->transform().position().x, 1.f);

    // The labelled path copies the variant that carries the label.
    content.Add("Panel", "template", R"({"name": "Panel", "children": [{"name": "Plain"}]})");
    content.Add("Panel", "template", R"({"name": "Panel", "children": [{"name": "Two"}]})",
                {"Type2"});
    // The catalogue was already in use, so variants added this late need a reload to be found.
    engine.Use<nk::AssetSystem>().ReloadCatalog();
    m.Label(ResourceLabel::Type2);
    got = nullptr;
    m.InstantiateTemplateAsync(
        "Panel", [&](GameObject* o) { got = o; }, nullptr, "");
    Frames(1);
    ASSERT_NE(got, nullptr);
    EXPECT_NE(got->transform().Find("Two"), nullptr);
}

TEST_F(ResManagerTest, PreLoadLeavesInactiveObjectsInThePoolAndClearCacheSparesTakenOnes) {
    AddCoin();
    ResManager& m = MakeManager();
    // A count of 0 adds nothing, so the three idle objects below all come from the second call.
    m.PreLoadTemplateAsync("Coin", 0);
    m.PreLoadTemplateAsync("Coin", 3);
    EXPECT_FALSE(m.HasObject("Coin"));
    Frames(2);
    std::vector<GameObject*> idle = Idle(m);
    ASSERT_EQ(idle.size(), 3u);
    for (GameObject* o : idle) EXPECT_FALSE(o->activeSelf());
    // The copies must sit under the manager; a stray one would appear as a second root.
    EXPECT_EQ(engine.scene().rootTransforms().size(), 1u) << "nothing but the manager";

    GameObject* taken = m.GetObject("Coin");
    ASSERT_NE(taken, nullptr);
    // Taking leaves the object under the manager, so it is detached to keep it out of the list of
    // idle ones below.
    taken->transform().SetParent(nullptr);
    std::vector<Ref<GameObject>> rest;
    for (GameObject* o : Idle(m)) rest.emplace_back(o);
    ASSERT_EQ(rest.size(), 2u);

    // Clearing empties the pool at once, but the idle objects are checked after a frame, when
    // their destruction has taken effect.
    m.ClearCache();
    EXPECT_EQ(m.GetObject("Coin"), nullptr);
    Frames(1);
    for (const Ref<GameObject>& r : rest) EXPECT_FALSE(r);
    Ref<GameObject> kept(taken);
    ASSERT_TRUE(kept);
    EXPECT_TRUE(taken->activeInHierarchy());
    // The object taken before the clear is still usable and can enter the emptied pool as usual.
    m.ReturnObject(taken);
    EXPECT_EQ(m.GetObject("Coin"), taken);
}

}  // namespace
