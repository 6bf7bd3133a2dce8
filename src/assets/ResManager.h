#pragma once
// The game's single gateway to the asset system (loads by key with the build-wide label
// rule, instantiation through the pool of idle objects, scenes) and its only local file
// primitive: text files under LocalDataPath(), written by atomic replace.

#include <concepts>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "assets/PoolManager.h"
#include "assets/ResourceLabel.h"
#include "platform/assets/AssetSystem.h"
#include "platform/log/Log.h"
#include "platform/scene/Component.h"
#include "platform/templates/ComponentRegistry.h"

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
        nk::AssetSystem::Current().Load<T>(name, ChosenLabel(loadLabel), std::move(callBack));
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
        if (asset) nk::AssetSystem::Current().Release(asset);
    }
    template <class T>
    void ReleaseHandle(const nk::AssetHandle<T>& handle) {
        nk::AssetSystem::Current().ReleaseHandle(handle);
    }

    // The whole text of LocalDataPath() + name + suffix, "" when there is no such file, and
    // nothing (with an error line) when something is there that cannot be read: a caller
    // must not take that for a first start and write over it.
    std::optional<std::string> LoadLocalFile(const std::string& name, const std::string& suffix);
    // A record read from the file's JSON; null for a missing or empty file, and null with an
    // error line for a file that cannot be read or holds text that is not a T.
    template <class T>
    std::unique_ptr<T> LoadLocalFile(const std::string& name, const std::string& suffix) {
        std::optional<std::string> text = LoadLocalFile(name, suffix);
        if (!text || text->empty()) return nullptr;
        nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
        if (!j.is_discarded()) {
            try {
                return std::make_unique<T>(j.get<T>());
            } catch (const nlohmann::json::exception&) {
            }
        }
        nk::Log::Error("local file " + name + suffix + " does not hold a readable record");
        return nullptr;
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
        SaveLocalFile(name, nlohmann::json(data).dump(), suffix);
    }

    PoolManager* poolManager() const { return _poolManager.get(); }

    void OnCreate() override;
    void OnDestroy() override;

    static void ResetForTests();
    static void Describe(nk::FieldList<ResManager>& f) { f.Field("label", &ResManager::label); }

private:
    // The label rule: "" for an unlabelled load, else the label to load with.
    std::string ChosenLabel(const std::optional<std::string>& loadLabel) const;
    static std::string LocalFilePath(const std::string& name, const std::string& suffix);

    std::unique_ptr<PoolManager> _poolManager;
    static std::optional<std::string> m_localDataPath;
};

}  // namespace Core
