#pragma once
// What became of one ad show: whether it was displayed and whether it was seen through (for
// a rewarded video, the reward was granted). Callers grant a reward only when both hold.
// The connector keeps one per ad kind and hands the same record to every caller.

#include <functional>
#include <memory>

namespace Core {

struct RewardResult {
    bool Success = false;
    bool IsWatchOut = false;
};

using RewardCallBack = std::function<void(const std::shared_ptr<const RewardResult>&)>;

}  // namespace Core
