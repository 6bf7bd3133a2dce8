/*
 * Resolves a key and an optional label to a catalogue entry, turns that entry's file into a typed
 * asset, and caches it under its type and file name. An asynchronous request becomes a LoadOp in a
 * queue that Step drains, running Select, then a possible wait for a download, then Fetch and the
 * callback. Cached assets are counted by holds, which completed loads and tracked instances take
 * and releases drop. A raw pointer index and the instance records both refer back to cache keys,
 * so they must change in step with the cache. Changing the content folder empties the cache and
 * the template library at the next catalogue access.
 */
#include "platform/assets/AssetSystem.h"

#include <algorithm>
#include <cstdlib>

#include "platform/engine/Engine.h"
#include "platform/io/Files.h"
#include "platform/log/Log.h"
#include "platform/scene/Scene.h"
#include "platform/templates/TemplateLibrary.h"
#include "platform/time/Clock.h"

#ifndef NK_DEFAULT_CONTENT_DIR
#define NK_DEFAULT_CONTENT_DIR "content"
#endif

namespace nk {
namespace {

using Loader = std::function<std::shared_ptr<const void>(const AssetFile&, std::string& why)>;

// One row of the loader table. A row serves a request only if both the C++ type and the
// catalogue's type name match, so one C++ type may appear under several names.
struct LoaderInfo {
    std::string typeName;
    std::type_index type;
    Loader load;
    std::function<void()> registerResolver;
};

std::vector<LoaderInfo> BuiltInLoaders() {
    std::vector<LoaderInfo> table;
    table.push_back(
        {"text", std::type_index(typeid(TextAsset)),
         [](const AssetFile& file, std::string&) -> std::shared_ptr<const void> {
             return std::make_shared<const TextAsset>(TextAsset{file.entry.key, file.text});
         },
         [] {
             AssetResolvers::Register<TextAsset>(&AssetSystem::ResolveForTemplates<TextAsset>);
         }});
    table.push_back(
        {"template", std::type_index(typeid(Template)),
         [](const AssetFile& file, std::string& why) -> std::shared_ptr<const void> {
             // With exceptions turned off, a syntax error yields a discarded value instead of
             // throwing, so bad JSON and JSON of the wrong shape take the same failure path.
             Json root = Json::parse(file.text, nullptr, false);
             if (root.is_discarded() || !root.is_object()) {
                 why = file.path + " is not a JSON object";
                 return nullptr;
             }
             return std::make_shared<const Template>(Template{file.entry.key, std::move(root)});
         },
         [] { AssetResolvers::Register<Template>(&AssetSystem::ResolveForTemplates<Template>); }});
    table.push_back({"scene", std::type_index(typeid(SceneAsset)),
                     [](const AssetFile& file, std::string& why) -> std::shared_ptr<const void> {
                         Json root = Json::parse(file.text, nullptr, false);
                         // The order matters: the object test comes first and contains() comes
                         // before the index, because indexing a missing key on a non-const Json
                         // would insert it.
                         if (root.is_discarded() || !root.is_object() ||
                             !root.contains("objects") || !root["objects"].is_array()) {
                             why = file.path + " is not a JSON object with an \"objects\" list";
                             return nullptr;
                         }
                         return std::make_shared<const SceneAsset>(
                             SceneAsset::FromObjects(file.entry.key, std::move(root["objects"])));
                     },
                     [] {
                         AssetResolvers::Register<SceneAsset>(
                             &AssetSystem::ResolveForTemplates<SceneAsset>);
                     }});
    return table;
}

std::vector<LoaderInfo>& Loaders() {
    // Built on first use, so loaders can also be registered from static initialisers in other
    // source files. The table is shared by the whole process, not owned by one AssetSystem.
    static std::vector<LoaderInfo> table = BuiltInLoaders();
    return table;
}

std::string& ContentDirOverride() {
    static std::string folder;
    return folder;
}

// Lists every name registered for the type for use in error text, for example 'text' or 'note'
// with the quotes included. An empty result means that no loader handles the type.
std::string TypeNamesOf(std::type_index type) {
    std::string names;
    for (const LoaderInfo& l : Loaders())
        if (l.type == type) names += (names.empty() ? "'" : " or '") + l.typeName + "'";
    return names;
}

}  // namespace

// The outcome of Select. The entry pointer leads into the catalogue and must not outlive a reload,
// which is why a request that waits for a download selects again when it resumes. The loader is an
// index, so it stays good when the table grows.
struct AssetSystem::Resolved {
    const AssetEntry* entry = nullptr;
    size_t loader = 0;
    bool primary = false;  // what an unlabelled load of the key picks
    std::string cacheKey;
};

AssetSystem::AssetSystem() : library_(std::make_unique<TemplateLibrary>()) {
    // Tests may have cleared the resolver table; every loader's type resolves again.
    for (const LoaderInfo& l : Loaders()) l.registerResolver();
}

// Defined here because the header only forward-declares TemplateLibrary, and the unique_ptr needs
// the complete type to delete it.
AssetSystem::~AssetSystem() = default;

void AssetSystem::SetContentDir(std::string folder) {
    ContentDirOverride() = std::move(folder);
}

std::string AssetSystem::ContentDir() {
    if (!ContentDirOverride().empty()) return ContentDirOverride();
    // A variable that is set but empty counts as unset.
    if (const char* env = std::getenv("NK_CONTENT_DIR"); env && *env) return env;
    return NK_DEFAULT_CONTENT_DIR;
}

bool AssetSystem::ReloadCatalog() {
    catalogFolder_ = ContentDir();
    // Set before the read, so a catalogue that fails to load is not read again on each lookup.
    // Another attempt needs a changed folder or an explicit reload.
    catalogLoaded_ = true;
    // Whatever was read from the old catalogue may be stale now; live objects keep theirs.
    cache_.clear();
    // Must be emptied together with the cache: its keys are raw addresses that only the cached
    // pointers were sure to keep alive.
    byPointer_.clear();
    *library_ = TemplateLibrary();
    std::string error;
    if (!catalog_.LoadFolder(catalogFolder_, error)) {
        Log::Error("asset catalogue: " + error);
        return false;
    }
    return true;
}

const AssetCatalog& AssetSystem::catalog() {
    // Comparing the folder on each access makes a new SetContentDir or environment value take
    // effect at the next lookup, without an explicit reload.
    if (!catalogLoaded_ || ContentDir() != catalogFolder_) ReloadCatalog();
    return catalog_;
}

void AssetSystem::AddLoader(std::string typeName, std::type_index type, ErasedLoader load,
                            std::function<void()> registerResolver) {
    std::vector<LoaderInfo>& table = Loaders();
    // The search runs before the row is built, since building it moves typeName away.
    auto it = std::find_if(table.begin(), table.end(),
                           [&](const LoaderInfo& l) { return l.typeName == typeName; });
    LoaderInfo info{std::move(typeName), type, std::move(load), std::move(registerResolver)};
    // Registered at once, because systems that already exist ran their own registration in the
    // constructor and will not do so again.
    info.registerResolver();
    // Rows are replaced in place or appended, never removed, so an index held in a Resolved keeps
    // naming the same type name.
    if (it == table.end())
        table.push_back(std::move(info));
    else
        *it = std::move(info);
}

bool AssetSystem::Select(std::type_index type, const std::string& key, const std::string& label,
                         Resolved& out, std::string& why) {
    const AssetCatalog& cat = catalog();
    const std::vector<size_t>& ids = cat.WithKey(key);
    if (ids.empty()) {
        why = "no such key in the catalogue";
        return false;
    }
    const std::vector<LoaderInfo>& loaders = Loaders();
    // Gives the row that can load this entry as the requested type, or -1 when the entry's type
    // name belongs to another C++ type.
    auto loaderOf = [&](const AssetEntry& e) -> long {
        for (size_t i = 0; i < loaders.size(); ++i)
            if (loaders[i].type == type && loaders[i].typeName == e.type) return long(i);
        return -1;
    };
    std::string wanted = TypeNamesOf(type);
    if (wanted.empty()) {
        why = "no loader is registered for the type asked for";
        return false;
    }
    const AssetEntry* first = nullptr;
    const AssetEntry* unlabelled = nullptr;
    const AssetEntry* labelled = nullptr;
    // One pass notes three candidates in catalogue order. With variants labelled 'hard', none and
    // 'easy', a plain load takes the second, the label 'easy' takes the third and the label 'boss'
    // finds nothing. If no variant were unlabelled, a plain load would take the first.
    for (size_t id : ids) {
        const AssetEntry& e = cat.entries()[id];
        if (loaderOf(e) < 0) continue;
        if (!first) first = &e;
        if (!unlabelled && e.labels.empty()) unlabelled = &e;
        if (!labelled && !label.empty() && e.HasLabel(label)) labelled = &e;
    }
    // The key exists, but only under other types. The message names the first entry's type and
    // ends up as: asset 'X': is a 'text' asset, not 'template'.
    if (!first) {
        why = "is a '" + cat.entries()[ids.front()].type + "' asset, not " + wanted;
        return false;
    }
    // An unlabelled load prefers the variant without labels, so labelled variants can be
    // added beside an asset without changing what plain loads get.
    const AssetEntry* primary = unlabelled ? unlabelled : first;
    const AssetEntry* chosen = label.empty() ? primary : labelled;
    if (!chosen) {
        why = "no " + wanted + " asset carries both the key and the label '" + label + "'";
        return false;
    }
    out.entry = chosen;
    out.loader = size_t(loaderOf(*chosen));
    // A labelled request can also land on the primary entry, when every variant has labels and the
    // first one matches.
    out.primary = chosen == primary;
    // The type is part of the key because one file may be listed under two types and yield two
    // different assets. The newline keeps the two parts apart.
    out.cacheKey = chosen->type + '\n' + chosen->file;
    return true;
}

bool AssetSystem::WaitsForFile(detail::LoadOp& op, const Resolved& r, std::string& why) {
    // A non-null value means that this is the second run, after Step saw the download finish.
    // Moving it out clears op.awaiting, so the request does not wait again. An empty reason means
    // success, which callers test with why.empty() before they fetch.
    if (std::shared_ptr<const ContentDownload> came = std::move(op.awaiting)) {
        why = came->why;
        return false;
    }
    // A cached asset needs no file, so no download is started for it.
    if (cache_.count(r.cacheKey)) return false;
    op.awaiting = downloads_.Bring(catalog_.folder(), r.entry->file);
    return op.awaiting != nullptr;
}

std::shared_ptr<const void> AssetSystem::Fetch(const Resolved& r, std::string& why) {
    // A hit skips the loader and the nested walk, both of which ran when the entry was first
    // cached.
    if (auto it = cache_.find(r.cacheKey); it != cache_.end()) return it->second.asset;
    const AssetEntry& entry = *r.entry;
    std::string path = catalog_.PathOf(entry);
    // The text source is asked first; the content folder is read only when there is no source or
    // it returns nothing.
    std::optional<std::string> text = textSource_ ? textSource_(entry) : std::nullopt;
    if (!text) text = Files::ReadText(path);
    if (!text) {
        why = "cannot read " + path;
        return nullptr;
    }
    const LoaderInfo& loader = Loaders()[r.loader];
    std::shared_ptr<const void> asset = loader.load(AssetFile{entry, path, *text}, why);
    if (!asset) return nullptr;
    // Nested templates are part of the load: instantiation must find them all loaded. One
    // that does not load costs only the objects naming it, which the builder reports.
    if (loader.type == std::type_index(typeid(Template))) {
        const Template& t = *static_cast<const Template*>(asset.get());
        // The key stays on the stack while the children are walked, so a template that includes
        // itself, directly or through others, is recognised in LoadNested.
        nesting_.push_back(entry.key);
        if (auto children = t.root.find("children"); children != t.root.end())
            LoadNested(*children);
        nesting_.pop_back();
        // Nested references carry a key without a label, so only the variant that a plain load
        // picks goes into the library under that key.
        if (r.primary) library_->Add(std::static_pointer_cast<const Template>(asset));
    } else if (loader.type == std::type_index(typeid(SceneAsset))) {
        LoadNested(static_cast<const SceneAsset*>(asset.get())->objects());
    }
    // Starts with no holds; asynchronous loads and Track add theirs afterwards. Assets from
    // LoadNow and nested templates stay at zero, and remain cached until something drops them or
    // the catalogue is reloaded.
    cache_[r.cacheKey] = CacheEntry{asset, 0};
    // Lets callers release by pointer alone. The cache owns the asset, so the address cannot be
    // reused while this entry exists.
    byPointer_[asset.get()] = r.cacheKey;
    return asset;
}

void AssetSystem::LoadNested(const Json& nodes) {
    // The builder refuses what nests deeper than its limits, with an error line; loading
    // those templates would be wasted.
    if (nesting_.size() > size_t(TemplateLibrary::kMaxNesting)) return;
    // A walk of its own instead of recursion: content may nest children thousands deep.
    std::vector<const Json*> open{&nodes};
    while (!open.empty()) {
        const Json& list = *open.back();
        open.pop_back();
        if (!list.is_array()) continue;
        for (const Json& node : list) {
            if (!node.is_object()) continue;
            if (auto t = node.find("template"); t != node.end() && t->is_string()) {
                // References and pointers into the JSON stay valid through the nested loads,
                // because the Fetch that called this still owns the asset.
                const std::string& key = t->get_ref<const std::string&>();
                // If A contains B and B contains A, the stack holds A and B when A is met again,
                // so it is skipped. Without this the two would load each other until the depth
                // limit.
                bool busy = std::find(nesting_.begin(), nesting_.end(), key) != nesting_.end();
                if (!busy && !library_->Contains(key) && !library_->WhyUnloadable(key)) {
                    Resolved r;
                    std::string why;
                    // Failures are recorded with their reason, so a broken template named by many
                    // nodes is tried once, not once per node.
                    if (!Select(std::type_index(typeid(Template)), key, "", r, why) ||
                        !Fetch(r, why))
                        library_->NoteUnloadable(key, std::move(why));
                }
            }
            if (auto c = node.find("children"); c != node.end()) open.push_back(&*c);
        }
    }
}

void AssetSystem::Fail(const std::string& key, const std::string& why) {
    Log::Error("asset '" + key + "': " + why);
}

std::shared_ptr<detail::LoadOp> AssetSystem::Enqueue(std::function<void(detail::LoadOp&)> run) {
    auto op = std::make_shared<detail::LoadOp>();
    // Step compares this with the current frame, so a request made in frame 10 runs in frame 11 at
    // the earliest.
    op->frame = Engine::Instance().clock().frameCount();
    op->run = std::move(run);
    pending_.push_back(op);
    return op;
}

std::shared_ptr<detail::LoadOp> AssetSystem::BeginLoad(
    std::type_index type, const std::string& key, const std::string& label,
    std::function<void(std::shared_ptr<const void>)> done) {
    return Enqueue([this, type, key, label, done = std::move(done)](detail::LoadOp& op) {
        Resolved r;
        std::string why;
        std::shared_ptr<const void> asset;
        if (Select(type, key, label, r, why)) {
            // Returning with the status still Pending and op.awaiting set tells Step to keep the
            // request and run it again.
            if (WaitsForFile(op, r, why)) return;
            if (why.empty()) asset = Fetch(r, why);
        }
        if (!asset) {
            op.status = LoadStatus::Failed;
            Fail(key, why);
            if (done) done(nullptr);
            return;
        }
        // The hold, the status and the result are all in place before the callback runs, so the
        // callback may itself release the asset or the handle.
        Hold(r.cacheKey);
        op.status = LoadStatus::Succeeded;
        op.result = asset;
        if (done) done(std::move(asset));
    });
}

std::shared_ptr<const void> AssetSystem::LoadNowErased(std::type_index type, const std::string& key,
                                                       std::string& why) {
    Resolved r;
    // Takes no hold and does not wait for a download: unless the asset is cached or the text
    // source supplies it, its file must be readable at this moment.
    if (!Select(type, key, "", r, why)) return nullptr;
    return Fetch(r, why);
}

void AssetSystem::LoadErased(std::type_index type, const std::string& key, const std::string& label,
                             std::function<void(std::shared_ptr<const void>)> done) {
    // The handle is dropped, but the queue keeps the request alive, so it still completes. The
    // caller gives the asset back through its pointer.
    BeginLoad(type, key, label, std::move(done));
}

std::shared_ptr<const void> AssetSystem::ResolveForTemplatesErased(std::type_index type,
                                                                   const std::string& key,
                                                                   std::string& why) {
    // With no engine, or no asset system in it, the result is null and why is left as it was.
    if (!Engine::HasInstance()) return nullptr;
    AssetSystem* system = Engine::Instance().Find<AssetSystem>();
    return system ? system->LoadNowErased(type, key, why) : nullptr;
}

void AssetSystem::Step(float) {
    const int64_t now = Engine::Instance().clock().frameCount();
    // Callbacks may ask for more: those land past `count` and wait for the next frame.
    const size_t count = pending_.size();
    // Counts the requests that stay and is also the next slot to write. It never passes i, so
    // compacting in place overwrites only slots already moved out.
    size_t kept = 0;
    for (size_t i = 0; i < count; ++i) {
        // Taken out of the vector before it runs, because a callback that queues more work may
        // reallocate pending_.
        std::shared_ptr<detail::LoadOp> op = std::move(pending_[i]);
        if (op->status != LoadStatus::Pending) continue;  // cancelled
        if (op->frame >= now || (op->awaiting && !op->awaiting->done)) {
            pending_[kept++] = std::move(op);
            continue;
        }
        // Held in a local during the call, so clearing op->run cannot destroy the closure while it
        // is executing.
        std::function<void(detail::LoadOp&)> run = std::move(op->run);
        run(*op);
        // It began to wait for its file: it runs again once that is here.
        if (op->status == LoadStatus::Pending && op->awaiting) {
            op->run = std::move(run);
            pending_[kept++] = std::move(op);
        }
    }
    // Slides requests added during the loop down behind the kept ones. With three at the start,
    // one finished and one added, the new one moves from index 3 to 2 and the size becomes 3.
    for (size_t i = count; i < pending_.size(); ++i) pending_[kept++] = std::move(pending_[i]);
    pending_.resize(kept);
}

void AssetSystem::ReleaseOp(const std::shared_ptr<detail::LoadOp>& op) {
    if (!op) return;
    if (op->status == LoadStatus::Pending) {
        op->status = LoadStatus::Released;
        // Frees the callback and its captures right away; the empty request stays queued until the
        // next Step skips it.
        op->run = nullptr;
    } else if (op->status == LoadStatus::Succeeded) {
        ReleaseAsset(op->result.get());
        // The changed status makes a second release of the same handle do nothing, so the hold is
        // dropped only once.
        op->status = LoadStatus::Released;
        op->result.reset();
    }
}

void AssetSystem::ReleaseAsset(const void* asset) {
    if (!asset) return;
    auto it = byPointer_.find(asset);
    if (it != byPointer_.end()) Drop(it->second);
}

void AssetSystem::Hold(const std::string& cacheKey) {
    if (auto it = cache_.find(cacheKey); it != cache_.end()) ++it->second.holds;
}

void AssetSystem::Drop(const std::string& cacheKey) {
    auto it = cache_.find(cacheKey);
    // Two holds become one and the asset stays; one becomes zero and it goes. An asset without
    // holds falls to -1 and is forgotten as well.
    if (it == cache_.end() || --it->second.holds > 0) return;
    // ReleaseAsset passes the very string stored in this index, so cacheKey must not be read after
    // this erase. It also has to precede the cache erase, which ends the entry the pointer is read
    // from.
    byPointer_.erase(it->second.asset.get());
    cache_.erase(it);
}

void AssetSystem::Track(GameObject* object, std::string cacheKey) {
    // Pruning comes before the insert, since a new record has no object set until the last line
    // and would look dead.
    if (instances_.size() >= pruneAt_) PruneInstances();
    auto [it, added] = instances_.try_emplace(object);
    // Same address as a destroyed instance: that record is stale.
    if (!added && !it->second.cacheKey.empty()) Drop(it->second.cacheKey);
    if (!cacheKey.empty()) Hold(cacheKey);
    it->second = Instance{Ref<GameObject>(object), std::move(cacheKey)};
}

void AssetSystem::PruneInstances() {
    // Instances destroyed by other means leave their records behind, each still holding its
    // template. This is where those holds are dropped.
    for (auto it = instances_.begin(); it != instances_.end();) {
        if (it->second.object) {
            ++it;
            continue;
        }
        if (!it->second.cacheKey.empty()) Drop(it->second.cacheKey);
        it = instances_.erase(it);
    }
    // Doubling keeps the sweeps rare as the map grows: 100 live instances put the next one at 200,
    // while 10 live ones leave it at 64.
    pruneAt_ = std::max<size_t>(64, instances_.size() * 2);
}

void AssetSystem::InstantiateAsync(const std::string& key, const std::string& label,
                                   Transform* parent, std::function<void(GameObject*)> done) {
    Ref<GameObject> parentObject(parent ? &parent->gameObject() : nullptr);
    // Kept apart from the reference, so that a parent destroyed during the wait is not mistaken
    // for a request without a parent.
    bool hasParent = parent != nullptr;
    Enqueue(
        [this, key, label, parentObject, hasParent, done = std::move(done)](detail::LoadOp& op) {
            Resolved r;
            std::string why;
            std::shared_ptr<const void> asset;
            if (Select(std::type_index(typeid(Template)), key, label, r, why)) {
                if (WaitsForFile(op, r, why)) return;
                if (why.empty()) asset = Fetch(r, why);
            }
            if (asset && hasParent && (!parentObject || parentObject->destroying())) {
                asset = nullptr;
                why = "the parent was destroyed before the instance could be made";
            }
            GameObject* object = nullptr;
            if (asset) {
                const Template& source = *static_cast<const Template*>(asset.get());
                object =
                    library_->Instantiate(source, hasParent ? &parentObject->transform() : nullptr);
                if (!object) why = "the template could not be instantiated";
            }
            if (!object) {
                op.status = LoadStatus::Failed;
                Fail(key, why);
                if (done) done(nullptr);
                return;
            }
            // The hold belongs to the instance and not to the request, so it lasts until the
            // instance is released or its record is pruned.
            Track(object, r.cacheKey);
            op.status = LoadStatus::Succeeded;
            op.result = std::move(asset);
            if (done) done(object);
        });
}

GameObject* AssetSystem::Instantiate(const std::shared_ptr<const Template>& source,
                                     Transform* parent) {
    if (!source) return nullptr;
    GameObject* object = library_->Instantiate(*source, parent);
    if (!object) return nullptr;
    auto it = byPointer_.find(source.get());
    // A template that is not in the cache gets an empty key: the instance is tracked but holds
    // nothing.
    Track(object, it == byPointer_.end() ? std::string() : it->second);
    return object;
}

bool AssetSystem::ReleaseInstance(GameObject* instance) {
    if (!instance) return false;
    auto it = instances_.find(instance);
    if (it == instances_.end()) return false;
    // The record may belong to a destroyed object whose address was reused. Its hold is dropped in
    // either case, but the object now at that address is left alone.
    bool live = it->second.object.get() == instance;
    if (!it->second.cacheKey.empty()) Drop(it->second.cacheKey);
    instances_.erase(it);
    if (!live) return false;
    instance->scene().Destroy(instance);
    return true;
}

bool AssetSystem::IsInstance(const GameObject* object) const {
    auto it = instances_.find(object);
    return it != instances_.end() && it->second.object.get() == object;
}

void AssetSystem::LoadSceneAsync(const std::string& key, LoadSceneMode mode,
                                 std::function<void(const SceneInstance&)> done) {
    Enqueue([this, key, mode, done = std::move(done)](detail::LoadOp& op) {
        Resolved r;
        std::string why;
        std::shared_ptr<const void> asset;
        if (Select(std::type_index(typeid(SceneAsset)), key, "", r, why)) {
            if (WaitsForFile(op, r, why)) return;
            if (why.empty()) asset = Fetch(r, why);
        }
        if (!asset) {
            op.status = LoadStatus::Failed;
            Fail(key, why);
            if (done) done(SceneInstance{key, 0, {}});
            return;
        }
        Scene& scene = Engine::Instance().scene();
        // Reached only once the new scene's asset is in hand, so a failed load leaves the current
        // scene untouched.
        if (mode == LoadSceneMode::Single) {
            scene.UnloadNonPersistent();
            scenes_.clear();
            PruneInstances();
        }
        const SceneAsset& source = *static_cast<const SceneAsset*>(asset.get());
        // Ids start at 1, which leaves 0 to mark the invalid instance given to callbacks on
        // failure.
        SceneInstance instance{key, ++nextSceneId_, {}};
        if (GameObject* h = library_->Instantiate(source.holder, nullptr)) {
            // A copy of the child list, because detaching the children below changes the original.
            // They are detached first so that they do not go with the holder.
            std::vector<Transform*> roots = h->transform().children();
            for (Transform* t : roots) instance.roots.emplace_back(&t->gameObject());
            for (Transform* t : roots) t->SetParent(nullptr, true);
            scene.DestroyImmediate(h);
        }
        scenes_.push_back(instance);
        op.status = LoadStatus::Succeeded;
        op.result = std::move(asset);
        if (done) done(instance);
    });
}

void AssetSystem::UnloadSceneAsync(const SceneInstance& target,
                                   std::function<void(const SceneInstance&)> done) {
    // Id and key are copied because the request runs in a later frame, when the caller's instance
    // may be gone. The id tells apart two loads of the same scene key.
    uint64_t id = target.id;
    std::string key = target.key;
    Enqueue([this, id, key, done = std::move(done)](detail::LoadOp& op) {
        auto it = std::find_if(scenes_.begin(), scenes_.end(),
                               [id](const SceneInstance& s) { return s.id == id; });
        if (id == 0 || it == scenes_.end()) {
            op.status = LoadStatus::Failed;
            Log::Error("scene '" + key + "': cannot unload, it is not loaded");
            if (done) done(SceneInstance{key, 0, {}});
            return;
        }
        // Moved out before the erase, since the roots are still needed below and by the callback.
        SceneInstance instance = std::move(*it);
        scenes_.erase(it);
        Scene& scene = Engine::Instance().scene();
        for (Ref<GameObject>& root : instance.roots)
            if (root && !root->transform().parent() && !scene.IsPersistent(*root))
                scene.DestroyImmediate(root.get());
        // Drops the template holds of tracked instances that were destroyed with the roots.
        PruneInstances();
        op.status = LoadStatus::Succeeded;
        if (done) done(instance);
    });
}

}  // namespace nk
