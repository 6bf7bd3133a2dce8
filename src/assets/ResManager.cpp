/*
 * Gives the game one entry point for pooled objects, assets, scenes and local files. Requests for
 * objects try the pool first and fall back to the asset system; returned objects are parked for
 * the next request. The pool exists only once OnCreate has made this the active manager, and
 * without it the pool calls do nothing or return null. Local files share one base path, on which
 * the JSON record helpers build.
 */
#include "assets/ResManager.h"

#include <nlohmann/json.hpp>

#include "platform/assets/AssetSystem.h"
#include "platform/engine/Engine.h"
#include "platform/io/Files.h"
#include "platform/log/Log.h"
#include "platform/scene/Scene.h"
#include "platform/templates/ComponentRegistry.h"

namespace Core {

ResManager* ResManager::Instance = nullptr;
// Worked out on first use and then kept, so a data folder set later has no effect on these paths.
std::optional<std::string> ResManager::m_localDataPath;

void ResManager::Describe(nk::FieldList<ResManager>& f) {
    f.Field("label", &ResManager::label);
}

void ResManager::OnCreate() {
    if (Instance) return;  // a second manager stays inert
    Instance = this;
    // Describe exposes only the label field, so labelName is derived from it here.
    Label(label);
    _poolManager = std::make_unique<PoolManager>(&transform());
    gameObject().scene().DontDestroyOnLoad(&gameObject());
    nk::Files::RemoveLeftoverTemporaries(LocalDataPath());
}

void ResManager::OnDestroy() {
    // An inert second manager must not clear the active one's pointer.
    if (Instance == this) Instance = nullptr;
}

void ResManager::ResetForTests() {
    Instance = nullptr;
    m_localDataPath.reset();
}

void ResManager::Label(ResourceLabel value) {
    label = value;
    // An empty labelName is what ChosenLabel takes as "no label set", so None must not become its
    // enum name.
    labelName = value == ResourceLabel::None ? "" : std::string(nk::EnumName(value));
}

const std::string& ResManager::LocalDataPath() {
    // A folder of "saves/" is cut to "saves" before GAME_DATA_PATH adds its own slash.
    if (!m_localDataPath) {
        // The data folder ends in '/', GAME_DATA_PATH starts with one: join them once.
        std::string folder = nk::Files::DataFolder();
        while (!folder.empty() && folder.back() == '/') folder.pop_back();
        m_localDataPath = folder + GAME_DATA_PATH;
    }
    return *m_localDataPath;
}

// No loadLabel means no label at all. Otherwise the manager's own label wins: with labelName "A"
// and loadLabel "B" the result is "A", and "B" is used only while labelName is empty. Passing an
// empty string therefore asks for the manager's label.
std::string ResManager::ChosenLabel(const std::optional<std::string>& loadLabel) const {
    if (!loadLabel) return "";
    if (loadLabel->empty() && labelName.empty()) return "";
    return labelName.empty() ? *loadLabel : labelName;
}

// The type travels as a type_index and the result as const void, so the callback must cast back to
// that same type.
void ResManager::LoadErased(std::type_index type, const std::string& name,
                            const std::optional<std::string>& loadLabel,
                            std::function<void(std::shared_ptr<const void>)> callBack) {
    nk::Engine::Instance().Use<nk::AssetSystem>().LoadErased(type, name, ChosenLabel(loadLabel),
                                                             std::move(callBack));
}

void ResManager::PreLoadTemplateAsync(const std::string& name, int count, nk::Transform* parent,
                                      const std::optional<std::string>& loadLabel) {
    if (count <= 0) return;
    std::string chosen = ChosenLabel(loadLabel);
    nk::AssetSystem& assets = nk::Engine::Instance().Use<nk::AssetSystem>();
    // Loads can finish after this manager is destroyed, so the callbacks test a Ref instead of
    // using this.
    nk::Ref<ResManager> self(this);
    for (int i = 0; i < count; ++i)
        assets.InstantiateAsync(name, chosen, parent, [self](nk::GameObject* obj) {
            // Parking moves the object under the pool root, so parent holds it only until then.
            if (self) self->ReturnObject(obj);
        });
}

void ResManager::InstantiateTemplateAsync(const std::string& name,
                                          std::function<void(nk::GameObject*)> callBack,
                                          nk::Transform* parent,
                                          const std::optional<std::string>& loadLabel) {
    // Pools are keyed without "(Clone)": an object returned as "coin(Clone)" is found under
    // "coin". A hit ignores the label and runs the callback before returning.
    if (nk::GameObject* pooled = GetObject(name)) {
        pooled->transform().SetParent(parent, true);
        if (callBack) callBack(pooled);
        return;
    }
    nk::Engine::Instance().Use<nk::AssetSystem>().InstantiateAsync(name, ChosenLabel(loadLabel),
                                                                   parent, std::move(callBack));
}

void ResManager::LoadScene(const std::string& sceneName,
                           std::function<void(const nk::SceneInstance&)> callBack) {
    nk::Engine::Instance().Use<nk::AssetSystem>().LoadSceneAsync(
        sceneName, nk::LoadSceneMode::Single, std::move(callBack));
}

void ResManager::ReleaseScene(const nk::SceneInstance& scene,
                              std::function<void(const nk::SceneInstance&)> callBack) {
    nk::Engine::Instance().Use<nk::AssetSystem>().UnloadSceneAsync(scene, std::move(callBack));
}

bool ResManager::HasObject(const std::string& name) {
    return _poolManager && _poolManager->HasObject(name);
}

nk::GameObject* ResManager::GetObject(const std::string& name) {
    return _poolManager ? _poolManager->GetObject(name) : nullptr;
}

void ResManager::ReturnObject(nk::GameObject* obj) {
    if (obj && _poolManager) _poolManager->ReturnObject(obj);
}

void ResManager::ClearCache() {
    if (_poolManager) _poolManager->Clear();
}

void ResManager::ReleaseAsset(const void* asset) {
    if (asset) nk::Engine::Instance().Use<nk::AssetSystem>().ReleaseAsset(asset);
}

void ResManager::Release(nk::GameObject* instance) {
    if (!instance) return;
    // ReleaseInstance refuses objects the asset system did not make; those are destroyed directly.
    if (!nk::Engine::Instance().Use<nk::AssetSystem>().ReleaseInstance(instance))
        instance->scene().Destroy(instance);
}

void ResManager::ReleaseHandle(const nk::AssetHandleBase& handle) {
    nk::Engine::Instance().Use<nk::AssetSystem>().ReleaseHandle(handle);
}

std::string ResManager::LocalFilePath(const std::string& name, const std::string& suffix) {
    return LocalDataPath() + name + suffix;
}

std::optional<std::string> ResManager::LoadLocalFile(const std::string& name,
                                                     const std::string& suffix) {
    std::string path = LocalFilePath(name, suffix);
    // Empty text means nothing was saved yet, while nullopt means the file exists but could not be
    // read, so callers can tell a fresh start from a failure.
    if (nk::Files::Missing(path)) return "";
    std::optional<std::string> text = nk::Files::ReadText(path);
    if (!text) nk::Log::Error("cannot read local file " + path);
    return text;
}

std::optional<std::string> ResManager::MoveLocalFileAside(const std::string& name,
                                                          const std::string& suffix,
                                                          const std::string& asideSuffix) {
    return nk::Files::MoveAside(LocalFilePath(name, suffix), asideSuffix);
}

void ResManager::SaveLocalFile(const std::string& name, const std::string& data,
                               const std::string& suffix) {
    // Write-to-temporary-then-rename: a crash mid-save leaves the previous file whole.
    nk::Files::WriteTextAtomic(LocalFilePath(name, suffix), data);
}

void ResManager::ReadLocalRecord(const std::string& name, const std::string& suffix,
                                 const std::function<void(const nlohmann::json&)>& read) {
    std::optional<std::string> text = LoadLocalFile(name, suffix);
    // Nothing to read, or a failure already logged by LoadLocalFile: read is not called and the
    // caller's values stay as they are.
    if (!text || text->empty()) return;
    // With exceptions off, bad JSON comes back as a discarded value.
    nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
    if (!j.is_discarded()) {
        try {
            // A missing key or wrong type throws a JSON exception, caught below. Whatever read had
            // stored by then stays; other exceptions pass through to the caller.
            read(j);
            return;
        } catch (const nlohmann::json::exception&) {
        }
    }
    nk::Log::Error("local file " + name + suffix + " does not hold a readable record");
}

void ResManager::WriteLocalRecord(const std::string& name, const std::string& suffix,
                                  const std::function<void(nlohmann::json&)>& write) {
    // Starts as JSON null and becomes an object when write assigns its first key.
    nlohmann::json j;
    write(j);
    // dump throws on strings that are not valid UTF-8, and it runs before the file is touched.
    SaveLocalFile(name, j.dump(), suffix);
}

}  // namespace Core
