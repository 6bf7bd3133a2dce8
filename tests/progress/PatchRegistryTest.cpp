// Patches reaching the game's own operations through the registry: the modules' values
// follow a loaded patch, and without one the built-ins run without a single allocation.

#include "progress/PatchRegistry.h"

#include <gtest/gtest.h>

#include "gameplay/level/LevelFixture.h"
#include "platform/sdk/PatchSignature.h"
#include "progress/Tuning.h"
#include "support/AllocationCounter.h"
#include "support/PatchKeys.h"

using namespace Core;

namespace {

// Each test starts from the same tuning numbers and ABType A. A test changes the user, loads Lua
// source through Patch, and then calls the modules or Tuning to see the patched answers. The
// registry is a process-wide singleton, so the fixture also has to undo whatever was loaded.
class PatchRegistryTest : public test::LevelFixture {
protected:
    PatchRegistryTest() {
        user().abType = static_cast<int>(ABType::A);
        Tuning([](Global& g) {
            g.skin_base_price = 1000;
            g.skin_upper_price = 500;
            g.complete_ad_rate = 3;
            g.skin_ad_money = 200;
            g.skin_progress_up = 0.25f;
            g.fail_timer = 5;
        });
    }
    // Without this reset, a patch loaded here would still answer calls in whichever test runs next
    // in the process.
    ~PatchRegistryTest() override { PatchRegistry::ResetForTests(); }

    // Signs with the fixture's secret and verifies with the matching public key, so a false result
    // points to the source or the loading, not the signature.
    bool Patch(const std::string& source) {
        return PatchRegistry::Instance().LoadPatch(nk::PatchSignature::Sign(source, keys.secretHex),
                                                   keys.publicHex);
    }

