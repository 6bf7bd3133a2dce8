/*
 * Drives the test-ad network frame by frame and checks what its full-screen overlay and its banner
 * strip show, which taps they take and which events they report. Both fixtures set a load delay of
 * half a second, so a test has to run past that before an ad is ready. Events come on a frame
 * after the call or tap that caused them, which is why a check on `events` usually follows one
 * more frame. The recorded lines are compared as whole lists, so an extra event fails a test just
 * as a missing one does.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sdk/AdBanner.h"
#include "platform/sdk/AdOverlay.h"
#include "platform/sdk/AdTestNetwork.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

using namespace nk;
using namespace nk::test;

namespace {

using Events = std::vector<std::string>;

class AdOverlayTest : public AdNetworkFixture {
protected:
    AdOverlayTest() : AdNetworkFixture(Settings(0.5f)) {}
    void SetUp() override {
        Initialise();
        network.LoadRewarded(kRewardedUnit);
        network.LoadInterstitial(kInterstitialUnit);
        // 0.6 s outlasts the 0.5 s load delay, so both ads are ready when a test begins. Clearing
        // afterwards drops what the loads reported.
        RunFor(0.6f);
        events.clear();
    }
    std::string CountdownText() {
        GameObject* node = engine.scene().Find("AdOverlay/Card/Countdown");
        return node ? node->GetComponent<Text>()->text : "(none)";
    }
};

TEST_F(AdOverlayTest, ARewardedAdWatchedToTheEndRewardsOnRealTimeAndClosesOnATap) {
    // A paused game, and one stopped by the time scale: the ad's countdown does not care.
    engine.clock().SetPaused(true);
    engine.clock().SetTimeScale(0);
    // The overlay exists as soon as the call returns, while the displayed event waits for the next
    // frame.
    Request([&] { network.ShowRewarded(kRewardedUnit); });
    ASSERT_NE(network.overlay(), nullptr);
    EXPECT_FALSE(network.IsRewardedReady(kRewardedUnit));  // a shown ad is used up
    engine.Frame(1 / 60.f);
    EXPECT_EQ(events, Events{"rewarded displayed"});
    EXPECT_EQ(CountdownText(), "Reward in 5");
    // The seconds left are rounded up: with about 2.52 of 5 gone, some 2.48 remain and the text
    // says 3.
    RunFor(2.5f);
    EXPECT_EQ(CountdownText(), "Reward in 3");
    RunFor(2.6f);
    EXPECT_EQ(events, (Events{"rewarded displayed", "rewarded reward reward 1"}));
    EXPECT_EQ(CountdownText(), "Reward granted");
    ASSERT_TRUE(network.overlay()->closable());

    // The close stays until the player taps it.
    RunFor(3);
    ASSERT_NE(network.overlay(), nullptr);
    TapPath("AdOverlay/Card/Close");
    EXPECT_EQ(events.size(), 2u) << "the hide waits for the frame after the tap";
    engine.Frame(1 / 60.f);
    EXPECT_EQ(events,
              (Events{"rewarded displayed", "rewarded reward reward 1", "rewarded hidden"}));
    EXPECT_EQ(network.overlay(), nullptr);
    EXPECT_EQ(engine.scene().Find("AdOverlay"), nullptr);
    EXPECT_TRUE(misdelivered.empty());
}

TEST_F(AdOverlayTest, ARewardedAdClosedEarlyGrantsNothingEvenOnTheCountdownsLastFrame) {
    // The tap's up, which closes, comes a frame after its down.
    for (float closeAt : {2.f, 2 / 60.f}) {
        SCOPED_TRACE("closed with " + std::to_string(closeAt) + " s left");
        // Showing an ad uses it up, so the second pass needs a new one.
        network.LoadRewarded(kRewardedUnit);
        RunFor(0.6f);
        events.clear();
        network.ShowRewarded(kRewardedUnit);
        while (network.overlay()->remaining() > closeAt) engine.Frame(1 / 60.f);
        ASSERT_TRUE(network.overlay()->closable());
        TapPath("AdOverlay/Card/Close");
        // Longer than the whole countdown, so a reward that was merely late would still be caught.
        RunFor(6);
        EXPECT_EQ(events, (Events{"rewarded displayed", "rewarded hidden"}));
    }
}

TEST_F(AdOverlayTest, AnInterstitialClosesOnlyAfterItsCountdownAndTheCardIsAClick) {
    network.ShowInterstitial(kInterstitialUnit);
    engine.Frame(1 / 60.f);
    EXPECT_EQ(CountdownText(), "Close in 3");
    EXPECT_FALSE(network.overlay()->closable());
    // The close has no point on screen yet, so there is nothing to tap, not just a button that
    // ignores taps.
    EXPECT_EQ(engine.Use<UISystem>().DesignPointOf("AdOverlay/Card/Close"), std::nullopt);
    TapPath("AdOverlay/Card");
    RunFor(3);
    ASSERT_TRUE(network.overlay()->closable());
    TapPath("AdOverlay/Card/Close");
    engine.Frame(1 / 60.f);
    EXPECT_EQ(events,
              (Events{"interstitial displayed", "interstitial clicked", "interstitial hidden"}));
    EXPECT_EQ(network.overlay(), nullptr);
}

TEST_F(AdOverlayTest, WhileUpItCoversTheGameAndTakesItsTaps) {
    // The game's own button, on a canvas of its own at the bottom of the screen.
    Canvas* game = MakeCanvas(engine, "GameCanvas");
    RectTransform* node = MakeNode(engine, *game, "Play", {0, -500}, {300, 120});
    int plays = 0;
    node->gameObject().AddComponent<Button>()->onClick.AddListener([&] { ++plays; });
    TapPath("GameCanvas/Play");
    EXPECT_EQ(plays, 1);

    network.ShowRewarded(kRewardedUnit);
    TapPath("GameCanvas/Play");
    EXPECT_EQ(plays, 1);
    // Names what took the tap: low in the middle of the screen the topmost hit is the overlay's
    // shade, not the game's button.
    EXPECT_EQ(engine.Use<UISystem>().Raycast({375, 165})->name(), "Shade");

    TapPath("AdOverlay/Card/Close");
    // No frame is run by hand after the close, yet this tap must already reach the game.
    TapPath("GameCanvas/Play");
    EXPECT_EQ(plays, 2);
}

TEST_F(AdOverlayTest, ShowingWhatIsNotReadyOrOverAnotherAdFailsOnALaterFrame) {
    network.ShowRewarded(kRewardedUnit);
    Request([&] { network.ShowInterstitial(kInterstitialUnit); });
    engine.Frame(1 / 60.f);
    EXPECT_EQ(events, (Events{"rewarded displayed", "interstitial display failed -4"}));
    // The interstitial was not used by the failed show.
    EXPECT_TRUE(network.IsInterstitialReady(kInterstitialUnit));
    TapPath("AdOverlay/Card/Close");
    engine.Frame(1 / 60.f);
    events.clear();
    // The show at the top of the test used up the rewarded ad and nothing has loaded since, hence
    // -3 for not ready, where -4 meant another ad was up.
    Request([&] { network.ShowRewarded(kRewardedUnit); });
    engine.Frame(1 / 60.f);
    EXPECT_EQ(events, Events{"rewarded display failed -3"});
    EXPECT_EQ(network.overlay(), nullptr);
}

class AdBannerTest : public AdNetworkFixture {
protected:
    AdBannerTest() : AdNetworkFixture(Settings(0.5f)) {}
    void SetUp() override { Initialise(); }
};

TEST_F(AdBannerTest, ShowsAlongTheBottomOnceLoadedTakesTapsAndHides) {
    network.CreateBanner(kBannerUnit);
    network.ShowBanner(kBannerUnit);
    engine.Frame(1 / 60.f);
    // One frame is far short of the load delay. The request to show is remembered and takes effect
    // once the banner has loaded.
    EXPECT_FALSE(network.bannerVisible());
    RunFor(0.55f);
    EXPECT_EQ(events, Events{"banner loaded"});
    ASSERT_TRUE(network.bannerVisible());

    UISystem& ui = engine.Use<UISystem>();
    ui.Layout();
    const UIRect& strip =
        engine.scene().Find("AdBanner/Strip")->GetComponent<RectTransform>()->worldRect();
    EXPECT_FLOAT_EQ(strip.min.x, 0);
    EXPECT_FLOAT_EQ(strip.min.y, 0);
    EXPECT_FLOAT_EQ(strip.width(), 750);
    EXPECT_FLOAT_EQ(strip.height(), AdBanner::kHeight);
    // Above the strip the screen is the game's.
    EXPECT_EQ(ui.Raycast({375, 665}), nullptr);

    TapPath("AdBanner/Strip");
    engine.Frame(1 / 60.f);
    EXPECT_EQ(events, (Events{"banner loaded", "banner clicked"}));

    network.HideBanner(kBannerUnit);
    EXPECT_FALSE(network.bannerVisible());
    EXPECT_EQ(ui.DesignPointOf("AdBanner/Strip"), std::nullopt);
    EXPECT_EQ(ui.Raycast({375, 60}), nullptr);
    // Hiding keeps the loaded banner, so it is back at once, without a new load or a frame.
    network.ShowBanner(kBannerUnit);
    EXPECT_TRUE(network.bannerVisible());
}

TEST_F(AdBannerTest, ANoFillBannerFailsAndStaysHidden) {
    // Replaces the fixture's settings: no delay and a fill rate of 0, so the load fails with 204
    // within the 0.1 s run below.
    network.Configure(Settings(0, 0));
    network.CreateBanner(kBannerUnit);
    network.ShowBanner(kBannerUnit);
    RunFor(0.1f);
    EXPECT_EQ(events, Events{"banner load failed 204"});
    EXPECT_FALSE(network.bannerVisible());
}

}  // namespace
