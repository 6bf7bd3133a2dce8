/*
 * Drives an ad connector against the test-ad network and checks three outputs: the connector's
 * public flags and result objects, the callbacks it runs, and the log lines it writes. Time moves
 * only through engine frames, so SDK start-up and load answers arrive when a test runs enough of
 * them. Most tests bring the SDK up first and clear the log, so that later comparisons see only
 * lines caused by the step under test. Others skip or delay that start to check what the connector
 * does before the SDK reports ready.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "AdFixture.h"
#include "online/AppFlyersManager.h"
#include "online/AppLovinSDKConnector.h"

namespace {

using namespace Core;
using namespace Core::test;
using Lines = std::vector<std::string>;

// Inherits the engine, network, log capture and settings. The connector is a member here, so it is
// built after them and destroyed before them, while the engine and the network it talks to still
// exist.
class AdConnectorTest : public AdFixture {
protected:
    AppLovinSDKConnector connector;

    // Started, with the SDK up and the connector's handlers in place.
    void StartConnector() {
        // InitSDK alone does not bring the SDK up: the ready line is written during the next
        // frame, which is why one frame runs before the check.
        connector.InitSDK();
        engine.Frame(1 / 60.f);
        ASSERT_EQ(AdLines(), Lines{"SDK Inited"});
        // Drops the ready line, so a test can compare AdLines() with just its own lines.
        log.Clear();
    }
};

// Runs as a table: for each row the connector's state is forced, one SDK handler is called
// directly, and then the whole state is compared. Fields the event should leave alone are compared
// too, so an event that touches the other ad kind fails the row.
TEST_F(AdConnectorTest, EachSdkEventSetsItsFlagsAndResultAndLogsOneLine) {
    StartConnector();
    struct State {
        bool interstitialLoaded, rewardLoaded, bannerLoaded;
        RewardResult interstitial, reward;
    };
    // One row. The values in before are chosen to differ from the expected change: "interstitial
    // loaded" starts with that flag false and ends with it true, while the other flags stay true
    // throughout.
    struct Case {
        const char* event;
        State before;
        std::function<void(nk::AdNetwork&)> raise;
        State after;
        int interstitialCalls, rewardCalls;  // callbacks called; a called one is cleared
        const char* line;
    };
    // Pairs are {Success, IsWatchOut}. The two ad kinds treat failure differently: from yes, a
    // failed interstitial ends as no, both fields cleared, while a failed rewarded ad ends as
    // seen, with Success cleared and IsWatchOut left true.
    const RewardResult no{false, false}, yes{true, true}, shown{true, false}, seen{false, true};
    const std::string i = kInterstitialId, r = kRewardVideoId, b = kBannerId;
    // A rewarded ad earns its result in two steps: displayed turns no into shown, and
    // rewardReceived turns shown into yes. Hiding it keeps the result as it stands, so closing
    // early reports shown. An interstitial has no reward step, and its hidden event sets yes by
    // itself.
    const std::vector<Case> cases = {
        {"interstitial loaded",
         {false, true, true, yes, yes},
         [&](nk::AdNetwork& n) { n.interstitialEvents.loaded(i); },
         {true, true, true, yes, yes},
         0,
         0,
         "interstitial ad Loaded"},
        {"interstitial load failed",
         {true, true, true, yes, yes},
         [&](nk::AdNetwork& n) { n.interstitialEvents.loadFailed(i, 7); },
         {false, true, true, no, yes},
         0,
         0,
         "interstitial ad load fail error=7"},
        {"interstitial display failed",
         {true, true, true, yes, yes},
         [&](nk::AdNetwork& n) { n.interstitialEvents.displayFailed(i, -3); },
         {false, true, true, no, yes},
         0,
         0,
         "interstitial ad display fail error=-3"},
        {"interstitial hidden",
         {true, true, true, no, no},
         [&](nk::AdNetwork& n) { n.interstitialEvents.hidden(i); },
         {false, true, true, yes, no},
         1,
         0,
         "interstitial ad hide"},
        {"rewarded loaded",
         {true, false, true, yes, yes},
         [&](nk::AdNetwork& n) { n.rewardedEvents.loaded(r); },
         {true, true, true, yes, yes},
         0,
         0,
         "rewardVideo loaded"},
        {"rewarded load failed",
         {true, true, true, yes, yes},
         [&](nk::AdNetwork& n) { n.rewardedEvents.loadFailed(r, 204); },
         {true, false, true, yes, seen},
         0,
         0,
         "rewardVideo ad load fail error=204"},
        {"rewarded display failed",
         {true, true, true, yes, yes},
         [&](nk::AdNetwork& n) { n.rewardedEvents.displayFailed(r, -4); },
         {true, false, true, yes, seen},
         0,
         0,
         "rewardVideo ad display fail error=-4"},
        {"rewarded displayed",
         {true, true, true, no, no},
         [&](nk::AdNetwork& n) { n.rewardedEvents.displayed(r); },
         {true, true, true, no, shown},
         0,
         0,
         "rewardVideo ad display"},
        {"rewarded clicked",
         {true, true, true, no, shown},
         [&](nk::AdNetwork& n) { n.rewardedEvents.clicked(r); },
         {true, true, true, no, shown},
         0,
         0,
         "rewardVideo ad clicked"},
        {"rewarded reward received",
         {true, true, true, no, shown},
         [&](nk::AdNetwork& n) { n.rewardedEvents.rewardReceived(r, "reward", 1); },
         {true, true, true, no, yes},
         0,
         0,
         "rewardVideo ad receive reward"},
        {"rewarded hidden",
         {true, true, true, no, shown},
         [&](nk::AdNetwork& n) { n.rewardedEvents.hidden(r); },
         {true, false, true, no, shown},
         0,
         1,
         "rewardVideo ad hiden"},
        {"banner loaded",
         {true, true, false, no, no},
         [&](nk::AdNetwork& n) { n.bannerEvents.loaded(b); },
         {true, true, true, no, no},
         0,
         0,
         "banner ad loaded"},
        {"banner load failed",
         {true, true, false, no, no},
         [&](nk::AdNetwork& n) { n.bannerEvents.loadFailed(b, 204); },
         {true, true, false, no, no},
         0,
         0,
         "banner ad load fail error=204"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        // State is written straight into the connector's fields, so a row does not depend on what
        // the row before it left behind.
        connector.IsInterstitialLoaded = c.before.interstitialLoaded;
        connector.IsRewardVideoLoaded = c.before.rewardLoaded;
        connector.IsBannerLoaded = c.before.bannerLoaded;
        *connector.interstitialResult = c.before.interstitial;
        *connector.rewardVideoResult = c.before.reward;
        int interstitialCalls = 0, rewardCalls = 0;
        // Both callbacks are set again for each row, because a hidden event clears the one it
        // calls. The pointer comparison requires the callback to receive the connector's own
        // result object, not an equal copy.
        connector.interstitialCallBack = [&](const std::shared_ptr<const RewardResult>& got) {
            EXPECT_EQ(got, connector.interstitialResult);
            ++interstitialCalls;
        };
        connector.rewardVideoCallBack = [&](const std::shared_ptr<const RewardResult>& got) {
            EXPECT_EQ(got, connector.rewardVideoResult);
            ++rewardCalls;
        };
        log.Clear();

        // The handler runs inside this call, with no frame between, so a load requested by the
        // sweep cannot answer in the middle of a row.
        c.raise(network);

        EXPECT_EQ(connector.IsInterstitialLoaded, c.after.interstitialLoaded);
        EXPECT_EQ(connector.IsRewardVideoLoaded, c.after.rewardLoaded);
        EXPECT_EQ(connector.IsBannerLoaded, c.after.bannerLoaded);
        EXPECT_EQ(connector.interstitialResult->Success, c.after.interstitial.Success);
        EXPECT_EQ(connector.interstitialResult->IsWatchOut, c.after.interstitial.IsWatchOut);
        EXPECT_EQ(connector.rewardVideoResult->Success, c.after.reward.Success);
        EXPECT_EQ(connector.rewardVideoResult->IsWatchOut, c.after.reward.IsWatchOut);
        EXPECT_EQ(interstitialCalls, c.interstitialCalls);
        EXPECT_EQ(rewardCalls, c.rewardCalls);
        // A callback must be empty exactly when it was called. One left in place could run a
        // second time for a later ad.
        EXPECT_EQ(static_cast<bool>(connector.interstitialCallBack), c.interstitialCalls == 0);
        EXPECT_EQ(static_cast<bool>(connector.rewardVideoCallBack), c.rewardCalls == 0);
        EXPECT_EQ(AdLines(), Lines{c.line});
    }
}

// A banner click is the attribution event "af_ad_banner_click"; with no manager it is nobody's.
TEST_F(AdConnectorTest, ABannerClickGoesToAttribution) {
    StartConnector();
    ASSERT_TRUE(network.bannerEvents.clicked);
    // The first click happens with no manager and must leave no trace. The count of 1 below covers
    // both clicks, so a drop message from this one would make it 2.
    network.bannerEvents.clicked(kBannerId);
    AppFlyersManager::ResetForTests();
    engine.scene().CreateObject("AppFlyersManager")->AddComponent<AppFlyersManager>();
    network.bannerEvents.clicked(kBannerId);
    // A desktop never starts attribution, so the client says it dropped exactly that event.
    EXPECT_EQ(log.Count("event af_ad_banner_click is dropped"), 1);
    // Clicks write nothing under the connector's own prefix, unlike the banner load events.
    EXPECT_TRUE(AdLines().empty());
    AppFlyersManager::ResetForTests();
}

TEST_F(AdConnectorTest, NoEventReachesItBeforeTheSdkSaysItIsUp) {
    // Starts from the fixture's settings, so the one-second load delay is kept and only the
    // start-up delay changes.
    nk::AdNetworkSettings slow = network.settings();
    slow.initialiseDelay = 0.5f;
    network.Configure(slow);
    connector.InitSDK();
    EXPECT_TRUE(connector.Inited);  // at once, ahead of the SDK
    // Handlers are attached when the SDK reports ready, not in InitSDK, so the slot is still empty
    // here.
    EXPECT_FALSE(network.rewardedEvents.loaded);
    // Stops just short of the 0.5 s start-up delay. The further 0.1 s brings the total to about
    // 0.55 s, past it.
    RunFor(0.45f);
    EXPECT_TRUE(AdLines().empty());
    RunFor(0.1f);
    EXPECT_EQ(AdLines(), Lines{"SDK Inited"});
    EXPECT_TRUE(network.interstitialEvents.hidden);
    EXPECT_TRUE(network.rewardedEvents.hidden);
    EXPECT_TRUE(network.bannerEvents.loaded);
}

// Comparing the timer pointer shows that the first sweep is kept rather than replaced, and the
// list size shows that no extra timer was scheduled beside it.
TEST_F(AdConnectorTest, ASecondInitStartsNoSecondSweep) {
    connector.InitSDK();
    const std::shared_ptr<Timer> sweep = connector.loadTimer;
    ASSERT_NE(sweep, nullptr);
    connector.InitSDK();
    EXPECT_EQ(connector.loadTimer, sweep);
    EXPECT_EQ(Schedules::Instance->timerList().size(), 1u);
    // Both InitSDK calls have returned, but no frame has run, so the ready line is still to come.
    // One line after the frame means the second call did not register for it again.
    EXPECT_EQ(log.Count("[APPLOVIN] SDK Inited"), 0);
    engine.Frame(1 / 60.f);
    EXPECT_EQ(log.Count("[APPLOVIN] SDK Inited"), 1);
}

TEST_F(AdConnectorTest, RequestsBeforeInitAreDroppedWithTheirStep) {
    Heard heard;
    connector.ShowInterstitial(heard.Callback());
    connector.ShowRewardedVideo(heard.Callback());
    connector.ShowBanner();
    // The number in each line tells which request was refused. The extra parentheses are needed
    // because the macro would otherwise split its arguments at the commas inside the braces.
    EXPECT_EQ(AdLines(), (Lines{"SDK not Inited 1", "SDK not Inited 2", "SDK not Inited 3"}));
    RunFor(0.1f);
    EXPECT_TRUE(heard.calls.empty());
    EXPECT_EQ(network.overlay(), nullptr);
}

// Loads take one second to answer and this test runs only about 0.1 s, so neither ad can be ready
// when it is asked for.
TEST_F(AdConnectorTest, AShowOfAnAdNotLoadedIsOnlyLogged) {
    StartConnector();
    Heard heard;
    connector.ShowInterstitial(heard.Callback());
    connector.ShowRewardedVideo(heard.Callback());
    RunFor(0.1f);
    EXPECT_EQ(AdLines(), (Lines{"interstitial not ready", "rewardVideo not ready"}));
    EXPECT_TRUE(heard.calls.empty());
    // A refused show must not store its callback, or the caller could be told about an ad that it
    // never saw.
    EXPECT_FALSE(connector.interstitialCallBack);
    EXPECT_FALSE(connector.rewardVideoCallBack);
}

// Requests go out at about 0, 5 and 10 s, and each is answered one second later. The checks
// therefore fall at 1.1 s (one failure), 5.9 s (still one), 6.3 s (two) and 11.3 s (three).
TEST_F(AdConnectorTest, WithNoFillTheLoadFailureIsLoggedAndAskedAgainEveryFiveSeconds) {
    nk::AdNetworkSettings empty = network.settings();
    // A fill rate of zero makes the loads fail, which keeps the ads unloaded, so the sweep goes on
    // asking.
    empty.fillRate = 0;
    network.Configure(empty);
    StartConnector();
    const std::string line =
        "[APPLOVIN] interstitial ad load fail error=" + std::to_string(nk::AdNetwork::kErrorNoFill);
    RunFor(1.1f);
    EXPECT_EQ(log.Count(line), 1);
    EXPECT_EQ(log.Count("[APPLOVIN] rewardVideo ad load fail error=204"), 1);
    EXPECT_EQ(log.Count("[APPLOVIN] banner ad load fail error=204"), 1);
    RunFor(4.8f);
    EXPECT_EQ(log.Count(line), 1);
    RunFor(0.4f);
    EXPECT_EQ(log.Count(line), 2);
    RunFor(5);
    EXPECT_EQ(log.Count(line), 3);
}

TEST_F(AdConnectorTest, DisposeStopsTheSweepAndLetsGoOfTheSdk) {
    StartConnector();
    connector.Dispose();
    EXPECT_EQ(connector.loadTimer, nullptr);
    EXPECT_TRUE(Schedules::Instance->timerList().empty());
    EXPECT_FALSE(network.rewardedEvents.hidden);
    // Two seconds is longer than the load delay, so a load still under way at Dispose would have
    // had time to answer and log.
    RunFor(2);
    EXPECT_TRUE(AdLines().empty());
}

}  // namespace
