/*
 * Exercises the ad network's start, its loads and its random fill through the events it raises.
 * Nothing is answered inside the call that asked: answers come from a later frame, so the tests
 * must run frames before they look at events. Loads wait for a configured delay in real time, and
 * a seed makes the fill repeatable.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/log/Log.h"
#include "platform/sdk/AdTestNetwork.h"

using namespace nk;
using namespace nk::test;

namespace {

using AdNetworkInit = AdNetworkFixture;

TEST_F(AdNetworkInit, AGoodKeyInitialisesOnALaterFrame) {
    int initialised = 0;
    network.onInitialised = [&] { ++initialised; };
    network.Initialise(kAdSdkKey);
    EXPECT_EQ(initialised, 0);
    EXPECT_FALSE(network.initialised());
    engine.Frame(1 / 60.f);
    EXPECT_EQ(initialised, 1);
    EXPECT_TRUE(network.initialised());
    // A second start changes nothing.
    network.Initialise(kAdSdkKey);
    RunFor(0.1f);
    EXPECT_EQ(initialised, 1);
}

TEST_F(AdNetworkInit, AMalformedKeyIsRefusedWithoutShowingItAndNothingLoads) {
    // Besides the empty key these are one character too short, one too long, and two of the right
    // length, 86, that end in a character a key may not contain.
    const std::string keys[] = {"", std::string(85, 'k'), std::string(87, 'k'),
                                std::string(85, 'k') + "!", std::string(85, 'k') + " "};
    for (const std::string& key : keys) {
        SCOPED_TRACE("key of " + std::to_string(key.size()) + " characters");
        LogCapture log;
        network.Initialise(key);
        RunFor(0.1f);
        EXPECT_FALSE(network.initialised());
        // A refusal logs exactly one line, which the checks below rely on when they read the first
        // entry.
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].severity, LogSeverity::Error);
        EXPECT_NE(log.Lines()[0].text.find("refused an SDK key"), std::string::npos);
        // Searching for an empty string succeeds at position 0, so the check for a leaked key
        // would fail for the empty one.
        if (!key.empty()) {
            EXPECT_EQ(log.Lines()[0].text.find(key), std::string::npos);
        }
    }
    events.clear();
    network.LoadRewarded(kRewardedUnit);
    network.ShowRewarded(kRewardedUnit);
    RunFor(0.1f);
    // Without a successful start both calls still answer, in order, with -1, so a caller is not
    // left waiting.
    EXPECT_EQ(events,
              (std::vector<std::string>{"rewarded load failed -1", "rewarded display failed -1"}));
}

// Runs its tests with a load delay of one second and a network that is started before the test
// body.
class AdNetworkLoads : public AdNetworkFixture {
protected:
    AdNetworkLoads() : AdNetworkFixture(Settings(1)) {}
    void SetUp() override { Initialise(); }
};

TEST_F(AdNetworkLoads, AnswerAfterTheDelayOnTheMainThreadAndNeverInsideTheCall) {
    Request([&] { network.LoadRewarded(kRewardedUnit); });
    Request([&] { network.LoadInterstitial(kInterstitialUnit); });
    // The delay is bracketed: nothing at 0.95 s, both answers by 1.05 s, in the order of the
    // requests.
    RunFor(0.95f);
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(network.IsRewardedReady(kRewardedUnit));
    RunFor(0.1f);
    EXPECT_EQ(events, (std::vector<std::string>{"rewarded loaded", "interstitial loaded"}));
    EXPECT_TRUE(network.IsRewardedReady(kRewardedUnit));
    EXPECT_TRUE(network.IsInterstitialReady(kInterstitialUnit));
    EXPECT_FALSE(network.IsRewardedReady(kInterstitialUnit + "0"));
    EXPECT_TRUE(misdelivered.empty());
}

TEST_F(AdNetworkLoads, CountOnRealTimeSoSlowMotionDoesNotHoldThemBack) {
    // Game time stands still at scale 0, so a delay counted on it would never end.
    engine.clock().SetTimeScale(0);
    network.LoadRewarded(kRewardedUnit);
    RunFor(1.05f);
    EXPECT_EQ(events, (std::vector<std::string>{"rewarded loaded"}));
}

TEST_F(AdNetworkLoads, AnAdUnitThatIsNotSixteenHexDigitsIsRefused) {
    // Empty, upper case, 15 digits and 17 digits: the length must match and the letters must be
    // lower case. The code is -2, apart from the -1 of a network that has not started.
    for (const char* unit : {"", "7E42F779D2B85420", "7e42f779d2b8542", "7e42f779d2b85420a"}) {
        network.LoadInterstitial(unit);
        RunFor(1.05f);
        EXPECT_EQ(events.back(), "interstitial load failed -2") << "'" << unit << "'";
        EXPECT_FALSE(network.IsInterstitialReady(unit));
    }
}

// What 24 loads at a fill rate bring: 'L' loaded, 'F' no fill.
std::string FillPattern(float fillRate, uint32_t seed) {
    // A new engine and network per call make the random sequence begin again from the seed; a
    // shared network would carry on where the last call stopped.
    Engine engine;
    AdNetwork& network = engine.Use<AdNetwork>();
    network.Configure(Settings(0, fillRate, seed));
    std::string pattern;
    network.interstitialEvents.loaded = [&](const std::string&) { pattern += 'L'; };
    network.interstitialEvents.loadFailed = [&](const std::string&, int code) {
        // The '?' keeps an unexpected error code from passing as no fill in the comparison with 24
        // times 'F'.
        pattern += code == AdNetwork::kErrorNoFill ? 'F' : '?';
    };
    network.Initialise(kAdSdkKey);
    engine.Frame(1 / 60.f);
    for (int i = 0; i < 24; ++i) network.LoadInterstitial(kInterstitialUnit);
    // With a delay of 0 one frame is enough to answer all 24 loads, and it has to run before the
    // pattern is returned.
    engine.Frame(1 / 60.f);
    return pattern;
}

TEST(AdNetworkFill, FollowsTheRateAndRepeatsWithTheSeed) {
    EXPECT_EQ(FillPattern(1, 3), std::string(24, 'L'));
    EXPECT_EQ(FillPattern(0, 3), std::string(24, 'F'));
    const std::string half = FillPattern(0.5f, 3);
    // Confirms that every load was answered once before the mix is examined.
    ASSERT_EQ(half.size(), 24u);
    EXPECT_NE(half.find('L'), std::string::npos);
    EXPECT_NE(half.find('F'), std::string::npos);
    EXPECT_EQ(FillPattern(0.5f, 3), half);
    // Another seed deals other ads (these two are known to differ).
    EXPECT_NE(FillPattern(0.5f, 4), half);
}

}  // namespace
