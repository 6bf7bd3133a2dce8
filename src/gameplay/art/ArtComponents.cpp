/*
 * Fills two registries, one for components and one for asset loaders, each keyed by a string that
 * data must match.
 */
#include "gameplay/art/ArtComponents.h"

#include "gameplay/art/CharacterRig.h"
#include "platform/animation/AnimatorController.h"
#include "platform/assets/AssetSystem.h"
#include "platform/templates/ComponentRegistry.h"

namespace Core {

void RegisterArtComponents() {
    nk::ComponentRegistry::Instance().Register<CharacterRig>("CharacterRig");
    // The loader captures nothing; the controller is built from the text and key alone.
    nk::AssetSystem::RegisterLoader<nk::AnimatorController>(
        "animator", [](const std::string& key, const std::string& text, std::string&) {
            return nk::AnimatorController::Parse(text, key);
        });
}

}  // namespace Core
