#include "app/StartNode.h"

#include <string>

#include "config/ConfigLevel.h"
#include "core/EventManager.h"
#include "core/Modules.h"
#include "gameplay/level/LevelModule.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "progress/UserModule.h"

namespace app {

StartNode::~StartNode() {
    if (listening_)
        Core::EventManager::Instance().RemoveListener(
            Core::EventType::GameInited, Core::Listener::Of(this, &StartNode::GameInitedHandler));
}

void StartNode::Listen() {
    listening_ = true;
    Core::EventManager::Instance().AddListener(
        Core::EventType::GameInited, Core::Listener::Of(this, &StartNode::GameInitedHandler));
}

void StartNode::GameInitedHandler(const std::any&) {
    Core::UserModule* users = Core::Modules::Instance().UserModule;
    Core::User* user = users ? users->GetUser() : nullptr;
    std::shared_ptr<const Core::ConfigLevelBean> row = Core::LevelModule::GetLevelRow(level_);
    if (!user || !row || node_ > static_cast<int>(row->node_ids.size())) {
        nk::Log::Error("--level " + std::to_string(level_) + " --node " + std::to_string(node_) +
                       ": the level tables have no such node");
        refused_ = true;
        nk::Engine::Instance().RequestQuit();
        return;
    }
    // A level past the configured ones is a random level: the profile goes where finishing
    // the last configured level leaves it, and plays the node there.
    const int last = Core::LevelModule::LastConfiguredLevel();
    const bool random = last > 0 && level_ > last;
    std::shared_ptr<const Core::ConfigLevelBean> lastRow = Core::LevelModule::GetLevelRow(last);
    user->Level = random ? last : level_;
    user->Node = random ? (lastRow ? static_cast<int>(lastRow->node_ids.size()) : 0) : node_;
    // Else out of random play; with nothing banked from nodes not played, and on full health.
    user->RandomLevel = random ? level_ : 0;
    user->RandomNode = random ? node_ : 0;
    user->TempMoney = 0;
    user->TempScore = 0;
    user->Health = 0;
}

}  // namespace app
