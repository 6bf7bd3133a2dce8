#pragma once
// The catalogue-backed asset system: loads assets by key (or by key and label), makes
// tracked instances of object templates and loads scenes. Every request calls back once, at
// the AssetCompletions stage of a later frame, never inside the call that asked: a failed one
// with null (an invalid SceneInstance for scenes) after one log line naming the key and why.
// A request handed back before it completes never calls back. In a page, a file the content
// package left out is fetched first (ContentDownloads), the frames going on meanwhile; its
// request calls back once the file is in, or with null when it could not come. Object
// templates become scene objects through InstantiateAsync (or Instantiate, once loaded):
//
//   nk::AssetSystem& assets = nk::Engine::Instance().Use<nk::AssetSystem>();
//   assets.Load<nk::TextAsset>("Greeting", "", [](auto greeting) { if (greeting)
//   Show(greeting->text); }); assets.InstantiateAsync("Enemy_Normal", "", parent,
//   [](nk::GameObject* guard) { ... });

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/assets/AssetCatalog.h"
#include "platform/assets/AssetHandle.h"
#include "platform/assets/ContentDownloads.h"
#include "platform/assets/SceneAsset.h"
#include "platform/assets/TextAsset.h"
#include "platform/engine/System.h"
#include "platform/templates/AssetRef.h"

namespace nk {

struct Template;
class TemplateLibrary;

// What a loader reads: the catalogue entry, the file's path and its whole content.
struct AssetFile {
    const AssetEntry& entry;
    const std::string& path;
    const std::string& text;
};

class AssetSystem final : public System {
public:
    static constexpr FrameStage kStage = FrameStage::AssetCompletions;

    AssetSystem();
    ~AssetSystem() override;
    AssetSystem(const AssetSystem&) = delete;
    AssetSystem& operator=(const AssetSystem&) = delete;

    // Where catalog.json and the asset files are: the folder set here, else $NK_CONTENT_DIR,
    // else the build's content folder. "" returns to the default.
    static void SetContentDir(std::string folder);
    static std::string ContentDir();
    // Reads the catalogue again; cached assets and templates are forgotten (objects made from
    // them stay as they are).
    bool ReloadCatalog();
    const AssetCatalog& catalog();

    // Where an asset's text comes from before its file in the content folder: a verified
    // content release (RemoteContent) hands back its own copy, or nothing to read the file.
    using TextSource = std::function<std::optional<std::string>(const AssetEntry&)>;
    void SetTextSource(TextSource source) { textSource_ = std::move(source); }

    // Loaders turn an asset file's text into a typed asset; built-ins: TextAsset ("text"),
    // Template ("template"), SceneAsset ("scene"). Registering a type name again replaces
    // its loader. A loader returns null for a file it cannot read, and says why in `why`
    // instead of logging: the asset system or the field naming the asset writes the one line.
    template <class T>
    static void RegisterLoader(
        std::string typeName,
        std::function<std::shared_ptr<const T>(const std::string& key, const std::string& text,
                                               std::string& why)>
            load) {
        RegisterFileLoader<T>(std::move(typeName),
                              [load = std::move(load)](const AssetFile& file, std::string& why) {
                                  return load(file.entry.key, file.text, why);
                              });
    }
    // Same, for loaders that need the entry or the path (files beside the asset).
    template <class T>
    static void RegisterFileLoader(
        std::string typeName,
        std::function<std::shared_ptr<const T>(const AssetFile&, std::string& why)> load) {
        std::string name = typeName;
        AddLoader(
            std::move(typeName), std::type_index(typeid(T)),
            [load = std::move(load), name](const AssetFile& file, std::string& why) {
                std::shared_ptr<const void> asset = load(file, why);
                if (!asset && why.empty()) why = "the " + name + " loader rejected " + file.path;
                return asset;
            },
            [] { AssetResolvers::Register<T>(&AssetSystem::ResolveForTemplates<T>); });
    }

    // Loads by key (label empty) or by key AND label; calls back on a later frame with the
    // asset, or with null on failure (after one log line naming the key and why).
    template <class T>
    void Load(const std::string& key, const std::string& label,
              std::function<void(std::shared_ptr<const T>)> done) {
        LoadAsync<T>(key, label, std::move(done));
    }
    // Load for a caller that names the type only at run time (a wrapper that keeps this
    // header out of its own); the asset reaches `done` erased.
    void LoadErased(std::type_index type, const std::string& key, const std::string& label,
                    std::function<void(std::shared_ptr<const void>)> done);
    // As Load, with a handle to follow or cancel the load, or release what it loaded.
    template <class T>
    AssetHandle<T> LoadAsync(const std::string& key, const std::string& label,
                             std::function<void(std::shared_ptr<const T>)> done) {
        std::function<void(std::shared_ptr<const void>)> erased;
        if (done)
            erased = [done = std::move(done)](std::shared_ptr<const void> asset) {
                done(std::static_pointer_cast<const T>(std::move(asset)));
            };
        return AssetHandle<T>(BeginLoad(std::type_index(typeid(T)), key, label, std::move(erased)));
    }
    // Synchronous. Null (and a log line) when the asset cannot be loaded.
    template <class T>
    std::shared_ptr<const T> LoadNow(const std::string& key) {
        std::string why;
        std::shared_ptr<const void> asset = LoadNowErased(std::type_index(typeid(T)), key, why);
        if (!asset) Fail(key, why);
        return std::static_pointer_cast<const T>(std::move(asset));
    }

