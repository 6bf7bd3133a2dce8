/*
 * Raises EnterEndPortal through the event manager whenever a collider whose object carries the
 * player tag enters the trigger; others are ignored.
 */
#include "gameplay/props/EndPortal.h"

#include "core/EventManager.h"
#include "platform/physics/Collider.h"
#include "platform/templates/ComponentRegistry.h"

namespace Core {

void EndPortal::Describe(nk::FieldList<EndPortal>&) {}

void EndPortal::OnTriggerEnter(nk::Collider& other) {
    if (other.gameObject().tag() == kPlayerTag)
        EventManager::Instance().Dispatch(EventType::EnterEndPortal);
}

}  // namespace Core
