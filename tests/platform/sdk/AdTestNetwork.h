#pragma once
// A running engine with the test-ad network initialised, whose events are written down as
// "<kind> <event> [args]" lines, and taps on UI objects by path as a scripted tap makes them.

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/sdk/AdNetwork.h"
#include "platform/ui/UIFixtures.h"
#include "platform/ui/UISystem.h"

namespace nk::test {

// 86 characters, as the network wants.
inline const std::string kAdSdkKey(86, 'k');
inline const std::string kInterstitialUnit = "b038bec9ca2ee913";
inline const std::string kRewardedUnit = "7e42f779d2b85420";
inline const std::string kBannerUnit = "aec0be9f30a9e1ff";

inline AdNetworkSettings Settings(float loadDelay, float fillRate = 1, uint32_t seed = 1) {
    AdNetworkSettings settings;
    settings.loadDelay = loadDelay;
    settings.fillRate = fillRate;
    settings.seed = seed;
    return settings;
}

class AdNetworkFixture : public testing::Test {
protected:
    Engine engine;
    AdNetwork& network = engine.Use<AdNetwork>();
    std::vector<std::string> events;
    // Events that arrived off the test's (the main) thread or inside the call that caused
    // them; both must stay empty.
    std::vector<std::string> misdelivered;

    explicit AdNetworkFixture(AdNetworkSettings settings = {}) {
        network.Configure(settings);
        Record(network.interstitialEvents, "interstitial");
        Record(network.rewardedEvents, "rewarded");
        Record(network.bannerEvents, "banner");
    }

    void Initialise() {
        network.Initialise(kAdSdkKey);
        engine.Frame(1 / 60.f);
        ASSERT_TRUE(network.initialised());
    }

    void RunFor(float seconds, float dt = 1 / 60.f) {
        for (float t = 0; t < seconds; t += dt) engine.Frame(dt);
    }

    // Calls `request` and checks that nothing it causes arrives before it returns.
    template <class F>
    void Request(F request) {
        const size_t before = events.size();
        inCall_ = true;
        request();
        inCall_ = false;
        EXPECT_EQ(events.size(), before) << "an event arrived inside the call";
    }

    void TapPath(const std::string& path) {
        std::optional<Vec2> at = engine.Use<UISystem>().DesignPointOf(path);
        ASSERT_TRUE(at) << path << " is not on screen";
        Tap(engine, *at);
    }

private:
    void Note(std::string line) {
        if (std::this_thread::get_id() != mainThread_ || inCall_) misdelivered.push_back(line);
        events.push_back(std::move(line));
    }
    void Record(AdEventHandlers& h, const std::string& kind) {
        h.loaded = [this, kind](const std::string&) { Note(kind + " loaded"); };
        h.loadFailed = [this, kind](const std::string&, int code) {
            Note(kind + " load failed " + std::to_string(code));
        };
        h.displayFailed = [this, kind](const std::string&, int code) {
            Note(kind + " display failed " + std::to_string(code));
        };
        h.displayed = [this, kind](const std::string&) { Note(kind + " displayed"); };
        h.clicked = [this, kind](const std::string&) { Note(kind + " clicked"); };
        h.rewardReceived = [this, kind](const std::string&, const std::string& label, int n) {
            Note(kind + " reward " + label + " " + std::to_string(n));
        };
        h.hidden = [this, kind](const std::string&) { Note(kind + " hidden"); };
    }

    std::thread::id mainThread_ = std::this_thread::get_id();
    bool inCall_ = false;
};

}  // namespace nk::test