    // What a template field naming an asset of type T resolves through: the running engine's
    // system, if it has one, loading now. It logs nothing: the field's error line gives `why`.
    template <class T>
    static std::shared_ptr<const T> ResolveForTemplates(const std::string& key, std::string& why) {
        return std::static_pointer_cast<const T>(
            ResolveForTemplatesErased(std::type_index(typeid(T)), key, why));
    }

    // Each completed load holds the asset in the cache once; releasing drops that hold and the
    // cache forgets the asset when none is left. Unknown or null assets are ignored.
    template <class T>
    void Release(const std::shared_ptr<const T>& asset) {
        ReleaseAsset(asset.get());
    }
    void ReleaseAsset(const void* asset);
    // Cancels a pending load (it will not call back) or releases what it loaded.
    void ReleaseHandle(const AssetHandleBase& handle) { ReleaseOp(handle.op_); }

    // Makes a tracked instance of template `key` (label as for Load) under `parent`, in the
    // template's local placement; null when it fails, as it does if `parent` is destroyed
    // before the load completes.
    void InstantiateAsync(const std::string& key, const std::string& label, Transform* parent,
                          std::function<void(GameObject*)> done);
    // A tracked copy of an already loaded template, made now.
    GameObject* Instantiate(const std::shared_ptr<const Template>& source, Transform* parent);
    // Destroys an instance this system made (at the end of the frame) and drops its hold on
    // the template; false, doing nothing, for any other object.
    bool ReleaseInstance(GameObject* instance);
    bool IsInstance(const GameObject* object) const;

    // Loads a scene: its root objects are built and activated. Single mode first unloads
    // every loaded scene object that is not kept alive (not when the load fails).
    void LoadSceneAsync(const std::string& key, LoadSceneMode mode,
                        std::function<void(const SceneInstance&)> done);
    // Destroys the root objects of a loaded scene (those still its roots and not kept alive);
    // calls back with an invalid instance when that scene is not loaded.
    void UnloadSceneAsync(const SceneInstance& scene,
                          std::function<void(const SceneInstance&)> done);
    const std::vector<SceneInstance>& loadedScenes() const { return scenes_; }

    // The loaded templates, for nested instantiation.
    const TemplateLibrary& templates() const { return *library_; }
    size_t pendingCount() const { return pending_.size(); }
    size_t cachedCount() const { return cache_.size(); }
    bool IsCached(const void* asset) const { return byPointer_.count(asset) != 0; }

    void Step(float dt) override;

private:
    using ErasedLoader =
        std::function<std::shared_ptr<const void>(const AssetFile&, std::string& why)>;
    struct CacheEntry {
        std::shared_ptr<const void> asset;
        int holds = 0;
    };
    struct Instance {
        Ref<GameObject> object;
        std::string cacheKey;  // empty when the template did not come from the cache
    };
    struct Resolved;

    static void AddLoader(std::string typeName, std::type_index type, ErasedLoader load,
                          std::function<void()> registerResolver);

    std::shared_ptr<detail::LoadOp> BeginLoad(
        std::type_index type, const std::string& key, const std::string& label,
        std::function<void(std::shared_ptr<const void>)> done);
    std::shared_ptr<detail::LoadOp> Enqueue(std::function<void(detail::LoadOp&)> run);
    std::shared_ptr<const void> LoadNowErased(std::type_index type, const std::string& key,
                                              std::string& why);
    static std::shared_ptr<const void> ResolveForTemplatesErased(std::type_index type,
                                                                 const std::string& key,
                                                                 std::string& why);
    void ReleaseOp(const std::shared_ptr<detail::LoadOp>& op);

    // Picks the catalogue entry for a request; false with `why` when there is none.
    bool Select(std::type_index type, const std::string& key, const std::string& label,
                Resolved& out, std::string& why);
    // Whether an asynchronous load must wait for the entry's file to be fetched first (then
    // Step runs it again once the download is done); `why` is set when that download failed.
    bool WaitsForFile(detail::LoadOp& op, const Resolved& r, std::string& why);
    // The cached asset of the entry, or the asset read now (then cached with no hold).
    std::shared_ptr<const void> Fetch(const Resolved& r, std::string& why);
    void LoadNested(const Json& nodes);
    void Hold(const std::string& cacheKey);
    void Drop(const std::string& cacheKey);
    void Track(GameObject* object, std::string cacheKey);
    void PruneInstances();
    static void Fail(const std::string& key, const std::string& why);

    AssetCatalog catalog_;
    TextSource textSource_;
    ContentDownloads downloads_;
    std::string catalogFolder_;
    bool catalogLoaded_ = false;
    std::unique_ptr<TemplateLibrary> library_;  // a pointer keeps its header out of this one
    std::vector<std::string> nesting_;          // templates being loaded, to stop self-inclusion
    std::vector<std::shared_ptr<detail::LoadOp>> pending_;
    std::unordered_map<std::string, CacheEntry> cache_;
    std::unordered_map<const void*, std::string> byPointer_;
    std::unordered_map<const GameObject*, Instance> instances_;
    size_t pruneAt_ = 64;
    std::vector<SceneInstance> scenes_;
    uint64_t nextSceneId_ = 0;
};

}  // namespace nk
