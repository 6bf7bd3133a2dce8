/*
 * Fills the image beside this component through the AtlasManager, which is asked for the sprite by
 * the atlas's enum name and spriteName. OnCreate does it once, and Refresh repeats it after a
 * change of language.
 */
#include "ui/localisation/LanguageImage.h"

#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/templates/ComponentRegistry.h"
#include "platform/ui/Image.h"
#include "ui/localisation/AtlasManager.h"

namespace Core {

void LanguageImage::Describe(nk::FieldList<LanguageImage>& f) {
    f.Field("atlas", &LanguageImage::atlas).Field("spriteName", &LanguageImage::spriteName);
}

void LanguageImage::OnCreate() {
    nk::Image* image = GetComponent<nk::Image>();
    if (!image) return;
    // Reported only here: Refresh returns silently in the same case, and an object without an
    // image is ignored by both.
    if (!AtlasManager::Instance) {
        nk::Log::Error("object '" + gameObject().name() + "': no atlas manager for sprite '" +
                       spriteName + "'");
        return;
    }
    AtlasManager::Instance->SetSprite(*image, std::string(nk::EnumName(atlas)), spriteName, true);
}

void LanguageImage::Refresh() {
    nk::Image* image = GetComponent<nk::Image>();
    if (!image || !AtlasManager::Instance) return;
    // The old language's sprite bears the same name: without this the manager keeps it.
    image->sprite = nullptr;
    AtlasManager::Instance->SetSprite(*image, std::string(nk::EnumName(atlas)), spriteName, true);
}

}  // namespace Core
