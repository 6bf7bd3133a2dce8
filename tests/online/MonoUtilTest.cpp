/*
 * Exercises two MonoUtil helpers against a live engine: a layer change that walks down a transform
 * tree, and event listeners added and withdrawn for another object. Each test builds its own
 * engine and scene. The listener test also resets the shared EventManager at both ends, so its
 * registrations do not reach other tests.
 */
#include <gtest/gtest.h>

#include "core/EventManager.h"
#include "online/MonoUtil.h"
#include "platform/engine/Engine.h"

using namespace Core;

namespace {

TEST(MonoUtil, ChangeLayerSkipsInactiveObjectsAndWhatIsBelowThem) {
    nk::Engine engine;
    nk::Scene& scene = engine.scene();
    nk::GameObject* root = scene.CreateObject("Panel");
    nk::GameObject* shown = scene.CreateObject("Shown", &root->transform());
    nk::GameObject* shownChild = scene.CreateObject("Icon", &shown->transform());
    nk::GameObject* hidden = scene.CreateObject("Hidden", &root->transform());
    nk::GameObject* hiddenChild = scene.CreateObject("Badge", &hidden->transform());
    // Hidden is the one object switched off. Badge below it must keep layer 0 too, which shows
    // that the walk stops at an inactive object.
    hidden->SetActive(false);

    MonoUtil::ChangeLayer(*root, 5);
    EXPECT_EQ(root->layer(), 5);
    EXPECT_EQ(shown->layer(), 5);
    EXPECT_EQ(shownChild->layer(), 5);
    EXPECT_EQ(hidden->layer(), 0);
    EXPECT_EQ(hiddenChild->layer(), 0);
}

TEST(MonoUtil, ListenersAddedOnACallersBehalfAreRemovedTheSameWay) {
    nk::Engine engine;
    EventManager::ResetForTests();
    auto* hud = engine.scene().CreateObject("Hud")->AddComponent<nk::Component>();
    int heard = 0;
    Listener listener = Listener::Of(hud, "hp", [&heard](const std::any&) { ++heard; });
    MonoUtil::AddListener(hud, EventType::SetPlayerHp, listener);
    EventManager::Instance().Dispatch(EventType::SetPlayerHp, 0.5f);
    // This Listener holds a different lambda but the same owner and "hp" name, so removal has to
    // match on those.
    MonoUtil::RemoveListener(hud, EventType::SetPlayerHp,
                             Listener::Of(hud, "hp", [](const std::any&) {}));
    EventManager::Instance().Dispatch(EventType::SetPlayerHp, 0.5f);
    EXPECT_EQ(heard, 1);
    EventManager::ResetForTests();
}

}  // namespace
