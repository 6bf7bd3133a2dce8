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
    user->Level = level_;
    user->Node = node_;
    // Out of random play, with nothing banked from nodes not played, and on full health.
    user->RandomLevel = 0;
    user->RandomNode = 0;
    user->TempMoney = 0;
    user->TempScore = 0;
    user->Health = 0;
}

}  // namespace app
