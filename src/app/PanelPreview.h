#pragma once
// --preview of a panel: the UI manager and the atlas manager on one object, then the panel
// opened by name the way the game opens it. Added after the UI manager, so that its Start
// finds the manager started. Every preview gets the services first (resource manager, timer
// scheduler, audio manager), so that what it shows can load, time and sound as in the game.

#include <string>

#include "platform/scene/Component.h"

namespace app {

class PanelPreview : public nk::Component {
public:
    // The managers any template's components may reach for, before the template arrives.
    static void BootServices(nk::Scene& scene);
    // Boots the UI framework in the scene and opens `panelKey` once it is up.
    static void Boot(nk::Scene& scene, std::string panelKey);

    void Start() override;

private:
    std::string panelKey_;
};

}  // namespace app
