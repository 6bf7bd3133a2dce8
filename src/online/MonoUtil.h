#pragma once
// Small helpers components call: event listeners on the game's event bus on behalf of a
// component, and layer changes down an object's tree.
//
//   MonoUtil::AddListener(this, EventType::SetPlayerHp, Listener::Of(this,
//   &Hud::SetPlayerHpHandler));

#include "core/EventType.h"
#include "core/Listener.h"

namespace nk {
class Component;
class GameObject;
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
};

}  // namespace Core
