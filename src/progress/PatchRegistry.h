#pragma once
// The game's patchable operations. Each has a name a patch can replace (see
// nk::PatchRuntime) and its built-in, the C++ the game runs when nothing replaces it:
//
//   return PatchRegistry::Instance().Call(PatchOps::SkinPrice, [&](int owned) {...}, owned);
//
// The unpatched path is one check and a direct call of the built-in: no allocation, no
// Lua. The operations are value questions of the economy and the level flow, the places a
// live fix of prices and payouts would need; README.md lists them for patch writers.

#include <array>
#include <cassert>
#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "platform/sdk/PatchRuntime.h"

namespace Core {

// An operation with result R and arguments Args, at `index` of the registry; a replacement's
// int or float answer outside `range` is refused (the built-in answers).
template <class R, class... Args>
struct PatchOp {
    size_t index;
    std::string_view name;
    nk::PatchRange range = {};
};

namespace PatchOps {
inline constexpr PatchOp<int, int> SkinPrice{0, "RoleModule.GetSkinPrice"};
inline constexpr PatchOp<int> LevelGotMoney{1, "LevelModule.GetLevelGotMoney"};
inline constexpr PatchOp<int> LevelGotScore{2, "LevelModule.GetLevelGotScore"};
inline constexpr PatchOp<int, int> LevelClearingRate{3, "LevelModule.LevelClearing.moneyRate"};
inline constexpr PatchOp<bool> RewardedLevel{4, "LevelModule.IsRewardedLevel"};
inline constexpr PatchOp<int> CompleteAdRate{5, "Global.complete_ad_rate"};
inline constexpr PatchOp<int> SkinAdMoney{6, "Global.skin_ad_money"};
// A fraction of the skin bar, which is full at 1.
inline constexpr PatchOp<float> SkinProgressUp{7, "Global.skin_progress_up", {0, 1}};
inline constexpr PatchOp<int> FailTimer{8, "Global.fail_timer"};
}  // namespace PatchOps

class PatchRegistry {
public:
    static PatchRegistry& Instance();
    static void ResetForTests();

    // Verifies and runs a patch asset (its format: nk::PatchSignature) with the run
    // settings' PatchSignKey. False leaves the operations as they were.
    bool LoadPatch(std::string_view signedBytes, std::string_view publicKeyHex) {
        return runtime_.Load(signedBytes, publicKeyHex);
    }

    template <class R, class... Args, class Builtin>
    R Call(const PatchOp<R, Args...>& op, Builtin&& builtin, std::type_identity_t<Args>... args) {
        if (!runtime_.IsReplaced(op.index)) return builtin(args...);
        const std::array<nk::PatchValue, sizeof...(Args)> values{
            nk::PatchValue(std::in_place_type<Args>, args)...};
        const nk::PatchBuiltin bridge = [&builtin](std::span<const nk::PatchValue> in) {
            return [&]<size_t... I>(std::index_sequence<I...>) {
                return nk::PatchValue(std::in_place_type<R>, builtin(std::get<Args>(in[I])...));
            }
            (std::index_sequence_for<Args...>{});
        };
        if (std::optional<nk::PatchValue> result = runtime_.Call(op.index, values, bridge))
            return std::get<R>(*result);
        return builtin(args...);
    }

private:
    PatchRegistry();
    template <class R, class... Args>
    void Declare(const PatchOp<R, Args...>& op);

    nk::PatchRuntime runtime_;
};

}  // namespace Core
