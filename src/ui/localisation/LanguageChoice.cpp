/*
 * Stores the player's language in a local file and switches the running game to another one. The
 * two steps are separate: Save touches only the file, while Apply changes LanUtil's current
 * language and whatever is loaded in the scene. Neither calls the other, so a caller who wants
 * both must call both.
 */
#include "ui/localisation/LanguageChoice.h"

#include <vector>

#include "assets/ResManager.h"
#include "core/LogUtil.h"
#include "platform/engine/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/templates/EnumNames.h"
#include "ui/localisation/AtlasManager.h"
#include "ui/localisation/LanUtil.h"
#include "ui/localisation/LanguageImage.h"
#include "ui/localisation/LanguageText.h"

namespace Core {

LanguageType LanguageChoice::Saved() {
    if (!ResManager::Instance) return LanguageType::None;
    std::optional<std::string> text = ResManager::Instance->LoadLocalFile(kFileName, kSuffix);
    // A missing or empty file means no choice yet and stays silent; other text must equal an enum
    // name exactly, so "en" warns and gives None.
    if (!text || text->empty()) return LanguageType::None;
    for (LanguageType type : {LanguageType::CN, LanguageType::EN, LanguageType::TW})
        if (*text == nk::EnumName(type)) return type;
    LogUtil::LogWarning("LanguageChoice: " + kFileName + kSuffix + " holds \"" +
                        text->substr(0, 8) + "\", not CN, EN or TW; the device's language is used");
    return LanguageType::None;
}

void LanguageChoice::Save(LanguageType type) {
    if (!ResManager::Instance) return;
    ResManager::Instance->SaveLocalFile(kFileName, std::string(nk::EnumName(type)), kSuffix);
}

void LanguageChoice::Apply(LanguageType type) {
    if (type == LanUtil::LanType()) return;
    // The language changes and the old atlases go before any Refresh below, because the refreshed
    // components look up their text and sprite in the language current at that moment.
    LanUtil::LanType(type);
    if (AtlasManager::Instance) AtlasManager::Instance->ForgetLanguageAtlases();
    std::vector<LanguageText*> texts;
    std::vector<LanguageImage*> images;
    for (nk::Transform* root : nk::Engine::Instance().scene().rootTransforms()) {
        root->gameObject().GetComponentsInChildren(texts, true);
        root->gameObject().GetComponentsInChildren(images, true);
    }
    for (LanguageText* text : texts) text->Refresh();
    for (LanguageImage* image : images) image->Refresh();
}

// The round is CN, TW, EN and back to CN; the default covers EN as well as None.
LanguageType LanguageChoice::Next(LanguageType type) {
    switch (type) {
        case LanguageType::CN:
            return LanguageType::TW;
        case LanguageType::TW:
            return LanguageType::EN;
        default:
            return LanguageType::CN;
    }
}

}  // namespace Core