    nk::test::PatchKeys keys;
};

TEST_F(PatchRegistryTest, APatchedSkinPriceIsWhatTheShopAsksAndAFailureFallsBack) {
    user().unlockSkins = {1, 2};
    // Base 1000 plus 500 for the one skin owned beyond the first: 1500.
    EXPECT_EQ(role().GetSkinPrice(), 1500);
    ASSERT_TRUE(Patch(R"(
        patch.replace("RoleModule.GetSkinPrice", function(builtin, owned)
            if owned == 3 then error("no price for three") end
            local price = builtin(owned)
            if price < 0 then return price end
            return price // 2
        end)
    )"));
    // The patch floors half of the built-in's 1500 to 750.
    EXPECT_EQ(role().GetSkinPrice(), 750);
    user().unlockSkins = {1, 2, 3};
    EXPECT_EQ(role().GetSkinPrice(), 2000) << "the built-in stands in for a failing patch";
    EXPECT_TRUE(log.Contains("RoleModule.GetSkinPrice failed"));
    user().unlockSkins = {1, 2, 3, 4, 5};
    // With five skins the built-in answers -1 instead of a price, and the patch hands a negative
    // answer back unhalved.
    EXPECT_EQ(role().GetSkinPrice(), -1);
}

TEST_F(PatchRegistryTest, LevelPayoutsAndTuningValuesFollowAPatch) {
    user().Level = 2;
    user().Node = 3;
    level().AddMoney(5);
    user().TempMoney = 10;
    user().skin = 1;
    const int moneyBefore = 60 + 5 + 10;
    const int scoreBefore = 150;
    ASSERT_EQ(level().GetLevelGotMoney(), moneyBefore);
    ASSERT_EQ(level().GetLevelGotScore(), scoreBefore);
    ASSERT_FALSE(level().IsRewardedLevel());
    ASSERT_EQ(Tuning::CompleteAdRate(), 3);

    ASSERT_TRUE(Patch(R"(
        patch.replace("LevelModule.GetLevelGotMoney", function(builtin) return builtin() + 1 end)
        patch.replace("LevelModule.GetLevelGotScore", function(builtin) return builtin() * 2 end)
        patch.replace("LevelModule.IsRewardedLevel", function() return true end)
        patch.replace("LevelModule.LevelClearing.moneyRate", function(builtin, rate)
            return math.min(builtin(rate), 2)
        end)
        patch.replace("Global.complete_ad_rate", function() return 2 end)
        patch.replace("Global.skin_ad_money", function(builtin) return builtin() + 50 end)
        patch.replace("Global.skin_progress_up", function(builtin) return builtin() / 2 end)
        patch.replace("Global.fail_timer", function() return 8 end)
    )"));
    EXPECT_EQ(level().GetLevelGotMoney(), moneyBefore + 1);
    EXPECT_EQ(level().GetLevelGotScore(), 2 * scoreBefore);
    EXPECT_TRUE(level().IsRewardedLevel());
    EXPECT_EQ(Tuning::CompleteAdRate(), 2);
    EXPECT_EQ(Tuning::SkinAdMoney(), 250);
    EXPECT_FLOAT_EQ(Tuning::SkinProgressUp(), 0.125f);
    EXPECT_EQ(Tuning::FailTimer(), 8);

    // The patched rate is min(3, 2) = 2, so the payout is 2 * 75 = 150. The expected sum builds on
    // the unpatched 75, not on the 76 that the patched GetLevelGotMoney reports.
    level().LevelClearing(3);  // the last node pays at the patched rate, 2 instead of 3
    EXPECT_EQ(user().Currency.Get(CurrencyType::Money), 2 * moneyBefore);
}

TEST_F(PatchRegistryTest, AnUnpatchedOperationAllocatesNothingAndAWrongSignatureChangesNothing) {
    // The tables' own look-ups are not the registry's to judge; the call through it is.
    PatchRegistry& registry = PatchRegistry::Instance();
    const long before = AllocationCount();
    int sum = 0;
    for (int i = 0; i < 100; ++i)
        sum += registry.Call(
                   PatchOps::SkinPrice, [](int owned) { return owned; }, i) +
               Tuning::FailTimer();
    EXPECT_EQ(AllocationCount(), before);
    // The lambda returns its argument, so the skin prices add up to 0 + 1 + ... + 99 = 4950, and a
    // hundred fail timers of 5 add 500: 5450. A wrong sum would mean the calls did not reach the
    // built-ins.
    EXPECT_EQ(sum, 99 * 100 / 2 + 100 * 5);

    user().unlockSkins = {1, 2};

    const std::string source = "patch.replace('RoleModule.GetSkinPrice', function() return 1 end)";
    // The source is signed with a second key pair's secret but checked against the fixture's
    // public key, so LoadPatch refuses it and the price stays 1500.
    EXPECT_FALSE(PatchRegistry::Instance().LoadPatch(
        nk::PatchSignature::Sign(source, nk::test::PatchKeys().secretHex), keys.publicHex));
    EXPECT_TRUE(log.Contains("patch signature did not verify"));
    EXPECT_EQ(role().GetSkinPrice(), 1500);
}

TEST_F(PatchRegistryTest, ASkinProgressAnswerThatIsNoFractionOfTheBarIsRefused) {
    // In Lua the first three divide to NaN, infinity and minus infinity; the others are finite but
    // lie outside 0 to 1. Each must fall back to the tuned 0.25.
    for (const char* answer : {"0/0", "1/0", "-1/0", "-1e30", "-0.25", "1.5"}) {
        // Patch and log are both cleared each round, so neither an earlier answer nor an earlier
        // failure line can satisfy the checks.
        PatchRegistry::ResetForTests();
        log.Clear();
        ASSERT_TRUE(
            Patch(std::string("patch.replace('Global.skin_progress_up', function() return ") +
                  answer + " end)"));
        EXPECT_FLOAT_EQ(Tuning::SkinProgressUp(), 0.25f) << answer;
        EXPECT_TRUE(log.Contains("Global.skin_progress_up failed")) << answer;
    }
    // Both ends of the range are valid answers, so the check has to include 0 and 1.
    for (float fraction : {0.f, 0.5f, 1.f}) {
        PatchRegistry::ResetForTests();
        ASSERT_TRUE(Patch("patch.replace('Global.skin_progress_up', function() return " +
                          std::to_string(fraction) + " end)"));
        EXPECT_FLOAT_EQ(Tuning::SkinProgressUp(), fraction);
    }
}

}  // namespace
