/*
 * Serves assets from a downloaded release in place of the built ones, and fetches newer releases
 * from a server. A release moves through three slots: a check puts a verified catalogue in
 * checked_, UpdateCatalogs moves it to taken_, and ServeTargetIfComplete makes it served_ once the
 * cache holds all its packages, or leaves it in the cache for the next start. Initialise has to
 * run first, as it creates the cache and the verifier the other steps use. Work put off to the
 * main thread goes through Later, which drops it when this object is gone.
 */
#include "platform/content/RemoteContent.h"

#include <algorithm>
#include <unordered_set>

#include "platform/assets/AssetSystem.h"
#include "platform/engine/Engine.h"
#include "platform/log/Log.h"

namespace nk {

namespace {

// The asset a plain load of `key` picks, as AssetSystem picks it: the first without labels.
const ReleaseAsset* FindText(const ReleaseCatalog& catalog, const std::string& key,
                             const ReleasePackage** holder) {
    for (const ReleasePackage& package : catalog.packages)
        for (const ReleaseAsset& asset : package.assets)
            if (asset.key == key && asset.labels.empty() && asset.type == "text") {
                *holder = &package;
                return &asset;
            }
    return nullptr;
}

void LogFailure(const std::string& what, const std::string& why) {
    Log::Error("remote content: " + what + ": " + why);
}

}  // namespace

const char* ToString(ContentStatus status) {
    return status == ContentStatus::Succeeded ? "Succeeded" : "Failed";
}

RemoteContent::RemoteContent()
    : client_({}, std::chrono::duration_cast<std::chrono::milliseconds>(kStallTimeout)) {
    // Every asset load of the game reads the served release's copy when it has one.
    Engine::Instance().Use<AssetSystem>().SetTextSource(
        [this, alive = alive_](const AssetEntry& entry) -> std::optional<std::string> {
            // The source may be called after this object is gone, so the shared flag is tested
            // before `this` is used. Returning nothing leaves the asset to the built content.
            return *alive ? ServedText(entry) : std::nullopt;
        });
}

std::optional<std::string> RemoteContent::ServedText(const AssetEntry& entry) const {
    if (!served_) return std::nullopt;
    for (const ReleasePackage& package : served_->catalog.packages)
        for (const ReleaseAsset& asset : package.assets)
            if (asset.key == entry.key && asset.type == entry.type &&
                asset.labels == entry.labels) {
                // At most one asset can match, as Parse refuses a second of the same key, type and
                // labels, so a failed read ends the search and falls back to the built copy.
                std::string error;
                std::optional<std::string> bytes;
                if (cache_->HasPackage(package, error))
                    bytes = cache_->ReadAsset(package, asset, error);
                if (!bytes)
                    LogFailure("asset '" + entry.key + "' from the cache",
                               error + "; the built one is used");
                return bytes;
            }
    return std::nullopt;
}

void RemoteContent::Serve(std::optional<SignedRelease> release) {
    // served_ is replaced before the reload, so that reads it causes already get the new release.
    // Pointers into the old release, from Target or FindText, are no longer valid after this line.
    served_ = std::move(release);
    // What was read before may differ in the release now served.
    Engine::Instance().Use<AssetSystem>().ReloadCatalog();
}

// Clears the flag that the text source, the work posted by Later and the catalogue answers hold a
// share of, so that those still to come do nothing to this object.
RemoteContent::~RemoteContent() {
    *alive_ = false;
}

void RemoteContent::Later(std::function<void()> work) {
    Engine::Instance().mainThread().Post([alive = alive_, work = std::move(work)] {
        if (*alive) work();
    });
}

void RemoteContent::Initialise(RemoteContentOptions options,
                               std::function<void(ContentStatus)> done) {
    download_.reset();  // it wrote into the cache being replaced; it will not call back
    serverUrl_ = options.serverUrl;
    if (!serverUrl_.empty() && serverUrl_.back() != '/') serverUrl_ += '/';
    keepFree_ = options.keepFree;
    pieceBytes_ = options.pieceBytes;
    cache_ = std::make_unique<ContentCache>(options.cacheFolder);
    served_.reset();
    checked_.reset();
    taken_.reset();
    cachedVersion_ = 0;
    keepForNextStart_ = false;
    std::string error;
    builtVersion_ = BuiltReleaseVersion(AssetSystem::ContentDir(), error);
    if (builtVersion_ < 0) {
        LogFailure("the built content's release", error);
        builtVersion_ = 0;
    }
    error.clear();
    verifier_ = ReleaseVerifier::FromHexKey(options.publicKeyHex, error);
    ContentStatus status = ContentStatus::Succeeded;
    if (!verifier_) {
        // Without the key nothing downloaded or cached can be trusted: built content only.
        serverUrl_.clear();
        LogFailure("the release key", error);
        status = ContentStatus::Failed;
    } else if (std::optional<SignedRelease> cached = cache_->LoadRelease(*verifier_, error);
               cached && cached->catalog.version <= builtVersion_) {
        // The game was updated past it: its built content is newer than the cached release.
        Log::Info("remote content: the cached release " + std::to_string(cached->catalog.version) +
                  " is not above the built content's " + std::to_string(builtVersion_) +
                  "; it is not served and its packages are removed");
        cache_->RemoveAllBut({}, true);
    } else if (cached) {
        // Once a start, every package is hashed: a release is served whole or not at all.
        cachedVersion_ = cached->catalog.version;
        bool whole = true;
        std::string why;
        for (const ReleasePackage& package : cached->catalog.packages)
            if (!cache_->HasPackage(package, why)) {
                if (whole) error = why;
                whole = false;
            }
        // This comes before the move into Serve because it points into `cached`. The release is
        // kept even when incomplete, so its good packages need not be fetched again.
        cache_->RemoveAllBut({&cached->catalog}, true);
        if (whole) {
            Serve(std::move(cached));
            Log::Info("remote content: serving release " + std::to_string(cachedVersion_) +
                      " from the cache");
        } else {
            LogFailure("release " + std::to_string(cachedVersion_) + " in the cache",
                       error + "; the built content is served until it is fetched again");
        }
    } else {
        Log::Info("remote content: no cached release (" + error + ")");
        cache_->RemoveAllBut({}, true);
    }
    // Only a bad release key gives Failed; without a usable cached release the result is still
    // Succeeded, with the built content in use.
    Later([done = std::move(done), status] {
        if (done) done(status);
    });
}

void RemoteContent::CheckForCatalogUpdates(
    std::function<void(ContentStatus, const std::vector<std::string>&)> done) {
    // Initialise empties the address when the key is bad, so past this test verifier_ is set.
    if (serverUrl_.empty()) {
        Later([done = std::move(done)] {
            if (done) done(ContentStatus::Succeeded, {});
        });
        return;
    }
    // Both files arrive in either order; the second answer decides.
    struct Fetch {
        HttpResult catalog, signature;
        int answers = 0;
    };
    auto fetch = std::make_shared<Fetch>();
    auto decide = [this, fetch, done = std::move(done)] {
        std::vector<std::string> changed;
        std::string error;
        for (HttpResult* result : {&fetch->catalog, &fetch->signature})
            if (!result->completed || result->status != 200)
                error = result->completed ? "the server answered " + std::to_string(result->status)
                                          : result->error;
        std::optional<ReleaseCatalog> catalog;
        if (error.empty())
            catalog = verifier_->VerifyCatalog(fetch->catalog.body, fetch->signature.body, error);
        if (!catalog) {
            LogFailure("the catalogue at " + catalogName() + " is refused", error);
            if (done) done(ContentStatus::Failed, changed);
            return;
        }
        // With built 5 and cached 7 the floor is 7: release 8 is newer, 7 is offered only as a
        // repair, and 6 is logged and left alone. In the last case, and for an intact 7, `done`
        // gets Succeeded with no names.
        const int64_t floor = std::max(builtVersion_, cachedVersion_);
        bool newer = catalog->version > floor;
        // The cached release again only when the cache lost (or spoilt) some of its packages.
        bool repair = false;
        if (catalog->version == cachedVersion_ && catalog->version > builtVersion_)
            for (const ReleasePackage& package : catalog->packages)
                repair = repair || !cache_->HasPackage(package);
        if (newer || repair) {
            // The text and signature are kept as received, because the signature holds for those
            // exact bytes only. The catalogue has its own copies of the strings, so the body can
            // be moved away.
            checked_ = SignedRelease{std::move(*catalog), std::move(fetch->catalog.body),
                                     std::move(fetch->signature.body)};
            changed.push_back(catalogName());
        } else if (catalog->version < floor) {
            Log::Warning("remote content: the server offers release " +
                         std::to_string(catalog->version) + ", older than release " +
                         std::to_string(floor) + " the device has; kept what it has");
        }
        if (done) done(ContentStatus::Succeeded, changed);
    };
    auto answer = [alive = alive_, fetch, decide](HttpResult& into, HttpResult& result) {
        // The result is stored before it is counted, so `decide` sees both. A failed request
        // counts as an answer too, and if this object is gone `decide` is skipped, since it uses
        // `this`.
        into = std::move(result);
        if (*alive && ++fetch->answers == 2) decide();
    };
    client_.GetAsync(
        serverUrl_ + "catalog.json",
        [fetch, answer](HttpResult& result) { answer(fetch->catalog, result); }, {}, nullptr,
        kMaxCatalogBytes);
    client_.GetAsync(
        serverUrl_ + "catalog.json.sig",
        [fetch, answer](HttpResult& result) { answer(fetch->signature, result); }, {}, nullptr,
        kMaxCatalogBytes);
}

void RemoteContent::UpdateCatalogs(
    const std::vector<std::string>& names,
    std::function<void(ContentStatus, const std::vector<ContentLocator>&)> done) {
    ContentStatus status = ContentStatus::Succeeded;
    std::vector<ContentLocator> locators;
    for (const std::string& name : names) {
        if (name != catalogName() || !checked_) {
            LogFailure("update of catalogue '" + name + "'", "no checked release of that name");
            status = ContentStatus::Failed;
            continue;
        }
        taken_ = std::move(checked_);
        // A moved-from optional still holds a value, so without this reset the test above would go
        // on passing when a name is given twice.
        checked_.reset();
        ContentLocator locator{name, {}};
        // The keys are collected before ServeTargetIfComplete, which may empty taken_. A key
        // shared by several assets is listed once for each.
        for (const ReleasePackage& package : taken_->catalog.packages)
            for (const ReleaseAsset& asset : package.assets) locator.keys.push_back(asset.key);
        locators.push_back(std::move(locator));
        if (!ServeTargetIfComplete()) status = ContentStatus::Failed;
    }
    Later([done = std::move(done), status, locators = std::move(locators)] {
        if (done) done(status, locators);
    });
}

const SignedRelease* RemoteContent::Target() const {
    if (taken_) return &*taken_;
    return served_ ? &*served_ : nullptr;
}

std::vector<const ReleasePackage*> RemoteContent::PackagesFor(
    const std::vector<std::string>& keys) const {
    std::vector<const ReleasePackage*> packages;
    const SignedRelease* target = Target();
    if (!target) return packages;
    std::unordered_set<std::string> wanted(keys.begin(), keys.end());
    for (const ReleasePackage& package : target->catalog.packages)
        for (const ReleaseAsset& asset : package.assets)
            if (wanted.count(asset.key)) {
                // The break adds a package once however many of the keys it holds; a key found in
                // no package is passed over.
                packages.push_back(&package);
                break;
            }
    return packages;
}

// True also means "not complete yet": the release stays in taken_ for a later download to finish.
// Only a failed store gives false.
bool RemoteContent::ServeTargetIfComplete() {
    if (!taken_) return true;
    for (const ReleasePackage& package : taken_->catalog.packages)
        if (!cache_->HasPackage(package)) return true;
    std::string error;
    const int64_t version = taken_->catalog.version;
    if (!cache_->StoreRelease(*taken_, error)) {
        LogFailure("release " + std::to_string(version), error + "; it is not served");
        taken_.reset();
        return false;
    }
    cachedVersion_ = version;
    if (keepForNextStart_) {
        // The served release stays in use until the game restarts, so its packages are kept next
        // to the new ones.
        std::vector<const ReleaseCatalog*> keep = {&taken_->catalog};
        if (served_) keep.push_back(&served_->catalog);
        cache_->RemoveAllBut(keep, false);
        taken_.reset();
        Log::Info("remote content: release " + std::to_string(version) +
                  " is in the cache; it is served from the next start");
        return true;
    }
    Serve(std::move(taken_));
    taken_.reset();
    // The clean-up comes after Serve, so the old release's packages go only once it is no longer
    // the one served.
    cache_->RemoveAllBut({&served_->catalog}, false);
    Log::Info("remote content: now serving release " + std::to_string(version));
    return true;
}

void RemoteContent::GetDownloadSize(const std::vector<std::string>& keys,
                                    std::function<void(ContentStatus, int64_t)> done) {
    int64_t bytes = 0;
    for (const ReleasePackage* package : PackagesFor(keys))
        if (!cache_ || !cache_->HasPackage(*package)) bytes += static_cast<int64_t>(package->size);
    Later([done = std::move(done), bytes] {
        if (done) done(ContentStatus::Succeeded, bytes);
    });
}

void RemoteContent::DownloadDependencies(const std::vector<std::string>& keys,
                                         std::function<void(ContentStatus)> done) {
    if (download_) {
        LogFailure("download", "another download is running");
        Later([done = std::move(done)] {
            if (done) done(ContentStatus::Failed);
        });
        return;
    }
    download_ = std::make_unique<Download>();
    download_->done = std::move(done);
    download_->lastLog = std::chrono::steady_clock::now();
    uint64_t toFetch = 0;
    for (const ReleasePackage* package : PackagesFor(keys))
        if (!cache_->HasPackage(*package)) {
            download_->queue.push_back(*package);
            download_->total += static_cast<int64_t>(package->size);
            // The min keeps a partial file larger than the package from wrapping the result. With
            // 5120 bytes wanted and 2000 on disk, 3120 are added here but 5120 to the total.
            toFetch += package->size - std::min(package->size, cache_->PartialSize(*package));
        }
    const uint64_t free = download_->queue.empty() ? UINT64_MAX : cache_->FreeBytes();
    // The first test keeps the subtraction from wrapping. With 1000 bytes free, 300 kept back and
    // 800 to fetch, only 700 are usable and the download is refused; with an empty queue, `free`
    // is UINT64_MAX and the check passes.
    if (free < keepFree_ || free - keepFree_ < toFetch) {
        cache_->DropPartials();
        LogFailure("download", "the disk has " + std::to_string(free) + " bytes free, " +
                                   std::to_string(toFetch) + " to fetch and " +
                                   std::to_string(keepFree_) +
                                   " kept for the game's saves; the partial files are dropped");
        std::function<void(ContentStatus)> failed = std::move(download_->done);
        download_.reset();
        Later([failed = std::move(failed)] {
            if (failed) failed(ContentStatus::Failed);
        });
        return;
    }
    Log::Info("remote content: downloading " + std::to_string(download_->queue.size()) +
              " packages, " + std::to_string(download_->total) + " bytes");
    Later([this] { DownloadNext(); });
}

void RemoteContent::DownloadNext() {
    Download& download = *download_;
    if (download.current) {
        // A current download at this point has just succeeded. Its full size moves into
        // finishedBytes as it goes, so the progress does not drop between packages.
        download.finishedBytes += static_cast<int64_t>(download.current->package().size);
        download.current.reset();
    }
    if (download.next == download.queue.size()) {
        Log::Info("remote content: download complete, " + std::to_string(download.total) +
                  " bytes");
        // The keys may cover only part of the release. Then nothing new is served, yet the
        // download counts as Succeeded.
        const bool stored = ServeTargetIfComplete();
        std::function<void(ContentStatus)> done = std::move(download.done);
        // Cleared before the call, so that `done` can start another download without being
        // refused.
        download_.reset();
        if (done) done(stored ? ContentStatus::Succeeded : ContentStatus::Failed);
        return;
    }
    const ReleasePackage& package = download.queue[download.next++];
    download.current = std::make_unique<PackageDownload>(
        *cache_, client_, serverUrl_ + package.file, package,
        [this](bool ok, const std::string& error) {
            if (ok) {
                DownloadNext();
                return;
            }
            LogFailure("download of package '" + download_->current->package().name + "'",
                       error + "; the cached content stays");
            // The first failure ends the download and leaves the rest of the queue unfetched;
            // taken_ stays, so the keys can be asked for again.
            std::function<void(ContentStatus)> done = std::move(download_->done);
            download_.reset();
            if (done) done(ContentStatus::Failed);
        },
        pieceBytes_);
    // Started only once it is in download.current, because its callback reads the name from there.
    download.current->Start();
}

DownloadProgress RemoteContent::downloadProgress() const {
    if (!download_) return {};
    int64_t onHand =
        download_->current ? static_cast<int64_t>(download_->current->bytesOnHand()) : 0;
    // With 5120 bytes finished, 1000 on hand and a total of 10000, this gives 6120 of 10000.
    // Packages that were already cached are in neither number.
    return {download_->finishedBytes + onHand, download_->total};
}

void RemoteContent::Step(float) {
    if (!download_) return;
    auto now = std::chrono::steady_clock::now();
    if (now - download_->lastLog < kProgressLogInterval) return;
    download_->lastLog = now;
    DownloadProgress progress = downloadProgress();
    Log::Info("remote content: downloaded " + std::to_string(progress.downloaded) + " of " +
              std::to_string(progress.total) + " bytes");
}

bool RemoteContent::HasText(const std::string& key) const {
    const ReleasePackage* package = nullptr;
    if (served_ && FindText(served_->catalog, key, &package)) return true;
    AssetSystem& assets = Engine::Instance().Use<AssetSystem>();
    for (size_t id : assets.catalog().WithKey(key))
        if (assets.catalog().entries()[id].type == "text") return true;
    return false;
}

void RemoteContent::LoadText(const std::string& key,
                             std::function<void(ContentStatus, const std::string&)> done) {
    Later([this, key, done = std::move(done)] {
        const ReleasePackage* package = nullptr;
        // The lookup happens when the posted work runs, so it uses the release served then, not at
        // the time of the call.
        const ReleaseAsset* asset = served_ ? FindText(served_->catalog, key, &package) : nullptr;
        if (asset && cache_->HasPackage(*package)) {
            std::string error;
            if (std::optional<std::string> bytes = cache_->ReadAsset(*package, *asset, error)) {
                if (done) done(ContentStatus::Succeeded, *bytes);
                return;
            }
            LogFailure("text '" + key + "' from the cache", error + "; the built one is used");
        }
        // Reached when no served release holds the key, its package is not whole in the cache or
        // the read failed. A null text becomes Failed with an empty string.
        Engine::Instance().Use<AssetSystem>().Load<TextAsset>(
            key, "", [done](std::shared_ptr<const TextAsset> text) {
                if (done)
                    done(text ? ContentStatus::Succeeded : ContentStatus::Failed,
                         text ? text->text : std::string());
            });
    });
}

}  // namespace nk
