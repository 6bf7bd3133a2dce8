#pragma once
// The game's single gateway to the asset system (loads by key with the build-wide label
// rule, instantiation through the pool of idle objects, scenes) and its only local file
// primitive: text files under LocalDataPath(), written by atomic replace.
//
//   Core::ResManager& res = *Core::ResManager::Instance;
//   res.LoadTemplateAsync<nk::TextAsset>("Greeting", [](auto greeting) { ... });
//   res.InstantiateTemplateAsync("Enemy_Normal", [](nk::GameObject* guard) { ... }, parent);

#include <concepts>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>

#include "assets/PoolManager.h"
#include "assets/ResourceLabel.h"
#include "platform/assets/AssetHandle.h"
#include "platform/scene/Component.h"
#include "platform/templates/FieldListFwd.h"

namespace nk {
struct SceneInstance;
}  // namespace nk

namespace Core {

class ResManager : public nk::Component {
public:
    // The one live manager: the first one created; later ones stay inert.
    static ResManager* Instance;
    static inline const std::string GAME_DATA_PATH = "/GameData/";

    std::string labelName;  // "Type1".."Type3", or "" for None; follows Label()
    ResourceLabel label = ResourceLabel::None;

    ResourceLabel Label() const { return label; }
    void Label(ResourceLabel value);

    // The data folder followed by "/GameData/"; worked out once per run.
    static const std::string& LocalDataPath();

    // Loads one asset of type T by key, honouring labels; calls back once the load is over,
    // with null when it failed. Does not instantiate.
    template <class T>
    void LoadTemplateAsync(const std::string& name,
                           std::function<void(std::shared_ptr<const T>)> callBack,
                           const std::optional<std::string>& loadLabel = std::nullopt) {
        std::function<void(std::shared_ptr<const void>)> erased;
        if (callBack)
            erased = [callBack = std::move(callBack)](std::shared_ptr<const void> asset) {
                callBack(std::static_pointer_cast<const T>(std::move(asset)));
            };
        LoadErased(std::type_index(typeid(T)), name, loadLabel, std::move(erased));
    }
    // Makes `count` instances of `name` and puts each straight into the pool.
    void PreLoadTemplateAsync(const std::string& name, int count, nk::Transform* parent = nullptr,
                              const std::optional<std::string>& loadLabel = std::nullopt);
    // A live object of template `name`: an idle pooled one at once (the callback runs before
    // this returns), otherwise a new instance once the load completes (null if it failed).
    void InstantiateTemplateAsync(const std::string& name,
                                  std::function<void(nk::GameObject*)> callBack,
                                  nk::Transform* parent = nullptr,
                                  const std::optional<std::string>& loadLabel = std::nullopt);

    // Loads a scene by key, replacing every loaded scene; an invalid instance if it failed.
    void LoadScene(const std::string& sceneName,
                   std::function<void(const nk::SceneInstance&)> callBack);
    void ReleaseScene(const nk::SceneInstance& scene,
                      std::function<void(const nk::SceneInstance&)> callBack);

    bool HasObject(const std::string& name);
    nk::GameObject* GetObject(const std::string& name);
    // The component T of an idle object taken as above; null when none was idle or it has no T
    // (the object is taken all the same).
    template <class T>
    T* GetObject(const std::string& name) {
        nk::GameObject* obj = GetObject(name);
        return obj ? obj->GetComponent<T>() : nullptr;
    }
    void ReturnObject(nk::GameObject* obj);
    void ClearCache();

    template <class T>
    void Release(const std::shared_ptr<const T>& asset) {
        ReleaseAsset(asset.get());
    }
    void ReleaseHandle(const nk::AssetHandleBase& handle);
    // Destroys an instance (at the end of the frame), dropping the asset system's hold on its
    // template when the asset system made it; null is ignored.
    void Release(nk::GameObject* instance);

    // The whole text of LocalDataPath() + name + suffix, "" when there is no such file, and
    // nothing (with an error line) when something is there that cannot be read: a caller
    // must not take that for a first start and write over it.
    std::optional<std::string> LoadLocalFile(const std::string& name, const std::string& suffix);
    // A record read from the file's JSON; null for a missing or empty file, and null with an
    // error line for a file that cannot be read or holds text that is not a T.
    template <class T>
    std::unique_ptr<T> LoadLocalFile(const std::string& name, const std::string& suffix) {
        std::unique_ptr<T> record;
        // Generic lambdas: only the caller, which defines T's conversions, needs the whole
        // JSON library.
        ReadLocalRecord(name, suffix, [&record](const auto& json) {
            record = std::make_unique<T>(json.template get<T>());
        });
        return record;
    }
    // Renames the file to name + suffix + asideSuffix, numbered when that is taken (see
    // nk::Files::MoveAside). Its new path, or nothing when it could not be moved.
    std::optional<std::string> MoveLocalFileAside(const std::string& name,
                                                  const std::string& suffix,
                                                  const std::string& asideSuffix);
    // Replaces the file's whole content with `data`, creating the folder if needed.
    void SaveLocalFile(const std::string& name, const std::string& data, const std::string& suffix);
    // The record as compact JSON, written as above.
    template <class T>
    requires(!std::convertible_to<const T&, std::string_view>) void SaveLocalFile(
        const std::string& name, const T& data, const std::string& suffix) {
        WriteLocalRecord(name, suffix, [&data](auto& json) { json = data; });
    }

    PoolManager* poolManager() const { return _poolManager.get(); }

    void OnCreate() override;
    void OnDestroy() override;

    static void ResetForTests();
    static void Describe(nk::FieldList<ResManager>& fields);

private:
    // The label rule: "" for an unlabelled load, else the label to load with.
    std::string ChosenLabel(const std::optional<std::string>& loadLabel) const;
    // The cores of the templates above, kept here so the asset system and the JSON library
    // stay out of this header.
    void LoadErased(std::type_index type, const std::string& name,
                    const std::optional<std::string>& loadLabel,
                    std::function<void(std::shared_ptr<const void>)> callBack);
    void ReleaseAsset(const void* asset);
    void ReadLocalRecord(const std::string& name, const std::string& suffix,
                         const std::function<void(const nlohmann::json&)>& read);
    void WriteLocalRecord(const std::string& name, const std::string& suffix,
                          const std::function<void(nlohmann::json&)>& write);
    static std::string LocalFilePath(const std::string& name, const std::string& suffix);

    std::unique_ptr<PoolManager> _poolManager;
    static std::optional<std::string> m_localDataPath;
};

}  // namespace Core
