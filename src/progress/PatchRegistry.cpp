/*
 * Owns the single registry and declares each patchable operation to the patch runtime when the
 * registry is first asked for. Calls later find an operation by its index alone, so the
 * declarations must run in index order.
 */
#include "progress/PatchRegistry.h"

namespace Core {

namespace {

std::unique_ptr<PatchRegistry>& Slot() {
    static std::unique_ptr<PatchRegistry> registry;
    return registry;
}

template <class T>
constexpr nk::PatchType TypeOf() {
    if constexpr (std::is_same_v<T, bool>) return nk::PatchType::Bool;
    if constexpr (std::is_same_v<T, int>) return nk::PatchType::Int;
    if constexpr (std::is_same_v<T, float>) return nk::PatchType::Float;
    if constexpr (std::is_same_v<T, std::string>) return nk::PatchType::String;
}

}  // namespace

PatchRegistry& PatchRegistry::Instance() {
    std::unique_ptr<PatchRegistry>& registry = Slot();
    // The constructor is private, which rules out make_unique.
    if (!registry) registry.reset(new PatchRegistry());
    return *registry;
}

void PatchRegistry::ResetForTests() {
    // Drops any loaded patch too; the next Instance() builds a new registry, and references to the
    // old one dangle.
    Slot().reset();
}

PatchRegistry::PatchRegistry() {
    Declare(PatchOps::SkinPrice);
    Declare(PatchOps::LevelGotMoney);
    Declare(PatchOps::LevelGotScore);
    Declare(PatchOps::LevelClearingRate);
    Declare(PatchOps::RewardedLevel);
    Declare(PatchOps::CompleteAdRate);
    Declare(PatchOps::SkinAdMoney);
    Declare(PatchOps::SkinProgressUp);
    Declare(PatchOps::FailTimer);
}

template <class R, class... Args>
void PatchRegistry::Declare(const PatchOp<R, Args...>& op) {
    // Only the assert reads the index, and it vanishes under NDEBUG; the declaration itself must
    // still run.
    [[maybe_unused]] const size_t index =
        runtime_.Declare(std::string(op.name), {TypeOf<Args>()...}, TypeOf<R>(), op.range);
    assert(index == op.index && "PatchOps indices follow the order of declaration");
}

}  // namespace Core
