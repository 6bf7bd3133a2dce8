#pragma once
// The base of every panel: a full-screen UI object whose template key is the panel's name.
// The UI manager calls Init once after loading it, then OpenPanel/ClosePanel as it is
// opened and closed; a panel subscribes to events in OnOpen and unsubscribes in OnCLose.

#include <any>
#include <string>

#include "core/EventType.h"
#include "core/Listener.h"
#include "core/SceneType.h"
#include "platform/scene/Component.h"
#include "platform/templates/FieldListFwd.h"
#include "ui/framework/UILayer.h"

namespace Core {

class BasePanel : public nk::Component {
public:
    UILayer layer = UILayer::Middle;
    // The scenes (SceneType flags) in which the panel stays loaded.
    SceneType existType = SceneType::Login;
    bool open = false;

    // The fields every panel's Describe lists first.
    template <class T>
    static void DescribePanel(nk::FieldList<T>& f) {
        f.Field("layer", &BasePanel::layer)
            .Field("existType", &BasePanel::existType)
            .Field("open", &BasePanel::open);
    }

    virtual void Init() = 0;
    virtual void OnOpen(const std::any& arg) = 0;
    virtual void OnCLose() = 0;
    // The key the panel is found under: the class name it is registered with.
    virtual std::string GetPanelType() const;

    bool IsOpen() const { return open; }
    void OpenPanel(const std::any& arg);
    void ClosePanel();
    // Closes through the UI manager, so that its queue of delayed opens moves on too.
    void CloseSelf();

    void AddListener(EventType eventType, Listener callBack);
    void RemoveListener(EventType eventType, const Listener& callBack);

    bool ExistsIn(SceneType scene) const {
        return (static_cast<int>(existType) & static_cast<int>(scene)) != 0;
    }
};

}  // namespace Core
