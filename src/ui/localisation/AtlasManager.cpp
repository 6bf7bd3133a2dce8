#include "ui/localisation/AtlasManager.h"

#include <optional>

#include "assets/ResManager.h"
#include "core/LanguageType.h"
#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Image.h"
#include "platform/ui/SpriteAtlas.h"
#include "ui/localisation/LanUtil.h"

namespace Core {

AtlasManager* AtlasManager::Instance = nullptr;

void AtlasManager::OnCreate() {
    // A later manager leaves here, so it neither replaces the first nor is marked to outlive its
    // scene.
    if (Instance) return;
    Instance = this;
    gameObject().scene().DontDestroyOnLoad(&gameObject());
}

void AtlasManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void AtlasManager::ResetForTests() {
    Instance = nullptr;
}

void AtlasManager::SetSprite(nk::Image& image, const std::string& atlasName,
                             const std::string& spriteName, bool hasLanguage) {
    if (image.sprite && image.sprite->name == spriteName) return;
    // The newest request wins: an earlier one to another atlas arriving later must not
    // overwrite it (requests to the same atlas apply in order anyway).
    ForgetWaitingElsewhere(image, atlasName);
    if (auto loaded = atlasDict.find(atlasName); loaded != atlasDict.end()) {
        image.sprite = loaded->second->GetSprite(spriteName);
        image.spriteLoading = false;
        return;
    }
    const bool loading = IsLoading(atlasName);
    AddLoading(atlasName, image, spriteName);
    if (loading) return;  // the load under way serves this image too

    ResManager* res = ResManager::Instance;
    if (!res) {
        nk::Log::Error("atlas '" + atlasName + "': no resource manager to load it");
        return;
    }
    std::optional<std::string> label;
    if (hasLanguage) {
        label = std::string(nk::EnumName(LanUtil::LanType()));
        languageAtlases_.push_back(atlasName);
    }
    nk::Ref<AtlasManager> self(this);
    res->LoadTemplateAsync<nk::SpriteAtlas>(
        atlasName,
        [self](std::shared_ptr<const nk::SpriteAtlas> atlas) {
            // A failed load (already logged) leaves its images waiting: nothing is set on them.
            if (!atlas || !self) return;
            self->atlasDict[atlas->name()] = atlas;
            self->RemoveLoading(*atlas);
        },
        label);
}

void AtlasManager::ForgetLanguageAtlases() {
    for (const std::string& name : languageAtlases_) atlasDict.erase(name);
    languageAtlases_.clear();
}

bool AtlasManager::IsLoading(std::string_view atlasName) const {
    return LoadingDict.find(atlasName) != LoadingDict.end();
}

void AtlasManager::AddLoading(const std::string& atlasName, nk::Image& image,
                              const std::string& spriteName) {
    LoadingDict[atlasName].push_back({nk::Ref<nk::Image>(&image), spriteName});
    image.spriteLoading = true;
}

void AtlasManager::ForgetWaitingElsewhere(const nk::Image& image, std::string_view atlasName) {
    for (auto& [name, entries] : LoadingDict) {
        if (name == atlasName) continue;
        // The atlas stays listed as loading (its load is under way) even with no image left.
        std::erase_if(entries,
                      [&](const LoadingEntry& entry) { return entry.image.get() == &image; });
    }
}

void AtlasManager::RemoveLoading(const nk::SpriteAtlas& atlas) {
    auto waiting = LoadingDict.find(atlas.name());
    if (waiting == LoadingDict.end()) return;
    for (const LoadingEntry& entry : waiting->second)
        // An image destroyed while it waited has nothing left to set.
        if (nk::Image* image = entry.image.get()) {
            image->sprite = atlas.GetSprite(entry.spriteName);
            image->spriteLoading = false;
        }
    LoadingDict.erase(waiting);
}

}  // namespace Core
