/*
 * Gathers the registration functions of the platform and the game behind one call, so that startup
 * has a single place to go through. The layers come first, then the platform's components and
 * asset loaders, then the game's own components and modules.
 */
#include "app/Registration.h"

#include "assets/AssetsComponents.h"
#include "audio/AudioComponents.h"
#include "core/CoreComponents.h"
#include "core/GameLayers.h"
#include "gameplay/art/ArtComponents.h"
#include "gameplay/enemies/EnemiesComponents.h"
#include "gameplay/enemies/guard/GuardComponents.h"
#include "gameplay/level/ProgressComponents.h"
#include "gameplay/level/ProgressModules.h"
#include "gameplay/player/PlayerComponents.h"
#include "gameplay/props/PropsComponents.h"
#include "gameplay/viewcone/ViewConeComponents.h"
#include "online/OnlineComponents.h"
#include "platform/animation/AnimationComponents.h"
#include "platform/audio/AudioComponents.h"
#include "platform/navigation/NavigationComponents.h"
#include "platform/physics/PhysicsComponents.h"
#include "platform/render/RenderComponents.h"
#include "platform/ui/FontAsset.h"
#include "platform/ui/SpriteAtlas.h"
#include "platform/ui/UIComponents.h"
#include "sceneflow/SceneFlowComponents.h"
#include "sceneflow/SceneFlowModules.h"
#include "startup/StartupComponents.h"
#include "ui/adapt/AdaptComponents.h"
#include "ui/framework/FrameworkComponents.h"
#include "ui/localisation/LocalisationComponents.h"
#include "ui/panels/PanelsComponents.h"
#include "ui/redpoint/RedPointComponents.h"
#include "update/UpdateComponents.h"

namespace app {

// Has to run before anything loads a scene or template that names one of these classes. A new
// group of components needs its header above and its call here. There is no guard against a second
// call, which would run every registration again.
void RegisterEverything() {
    Core::GameLayers::Register();
    nk::RegisterPhysicsComponents();
    nk::RegisterAnimationComponents();
    nk::RegisterAudioComponents();
    nk::RegisterNavigationComponents();
    nk::RegisterRenderComponents();
    // Atlases and fonts are assets, not components, so they register a loader each.
    nk::SpriteAtlas::RegisterLoader();
    nk::FontAsset::RegisterLoader();
    nk::RegisterUIComponents();
    Core::RegisterCoreComponents();
    Core::RegisterStartupComponents();
    Core::RegisterAssetsComponents();
    Core::RegisterUpdateComponents();
    Core::RegisterAudioManagerComponents();
    Core::RegisterSceneFlowComponents();
    // Modules are registered apart from components: scene flow and progress each have a call for
    // both kinds, and a new module belongs in the Modules one.
    Core::RegisterSceneFlowModules();
    Core::RegisterProgressModules();
    Core::RegisterViewConeComponents();
    Core::RegisterArtComponents();
    Core::RegisterPropsComponents();
    Core::RegisterPlayerComponents();
    Core::RegisterEnemiesComponents();
    Core::RegisterGuardComponents();
    Core::RegisterProgressComponents();
    Core::RegisterRedPointComponents();
    Core::RegisterAdaptComponents();
    Core::RegisterLocalisationComponents();
    Core::RegisterFrameworkComponents();
    Core::RegisterPanelsComponents();
    Core::RegisterOnlineComponents();
}

}  // namespace app
