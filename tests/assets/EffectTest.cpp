/*
 * Follows effects from template to screen and back to the pool: the timed hide of Effect, the
 * placement entries of EffectManager, the PlayEffect component and the shared root for global
 * effects. Templates come from small JSON fixtures, except in the last test, which plays shipped
 * content. A first request needs a frame or more to load, while a pooled object is placed within
 * the call, so tests run frames or return objects first depending on the path they want. Simulated
 * time moves in steps of 1/60 s, and the time checks allow for one such step.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "assets/AssetsComponents.h"
#include "assets/Effect.h"
#include "assets/EffectManager.h"
#include "assets/PlayEffect.h"
#include "assets/ResManagerFixture.h"
#include "core/LogUtil.h"
#include "platform/log/Log.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderComponents.h"
#include "support/AllocationCounter.h"

using namespace Core;
using nk::GameObject;

namespace {

class EffectTest : public test::ResManagerFixture {
protected:
    EffectTest() {
        RegisterAssetsComponents();
        nk::RegisterRenderComponents();
        // The manager keeps static state, which has to be cleared before a new one is created and
        // again when the test ends.
        EffectManager::ResetForTests();
        content.Add("fx_timed", "template", R"({"name": "fx_timed",
            "components": [{"type": "Effect", "fields": {"showTime": 1.5}}]})");
        // The particles are stored with looping off, so finding it on later proves that stopLoop
        // switched it. With autoRecycle off the effect hides without going back to the pool.
        content.Add("fx_loop", "template", R"({"name": "fx_loop",
            "components": [{"type": "Effect", "fields": {"stopLoop": true, "autoRecycle": false}}],
            "children": [{"name": "Sparks", "components": [
                {"type": "ParticleSystem", "fields": {"looping": false}}]}]})");
        content.Add("fx_plain", "template", R"({"name": "fx_plain",
            "components": [{"type": "Effect"}]})");
        res = &MakeManager();
        manager = engine.scene().CreateObject("EffectManager")->AddComponent<EffectManager>();
    }
    ~EffectTest() override { EffectManager::ResetForTests(); }

    // Gets an active object by key, from the pool at once or after up to three frames of loading.
    // It returns null if nothing has arrived by then, so callers assert on the result. The
    // callback writes to a local, which is why the wait happens in here.
    GameObject* Take(const std::string& key) {
        GameObject* got = nullptr;
        res->InstantiateTemplateAsync(key, [&](GameObject* o) { got = o; });
        for (int i = 0; i < 3 && !got; ++i) Frames(1);
        return got;
    }
    // Steps whole frames, so the clock can end up to one frame past the requested time.
    void RunUntil(float time) {
        while (engine.clock().time() < time) Frames(1);
    }
    float Now() { return engine.clock().time(); }

    ResManager* res = nullptr;
    EffectManager* manager = nullptr;
};

TEST_F(EffectTest, ATimedEffectIsBackInThePoolShowTimeAfterEachActivation) {
    GameObject* fx = Take("fx_timed");
    ASSERT_NE(fx, nullptr);
    float shown = Now();
    // Even with a frame of overshoot this stops near 1.467 s, still short of the 1.5 s showTime.
    // The later bound adds one frame so that the hide has had its turn.
    RunUntil(shown + 1.45f);
    EXPECT_TRUE(fx->activeSelf());
    RunUntil(shown + 1.5f + 1.f / 60);
    EXPECT_FALSE(fx->activeSelf());
    EXPECT_TRUE(res->HasObject("fx_timed"));

    ASSERT_EQ(res->GetObject("fx_timed"), fx);
    shown = Now();
    RunUntil(shown + 1.45f);
    EXPECT_TRUE(fx->activeSelf()) << "the hide counts from the latest activation";
    RunUntil(shown + 1.5f + 1.f / 60);
    EXPECT_FALSE(fx->activeSelf());

    // Handed back early by its user, the effect keeps no hide for its next use.
    ASSERT_EQ(res->GetObject("fx_timed"), fx);
    // Returned after 0.5 s, the effect would still have 1.0 s left on its first hide. The wait of
    // 1.2 s after taking it again goes past that moment but stays short of the new 1.5 s, so a
    // leftover hide would show up here.
    RunUntil(Now() + 0.5f);
    res->ReturnObject(fx);
    ASSERT_EQ(res->GetObject("fx_timed"), fx);
    shown = Now();
    RunUntil(shown + 1.2f);
    EXPECT_TRUE(fx->activeSelf());
    RunUntil(shown + 1.5f + 1.f / 60);
    EXPECT_FALSE(fx->activeSelf());
    EXPECT_EQ(res->GetObject("fx_timed"), fx);
    // Both the early return and the timed hide put this object in the pool. Had either added it a
    // second time, this call would hand out the same object again instead of null.
    EXPECT_EQ(res->GetObject("fx_timed"), nullptr) << "pooled once, not twice";
}

TEST_F(EffectTest, HideDelayActsOnActiveEffectsOnlyAndTheLastDelayWins) {
    GameObject* fx = Take("fx_loop");
    ASSERT_NE(fx, nullptr);
    auto* sparks = fx->transform().Find("Sparks")->gameObject().GetComponent<nk::ParticleSystem>();
    auto* effect = fx->GetComponent<Effect>();
    EXPECT_TRUE(sparks->looping) << "stopLoop loops the particles while shown";

    const float asked = Now();
    effect->HideDelay(1.0f);
    effect->HideDelay(0.3f);
    EXPECT_FALSE(sparks->looping) << "a delayed hide lets the particles run out";
    RunUntil(asked + 0.3f + 1.f / 60);
    EXPECT_FALSE(fx->activeSelf());
    EXPECT_FALSE(res->HasObject("fx_loop")) << "without autoRecycle the effect is only hidden";

    // The effect is inactive now, so the request must leave no timer behind that could fire after
    // the next activation.
    effect->HideDelay(0.1f);
    EXPECT_FALSE(effect->IsInvoking());
    fx->SetActive(true);
    // 1.1 s lies beyond the replaced 1.0 s delay, which would have hidden the effect again by now.
    RunUntil(asked + 1.1f);
    EXPECT_TRUE(fx->activeSelf()) << "the first, longer delay was replaced";
}

TEST_F(EffectTest, AnEntryPlacesItsEffectAndGoesBackToThePool) {
    GameObject* holder = engine.scene().CreateObject("Holder");
    holder->transform().SetPosition({10, 0, 0});
    GameObject* placed = nullptr;
    manager->CreateEffect("fx_plain", {1, 2, 3})
        ->SetParent(&holder->transform())
        .SetScale(2)
        .SetDirection({0, 0, 5})
        .OnLoadComplete([&](GameObject* o) { placed = o; })
        .Play();
    EXPECT_EQ(placed, nullptr) << "a template that is not pooled arrives on a later frame";
    // One of ten entries is held while the load is pending; it is back once the effect has been
    // placed.
    EXPECT_EQ(manager->idleEntries(), 9u);
    Frames(2);
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->transform().parent(), &holder->transform());
    EXPECT_EQ(placed->transform().localPosition(), nk::Vec3(1, 2, 3));
    EXPECT_EQ(placed->transform().localScale(), nk::Vec3(2, 2, 2));
    // The direction sets the local right axis and its length does not matter: {0, 0, 5} gives {0,
    // 0, 1}.
    EXPECT_NEAR(nk::Vec3::Distance(placed->transform().right(), {0, 0, 1}), 0, 1e-5f);
    EXPECT_EQ(manager->idleEntries(), 10u);

    // From the pool the effect is placed at once; scale 1 leaves its scale alone.
    res->ReturnObject(placed);
    // The scale is changed while the object is idle, so an entry that wrote its default scale
    // would be noticed.
    placed->transform().SetLocalScale({3, 3, 3});
    GameObject* again = nullptr;
    manager->CreateEffect("fx_plain", {})
        .get()
        ->OnLoadComplete([&](GameObject* o) { again = o; })
        .Play();
    ASSERT_EQ(again, placed);
    // An idle object sits under the ResManager, so an entry without a parent has to detach it.
    EXPECT_EQ(again->transform().parent(), nullptr);
    EXPECT_EQ(again->transform().localScale(), nk::Vec3(3, 3, 3));

    // A parent gone before the effect arrives: the effect goes straight to the pool.
    GameObject* doomed = engine.scene().CreateObject("Doomed");
    bool called = false;
    manager->CreateEffect("fx_timed", {})
        ->SetParent(&doomed->transform())
        .OnLoadComplete([&](GameObject*) { called = true; })
        .Play();
    // The parent goes after Play but before the frames that finish the load, so the entry must
    // notice on arrival that it is gone. The callback is skipped as well.
    engine.scene().Destroy(doomed);
    Frames(2);
    EXPECT_FALSE(called);
    EXPECT_TRUE(res->HasObject("fx_timed"));

    manager->CreateEffect("", {})->OnLoadComplete([&](GameObject*) { called = true; }).Play();
    Frames(2);
    EXPECT_FALSE(called);
}

TEST_F(EffectTest, PlayingAPooledEffectAllocatesNothing) {
    GameObject* fx = Take("fx_plain");
    ASSERT_NE(fx, nullptr);
    GameObject* placed = nullptr;
    // Returning the object first keeps both runs on the pooled path, where the effect is placed
    // within the call and no load is involved.
    auto play = [&] {
        res->ReturnObject(fx);
        manager->CreateEffect("fx_plain", {0, 1, 0})
            ->SetDirection({1, 0, 1})
            .OnLoadComplete([&placed](GameObject* o) { placed = o; })
            .Play();
    };
    // This run warms up whatever is allocated once; the second, measured run must then add nothing
    // to the count.
    play();
    long before = AllocationCount();
    play();
    EXPECT_EQ(AllocationCount() - before, 0);
    EXPECT_EQ(placed, fx);
}

TEST_F(EffectTest, PlayEffectHoldsOneEffectAtATime) {
    GameObject* holder = engine.scene().CreateObject("Holder");
    auto* player = holder->AddComponent<PlayEffect>();
    player->effectName = "fx_plain";
    player->followParent = true;

    player->Play();
    // A Play during a pending load is ignored. If it had started a second load, the holder would
    // have two children below.
    player->Play();
    EXPECT_TRUE(player->loading());
    Frames(2);
    GameObject* fx = player->effectObj();
    ASSERT_NE(fx, nullptr);
    EXPECT_FALSE(player->loading());
    EXPECT_EQ(fx->transform().parent(), &holder->transform());
    EXPECT_EQ(holder->transform().childCount(), 1) << "the second Play asked for nothing";

    player->Stop();
    EXPECT_EQ(player->effectObj(), nullptr);
    EXPECT_TRUE(res->HasObject("fx_plain"));
    player->Play();
    EXPECT_EQ(player->effectObj(), fx) << "played again, from the pool";

    player->StopDelay(0.5f);
    // No frame has run since StopDelay, so this is the same clock value the delay counts from.
    const float asked = Now();
    RunUntil(asked + 0.5f + 1.f / 60);
    EXPECT_TRUE(res->HasObject("fx_plain"));
    player->Play();
    EXPECT_EQ(player->effectObj(), fx);
}

TEST_F(EffectTest, GlobalEffectsGoUnderOneRootOnTopOfTheCanvas) {
    LogUtil::Init(LogEnableType::Debug);
    {
        nk::LogCapture log;
        // Without a canvas the call logs a message and places nothing, which is why the root below
        // holds two effects and not three.
        manager->CreateEffect("fx_plain", {})->PlayGlobalEffect();
        EXPECT_TRUE(log.Contains("no UI canvas"));
    }
    GameObject* canvas = engine.scene().CreateObject("UICanvas");
    manager->uiCanvas = canvas;
    GameObject* placed = nullptr;
    manager->CreateEffect("fx_plain", {})
        ->OnLoadComplete([&](GameObject* o) { placed = o; })
        .PlayGlobalEffect();
    // A panel created between the two calls becomes a later sibling than anything already under
    // the canvas. The root must still end up last, so its index is compared with childCount - 1.
    engine.scene().CreateObject("LaterPanel", &canvas->transform());
    manager->CreateEffect("fx_plain", {})->PlayGlobalEffect();
    Frames(2);
    ASSERT_NE(placed, nullptr);
    nk::Transform* root = placed->transform().parent();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->gameObject().name(), "GlobalEffectRoort");
    EXPECT_EQ(root->parent(), &canvas->transform());
    EXPECT_EQ(root->GetSiblingIndex(), canvas->transform().childCount() - 1);
    EXPECT_EQ(root->childCount(), 2);
    LogUtil::ResetForTests();
}

TEST_F(EffectTest, ShippedEffectTemplatesPlayAndPoolThroughTheManager) {
    // Replaces the fixture's content folder with the shipped one; the base fixture's destructor
    // sets the folder again afterwards.
    nk::AssetSystem::SetContentDir(NK_CONTENT_DIR);
    nk::LogCapture log;
    for (const char* key : {"eff_hurt_enemy", "eff_player_hit", "eff_gun_fire"}) {
        GameObject* placed = nullptr;
        manager->CreateEffect(key, {0, 1, 0})
            ->OnLoadComplete([&](GameObject* o) { placed = o; })
            .Play();
        Frames(2);
        ASSERT_NE(placed, nullptr) << key;
        std::vector<nk::ParticleSystem*> particles;
        placed->GetComponentsInChildren(particles);
        EXPECT_FALSE(particles.empty()) << key;
        manager->ReturnEffect(placed);
        EXPECT_TRUE(res->HasObject(key)) << key;
    }
    EXPECT_EQ(log.Count("rror"), 0);
}

}  // namespace
