/*
 * Runs the named commands an input script can hold. Names gives the script parser the words it may
 * accept, and Run turns each into a call on a manager's static Instance. If that manager is
 * absent, a warning is logged and nothing else happens.
 */
#include "app/DevCommands.h"

#include "online/SDKManager.h"
#include "platform/log/Log.h"
#include "ui/framework/UIManager.h"

namespace app {
namespace {

// A word added here also needs its own test in Run, which ignores a string it does not match.
constexpr std::string_view kNames[] = {"rewarded", "skin-unlock"};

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

// As the success panel opens it once its skin bar is full.
void OpenSkinUnlock() {
    if (Core::UIManager::Instance)
        Core::UIManager::Instance->OpenPanel("SkinUnlockPanel");
    else
        nk::Log::Warning("skin-unlock: there is no UIManager in the scene");
}

}  // namespace

std::span<const std::string_view> DevCommands::Names() {
    return kNames;
}

void DevCommands::Run(const std::string& command) {
    if (command == "rewarded") ShowRewarded();
    if (command == "skin-unlock") OpenSkinUnlock();
}

}  // namespace app
