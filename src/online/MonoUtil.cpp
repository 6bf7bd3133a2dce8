/*
 * Forwards listener calls to the event bus and sprite requests to the atlas manager, and sets the
 * layer down an object tree. It keeps no state of its own.
 */
#include "online/MonoUtil.h"

#include "core/EventManager.h"
#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"
#include "ui/localisation/AtlasManager.h"

namespace Core {

void MonoUtil::AddListener(const nk::Component*, EventType eventType, Listener callBack) {
    EventManager::Instance().AddListener(eventType, std::move(callBack));
}

void MonoUtil::RemoveListener(const nk::Component*, EventType eventType, const Listener& callBack) {
    EventManager::Instance().RemoveListener(eventType, callBack);
}

// Recurses depth first. The active test covers children only, so `obj` itself takes the layer even
// when inactive.
void MonoUtil::ChangeLayer(nk::GameObject& obj, int layer) {
    obj.SetLayer(layer);
    for (nk::Transform* child : obj.transform().children())
        if (child->gameObject().activeSelf()) ChangeLayer(child->gameObject(), layer);
}

void MonoUtil::SetSprite(nk::Image& image, AtlasName atlasName, const std::string& sprieteName,
                         bool hasLanguage) {
    // Without a manager the image stays as it was.
    if (!AtlasManager::Instance) {
        nk::Log::Error("sprite '" + sprieteName + "': no atlas manager");
        return;
    }
    AtlasManager::Instance->SetSprite(image, std::string(nk::EnumName(atlasName)), sprieteName,
                                      hasLanguage);
}

}  // namespace Core
