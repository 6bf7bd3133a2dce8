#pragma once
// Why a currency balance changed; sent with every currency report.

namespace Core {

enum class Reason { None = 0, LevelCompleted = 1, Ad = 2, BuySkin = 3 };

}  // namespace Core
