#include "gameplay/art/ArtComponents.h"

#include "gameplay/art/CharacterRig.h"
#include "platform/animation/AnimatorController.h"
#include "platform/assets/AssetSystem.h"
#include "platform/templates/ComponentRegistry.h"

namespace Core {

void CharacterRig::Describe(nk::FieldList<CharacterRig>& f) {
    f.Field("kind", &CharacterRig::kind)
        .Field("bodyColor", &CharacterRig::bodyColor)
        .Field("headColor", &CharacterRig::headColor)
        .Field("accentColor", &CharacterRig::accentColor)
        .Field("weaponColor", &CharacterRig::weaponColor)
        .Field("detailColor", &CharacterRig::detailColor)
        .Field("bodyScale", &CharacterRig::bodyScale);
}

void RegisterArtComponents() {
    nk::ComponentRegistry::Instance().Register<CharacterRig>("CharacterRig");
    nk::AssetSystem::RegisterLoader<nk::AnimatorController>(
        "animator", [](const std::string& key, const std::string& text, std::string&) {
            return nk::AnimatorController::Parse(text, key);
        });
}

}  // namespace Core
