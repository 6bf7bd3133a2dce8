/*
 * Runs SDKManager and its AppLovin connector against a simulated ad network, from start-up to
 * disposal. A show request passes from the manager to the connector and on to the network's
 * overlay; closing the overlay sends the result back to the caller's callback. Off a phone there
 * is no connector, and the manager answers by itself. Time moves only through RunFor and Frame, so
 * loading, watching and retry timers follow the steps of the test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AdFixture.h"
#include "online/AppLovinSDKConnector.h"

namespace {

using namespace Core;
using namespace Core::test;
using Calls = std::vector<std::string>;

class SDKManagerTest : public AdFixture {
protected:
    SDKManager* MakeManager() {
        return engine.scene().CreateObject("SDKManager")->AddComponent<SDKManager>();
    }
    // Needs a live manager that was created on a phone. Elsewhere the connector is null and the
    // unchecked cast would give an unusable reference.
    AppLovinSDKConnector& Connector() {
        return *static_cast<AppLovinSDKConnector*>(SDKManager::Instance->connector.get());
    }
    // On a phone, started, with a rewarded video and an interstitial loaded.
    void StartOnAPhone() {
        // Must come before the manager is made, since a manager made off a phone has no connector.
        engine.Use<nk::Device>().ActAsPhone(true);
        MakeManager();
        RunFor(1.1f);
        ASSERT_TRUE(Connector().IsRewardVideoLoaded);
        ASSERT_TRUE(Connector().IsInterstitialLoaded);
    }
};

TEST_F(SDKManagerTest, OffAPhoneShowsAnswerBeforeReturningAndBannersDoNothing) {
    SDKManager* manager = MakeManager();
    EXPECT_EQ(manager->connector, nullptr);
    Heard heard;
    manager->ShowRewardedVideo(heard.Callback());
    // The first digit says whether the ad was shown, the second whether it was watched to the end.
    // Here both are 0, and the answer is there as soon as the call returns.
    EXPECT_EQ(heard.calls, Calls{"0 0"});
    manager->ShowInterstitial(heard.Callback());
    EXPECT_EQ(heard.calls, (Calls{"0 0", "0 0"}));
    manager->ShowInterstitial(nullptr);
    manager->ShowBanner();
    manager->CloseBanner();
    manager->InitSDK();
    // Seven seconds give a delayed start or a load timer time to show itself before the network is
    // checked.
    RunFor(7);
    EXPECT_EQ(network.overlay(), nullptr);
    EXPECT_FALSE(network.bannerVisible());
    EXPECT_FALSE(network.initialised());
    EXPECT_EQ(heard.calls.size(), 2u);
}

TEST_F(SDKManagerTest, OnAPhoneTheConnectorWaitsForTheSettingsOfStartUp) {
    engine.Use<nk::Device>().ActAsPhone(true);
    // Without settings the connector exists but cannot start, which is the state before the
    // configuration has loaded.
    DataManager::Setting.reset();
    SDKManager* manager = MakeManager();
    ASSERT_NE(manager->connector, nullptr);
    EXPECT_EQ(manager->connector->GetType(), SDKType::APPLOVIN);
    EXPECT_FALSE(Connector().Inited);
    RunFor(0.5f);
    EXPECT_FALSE(network.initialised());

    // The settings go back before the event, because its handler reads them during the dispatch.
    DataManager::Setting = settings;
    EventManager::Instance().Dispatch(EventType::ConfigLoaded);
    EXPECT_TRUE(Connector().Inited);
    EXPECT_EQ(Connector().RewardVideoId, kRewardVideoId);
    EXPECT_TRUE(log.Contains("SDK Inited"));
    // The key is the SDK's; it stays out of the log.
    for (const nk::LogCapture::Line& line : log.Lines())
        EXPECT_EQ(line.text.find(settings->AdSdkKey), std::string::npos) << line.text;
    RunFor(1.1f);
    EXPECT_TRUE(Connector().IsRewardVideoLoaded);
    // A second ConfigLoaded is nobody's business here.
    EventManager::Instance().Dispatch(EventType::ConfigLoaded);
    // A second initialisation would add a second timer to the list.
    EXPECT_EQ(Schedules::Instance->timerList().size(), 1u);
}

TEST_F(SDKManagerTest, ARewardedVideoClosedEarlyIsShownButNotWatched) {
    StartOnAPhone();
    Heard heard;
    SDKManager::Instance->ShowRewardedVideo(heard.Callback());
    EXPECT_EQ(AdLines().back(), "show rewardVideo");
    // Two seconds is too short to finish the video; the next test lets it run for 5.2.
    RunFor(2);
    Tap("AdOverlay/Card/Close");
    RunFor(0.1f);
    EXPECT_EQ(heard.calls, Calls{"1 0"});
}

TEST_F(SDKManagerTest, ARewardedVideoWatchedToTheEndAnswersOnceAndALaterHideCallsNothing) {
    StartOnAPhone();
    Heard heard;
    SDKManager::Instance->ShowRewardedVideo(heard.Callback());
    RunFor(5.2f);
    // Watching to the end does not answer yet. The callback waits until the overlay is closed.
    EXPECT_TRUE(heard.calls.empty());
    Tap("AdOverlay/Card/Close");
    RunFor(0.1f);
    EXPECT_EQ(heard.calls, Calls{"1 1"});
    // Raises the network's event by hand a second time. The callback was used up by the first
    // hide, so the list must not grow.
    network.rewardedEvents.hidden(kRewardVideoId);
    EXPECT_EQ(heard.calls, Calls{"1 1"});
    // The next sweep asks for a new ad, which starts from a clean result.
    RunFor(5);
    EXPECT_TRUE(Connector().IsRewardVideoLoaded);
    EXPECT_FALSE(Connector().rewardVideoResult->Success);
    EXPECT_FALSE(Connector().rewardVideoResult->IsWatchOut);
}

TEST_F(SDKManagerTest, AnInterstitialWithNoCallbackStillShows) {
    StartOnAPhone();
    // Drops the start-up lines, so the comparison below can demand exactly one.
    log.Clear();
    SDKManager::Instance->ShowInterstitial(nullptr);
    EXPECT_EQ(AdLines(), Calls{"show interstitial"});
    ASSERT_NE(network.overlay(), nullptr);
    RunFor(3.1f);
    Tap("AdOverlay/Card/Close");
    RunFor(0.1f);
    EXPECT_EQ(AdLines().back(), "interstitial ad hide");
    EXPECT_TRUE(Connector().interstitialResult->IsWatchOut);
}

TEST_F(SDKManagerTest, TheBannerShowsAndClosesThroughTheConnector) {
    StartOnAPhone();
    SDKManager::Instance->ShowBanner();
    EXPECT_EQ(AdLines().back(), "show banner");
    EXPECT_TRUE(network.bannerVisible());
    SDKManager::Instance->CloseBanner();
    EXPECT_FALSE(network.bannerVisible());
}

TEST_F(SDKManagerTest, ASecondManagerRemovesItselfAndTheFirstDisposesItsConnectorWhenDestroyed) {
    StartOnAPhone();
    SDKManager* first = SDKManager::Instance;
    nk::GameObject* second = engine.scene().CreateObject("SDKManager2");
    second->AddComponent<SDKManager>();
    // The duplicate need not vanish at once, but it must be gone after one frame.
    engine.Frame(1 / 60.f);
    EXPECT_EQ(SDKManager::Instance, first);
    EXPECT_EQ(engine.scene().Find("SDKManager2"), nullptr);

    engine.scene().Destroy(&first->gameObject());
    engine.Frame(1 / 60.f);
    EXPECT_EQ(SDKManager::Instance, nullptr);
    // No sweep may stay scheduled and no handler may stay on the network, since either would call
    // into a connector that is gone.
    EXPECT_TRUE(Schedules::Instance->timerList().empty());
    EXPECT_FALSE(network.rewardedEvents.hidden);
}

}  // namespace
