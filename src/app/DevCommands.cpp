#include "app/DevCommands.h"

#include "online/SDKManager.h"
#include "platform/log/Log.h"

namespace app {
namespace {

constexpr std::string_view kNames[] = {"rewarded"};

const char* Word(bool value) {
    return value ? "true" : "false";
}

void ShowRewarded() {
    Core::SDKManager* ads = Core::SDKManager::Instance;
    if (!ads) {
        nk::Log::Warning("rewarded: there is no SDKManager in the scene");
        return;
    }
    ads->ShowRewardedVideo([](const std::shared_ptr<const Core::RewardResult>& result) {
        nk::Log::Info(std::string("rewarded result success=") + Word(result->Success) +
                      " watched=" + Word(result->IsWatchOut));
    });
}

}  // namespace

std::span<const std::string_view> DevCommands::Names() {
    return kNames;
}

void DevCommands::Run(const std::string& command) {
    if (command == "rewarded") ShowRewarded();
}

}  // namespace app
