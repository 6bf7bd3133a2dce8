#pragma once
// Sets images from sprite atlases loaded on demand, each once per run and kept. Images that
// ask while their atlas is still on the way wait in order (drawing nothing) and are set when
// it arrives, so ten images asking for one atlas cause one load. An atlas with a variant per
// language loads the variant of the language current at its first request:
//
//   Core::AtlasManager::Instance->SetSprite(*icon, "UIAtlas", "btn_start", true);

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace nk {
class Image;
class SpriteAtlas;
}  // namespace nk

namespace Core {

class AtlasManager : public nk::Component {
public:
    // An image waiting for its atlas, and the sprite it asked for.
    struct LoadingEntry {
        nk::Ref<nk::Image> image;
        std::string spriteName;
    };

    // The first manager created; it survives scene changes, later ones stay inert.
    static AtlasManager* Instance;

    std::map<std::string, std::shared_ptr<const nk::SpriteAtlas>, std::less<>> atlasDict;
    std::map<std::string, std::vector<LoadingEntry>, std::less<>> LoadingDict;

    void SetSprite(nk::Image& image, const std::string& atlasName, const std::string& spriteName,
                   bool hasLanguage);

    bool IsLoading(std::string_view atlasName) const;
    void AddLoading(const std::string& atlasName, nk::Image& image, const std::string& spriteName);
    // Sets every image waiting for `atlas`, in the order they asked, and forgets them.
    void RemoveLoading(const nk::SpriteAtlas& atlas);
    void ForgetWaitingElsewhere(const nk::Image& image, std::string_view atlasName);
    // Drops the atlases loaded in a language's variant, so that the next request loads the
    // variant of the language current then (the player switched language).
    void ForgetLanguageAtlases();

    void OnCreate() override;
    void OnDestroy() override;

    static void ResetForTests();

private:
    std::vector<std::string> languageAtlases_;
};

}  // namespace Core
