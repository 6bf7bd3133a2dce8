/*
 * Drives a panel's open state and its hooks, and passes event subscriptions on to the shared event
 * manager.
 */
#include "ui/framework/BasePanel.h"

#include "core/EventManager.h"
#include "platform/templates/ComponentRegistry.h"
#include "ui/framework/UIManager.h"

namespace Core {

// The registry is asked about the object itself, so a derived panel gets its own class name; an
// unregistered type gives an empty string.
std::string BasePanel::GetPanelType() const {
    const nk::ComponentType* type = nk::ComponentRegistry::Instance().Find(*this);
    return type ? type->className : std::string();
}

void BasePanel::OpenPanel(const std::any& arg) {
    // Flag and activation come before the hook, so OnOpen runs on an active panel that already
    // reports itself open.
    open = true;
    gameObject().SetActive(true);
    OnOpen(arg);
}

void BasePanel::ClosePanel() {
    open = false;
    gameObject().SetActive(false);
    OnCLose();
}

void BasePanel::CloseSelf() {
    if (UIManager::Instance)
        UIManager::Instance->ClosePanel(GetPanelType());
    else
        ClosePanel();
}

void BasePanel::AddListener(EventType eventType, Listener callBack) {
    EventManager::Instance().AddListener(eventType, std::move(callBack));
}

void BasePanel::RemoveListener(EventType eventType, const Listener& callBack) {
    EventManager::Instance().RemoveListener(eventType, callBack);
}

}  // namespace Core
