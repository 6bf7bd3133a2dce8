#pragma once
// --preview of a panel: the UI manager and what panels reach for (resource manager, timer
// scheduler, atlas manager) on one object, then the panel opened by name the way the game
// opens it. Added after the UI manager, so that its Start finds the manager started.

#include <string>

#include "platform/scene/Component.h"

namespace app {

class PanelPreview : public nk::Component {
public:
    // Boots the UI framework in the scene and opens `panelKey` once it is up.
    static void Boot(nk::Scene& scene, std::string panelKey);

    void Start() override;

private:
    std::string panelKey_;
};

}  // namespace app
