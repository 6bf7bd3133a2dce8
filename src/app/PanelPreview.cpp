/*
 * Builds in code the objects a previewed template or panel relies on. BootServices makes the
 * general managers; Boot picks a language, makes the UI managers and adds a component that keeps
 * the panel's key until its Start opens it. Boot does not call BootServices, so the caller has to.
 */
#include "app/PanelPreview.h"

#include "assets/ResManager.h"
#include "audio/AudioManager.h"
#include "core/Schedules.h"
#include "platform/device/Device.h"
#include "platform/engine/Engine.h"
#include "platform/scene/Scene.h"
#include "startup/GameInit.h"
#include "ui/framework/UIManager.h"
#include "ui/localisation/AtlasManager.h"
#include "ui/localisation/LanUtil.h"

namespace app {

void PanelPreview::BootServices(nk::Scene& scene) {
    nk::GameObject* services = scene.CreateObject("PreviewServices");
    services->AddComponent<Core::ResManager>();
    services->AddComponent<Core::Schedules>();
    scene.CreateObject("AudioManager")->AddComponent<Core::AudioManager>();
}

void PanelPreview::Boot(nk::Scene& scene, std::string panelKey) {
    // Language-dependent art needs a language; a preview shows the device's.
    if (Core::LanUtil::LanType() == Core::LanguageType::None)
        Core::LanUtil::LanType(Core::GameInit::LanguageFromTag(
            nk::Engine::Instance().Use<nk::Device>().SystemLanguage()));
    nk::GameObject* root = scene.CreateObject("PreviewUI");
    root->AddComponent<Core::UIManager>();
    root->AddComponent<Core::AtlasManager>();
    // The key is stored after AddComponent returns, so code running inside that call cannot read
    // it yet.
    root->AddComponent<PanelPreview>()->panelKey_ = std::move(panelKey);
}

void PanelPreview::Start() {
    if (Core::UIManager::Instance) Core::UIManager::Instance->OpenPanel(panelKey_);
}

}  // namespace app
