/*
 * Ties two audio component types to names in the shared component registry.
 */
#include "assets/audio/AudioComponents.h"

#include "assets/audio/AudioManager.h"
#include "assets/audio/ButtonSound.h"
#include "platform/templates/ComponentRegistry.h"

namespace Core {

void RegisterAudioManagerComponents() {
    nk::ComponentRegistry& registry = nk::ComponentRegistry::Instance();
    // Scenes and templates create by this string; renaming it breaks them.
    registry.Register<AudioManager>("AudioManager");
    registry.Register<ButtonSound>("ButtonSound");
}

}  // namespace Core
