#pragma once
// A running engine with a scheduler, the game's log on, run settings holding ad keys, and the
// test-ad network answering loads after one second. What the ad connector logs is read back
// as the lines it wrote after its "[APPLOVIN] " prefix.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "config/DataManager.h"
#include "config/GameSetting.h"
#include "core/EventManager.h"
#include "core/LogUtil.h"
#include "core/Schedules.h"
#include "online/SDKManager.h"
#include "platform/device/Device.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/sdk/AdNetwork.h"
#include "platform/ui/UISystem.h"

namespace Core::test {

class AdFixture : public testing::Test {
protected:
    static constexpr const char* kInterstitialId = "b038bec9ca2ee913";
    static constexpr const char* kRewardVideoId = "7e42f779d2b85420";
    static constexpr const char* kBannerId = "aec0be9f30a9e1ff";

    nk::Engine engine;
    nk::AdNetwork& network = engine.Use<nk::AdNetwork>();
    nk::LogCapture log;

    AdFixture() {
        Reset();
        LogUtil::Init(LogEnableType::Debug);
        auto setting = std::make_shared<GameSetting>();
        setting->AdSdkKey = std::string(86, 'k');
        setting->InterstitialId = kInterstitialId;
        setting->RewardVideoId = kRewardVideoId;
        setting->BannerId = kBannerId;
        settings = setting;
        DataManager::Setting = settings;
        nk::AdNetworkSettings ads;
        ads.loadDelay = 1;
        network.Configure(ads);
        engine.scene().CreateObject("GameRoot")->AddComponent<Schedules>();
    }
    ~AdFixture() override { Reset(); }
    static void Reset() {
        SDKManager::ResetForTests();
        Schedules::ResetForTests();
        EventManager::ResetForTests();
        LogUtil::ResetForTests();
        DataManager::ResetForTests();
    }

    void RunFor(float seconds, float dt = 1 / 60.f) {
        for (float t = 0; t < seconds; t += dt) engine.Frame(dt);
    }

    // The connector's lines, without its prefix; other lines are left out.
    std::vector<std::string> AdLines() const {
        std::vector<std::string> lines;
        const std::string prefix = "[APPLOVIN] ";
        for (const nk::LogCapture::Line& line : log.Lines())
            if (line.text.starts_with(prefix)) lines.push_back(line.text.substr(prefix.size()));
        return lines;
    }

    void Tap(const std::string& path) {
        std::optional<nk::Vec2> at = engine.Use<nk::UISystem>().DesignPointOf(path);
        ASSERT_TRUE(at) << path << " is not on screen";
        for (nk::PointerPhase phase : {nk::PointerPhase::Down, nk::PointerPhase::Up}) {
            engine.input().Push({phase, *at});
            engine.Frame(1 / 60.f);
        }
    }

    std::shared_ptr<GameSetting> settings;
};

// What a show's caller heard: one "<Success> <IsWatchOut>" per call, as 0/1.
struct Heard {
    std::vector<std::string> calls;
    RewardCallBack Callback() {
        return [this](const std::shared_ptr<const RewardResult>& r) {
            calls.push_back(std::to_string(r->Success) + " " + std::to_string(r->IsWatchOut));
        };
    }
};

}  // namespace Core::test
