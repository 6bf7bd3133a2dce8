#include "audio/AudioComponents.h"

#include "audio/AudioManager.h"
#include "audio/ButtonSound.h"
#include "platform/templates/ComponentRegistry.h"

namespace Core {

void RegisterAudioManagerComponents() {
    nk::ComponentRegistry& registry = nk::ComponentRegistry::Instance();
    registry.Register<AudioManager>("AudioManager");
    registry.Register<ButtonSound>("ButtonSound");
}

}  // namespace Core
