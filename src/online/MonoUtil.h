#pragma once
// Small helpers components call: event listeners on the game's event bus on behalf of a
// component, layer changes down an object's tree, and sprites from the atlas manager.
//
//   MonoUtil::AddListener(this, EventType::SetPlayerHp, Listener::Of(this,
//   &Hud::SetPlayerHpHandler));

#include "core/EventType.h"
#include "core/Listener.h"
#include "ui/localisation/AtlasName.h"

#include <string>

namespace nk {
class Component;
class GameObject;
class Image;
}  // namespace nk

namespace Core {

class MonoUtil {
public:
    // `mono` only says on whose behalf; the listener's own owner identifies it.
    static void AddListener(const nk::Component* mono, EventType eventType, Listener callBack);
    static void RemoveListener(const nk::Component* mono, EventType eventType,
                               const Listener& callBack);
    // `obj` and every active object below it; an inactive object keeps its layer, and so
    // does everything below it.
    static void ChangeLayer(nk::GameObject& obj, int layer);
    // AtlasManager::SetSprite with the atlas named after `atlasName`.
    static void SetSprite(nk::Image& image, AtlasName atlasName, const std::string& sprieteName,
                          bool hasLanguage);
};

}  // namespace Core
