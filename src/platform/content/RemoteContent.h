#pragma once
// Content a release server delivers after the game shipped: the operations the game's update
// routine runs at start-up, in this order, each awaited before the next:
//
//   RemoteContent& remote = nk::Engine::Instance().Use<nk::RemoteContent>();
//   remote.Initialise({setting.ContentServerUrl, setting.PatchSignKey, cacheFolder}, done);
//   remote.CheckForCatalogUpdates(done);        // names of catalogues with a newer release
//   remote.UpdateCatalogs(names, done);         // their locators: the keys each one holds
//   remote.GetDownloadSize(keys, done);         // bytes still to fetch for those keys
//   remote.DownloadDependencies(keys, done);    // fetch them; poll downloadProgress()
//   remote.LoadText("Patch", done);             // raw bytes: the cache, else the built content
//
// Every `done` runs on the main thread in a later frame, never inside the call; HTTP goes
// through the engine's HttpWorker, so no operation holds up a frame on the network. A
// failure completes with ContentStatus::Failed after one log line; the game then goes on
// with the content it has.
//
// Nothing unverified is ever used. The remote catalogue must carry a valid signature by the
// release key (the run setting PatchSignKey, the same key that vouches for the code patch)
// and a version above both the release in the cache and the one the built content is
// (release.json; a re-served old release is no update: no rollback, not even on a fresh
// install); each package must match the size and SHA-256 the signed catalogue gives it before
// it moves into the cache (see ContentCache, PackageDownload), and the cached release's
// packages are hashed again when it is opened: one whose bytes changed leaves the release
// unserved until the check fetches it again. The device goes on serving its current release
// until every package of the new one is in the cache; only then does the new release replace
// it, in one rename, and the packages only the old one needed are removed. A download starts
// only when the disk keeps room for the game's saves once it is done.
//
// The release server serves one catalogue, named by its address (serverUrl + "catalog.json").

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/assets/AssetCatalog.h"
#include "platform/content/ContentCache.h"
#include "platform/content/PackageDownload.h"
#include "platform/content/ReleaseVerifier.h"
#include "platform/engine/System.h"
#include "platform/net/HttpClient.h"

namespace nk {

enum class ContentStatus { Succeeded, Failed };
const char* ToString(ContentStatus status);

struct RemoteContentOptions {
    std::string serverUrl;     // the release folder's address; empty: no remote content
    std::string publicKeyHex;  // the release key's public half, 64 hex digits
    std::filesystem::path cacheFolder;
    // Bytes a download must leave free on the cache's disk: the player's saves come first.
    uint64_t keepFree = 16 << 20;
    // Bytes a package download asks for at a time (an HTTP range); 0: all the rest at once.
    uint64_t pieceBytes = kPackagePieceBytes;
};

// A catalogue brought up to date and the keys of the assets it holds, in catalogue order.
struct ContentLocator {
    std::string name;
    std::vector<std::string> keys;
};

struct DownloadProgress {
    int64_t downloaded = 0;  // bytes on hand of the packages being fetched
    int64_t total = 0;       // their sizes; the download size of the key list
};

class RemoteContent final : public System {
public:
    static constexpr FrameStage kStage = FrameStage::MainThreadQueue;
    // How often a running download logs its progress (real time).
    static constexpr std::chrono::seconds kProgressLogInterval{3};
    // How long a request may go without a byte before it fails.
    static constexpr std::chrono::seconds kStallTimeout{15};
    // A catalogue or signature answer longer than this is refused unread.
    static constexpr uint64_t kMaxCatalogBytes = 8 << 20;

    RemoteContent();
    ~RemoteContent() override;

    // Reads the release the cache holds (when its signature verifies with the key and every
    // package matches its hash) and removes what it does not need but partial downloads. Fails
    // when the key is malformed; with no server address it succeeds and nothing is fetched.
    // Called again, it starts over (a running download is dropped without calling back).
    void Initialise(RemoteContentOptions options, std::function<void(ContentStatus)> done);
    // Fetches and verifies the server's catalogue; the names of those with a release the
    // device should take (none when it is up to date, or older than the cache's).
    void CheckForCatalogUpdates(
        std::function<void(ContentStatus, const std::vector<std::string>& changed)> done);
    // Takes the checked releases of `names` for download. A release whose packages are all
    // in the cache already is served from now on.
    void UpdateCatalogs(
        const std::vector<std::string>& names,
        std::function<void(ContentStatus, const std::vector<ContentLocator>&)> done);
    // Bytes of the packages holding `keys` that the cache does not yet hold verified. Keys
    // no release names cost nothing (they come from the built content).
    void GetDownloadSize(const std::vector<std::string>& keys,
                         std::function<void(ContentStatus, int64_t bytes)> done);
    // Fetches those packages one after another; downloadProgress() follows it. One download
    // at a time: a second call while one runs fails. It fails at once, dropping the partial
    // files, when the disk lacks the room for what is left to fetch and keepFree.
    void DownloadDependencies(const std::vector<std::string>& keys,
                              std::function<void(ContentStatus)> done);
    DownloadProgress downloadProgress() const;
    // A text asset's bytes: from the release the device serves when it holds the key (a key
    // only the release has too), else from the built content through the AssetSystem. Every
    // other load through the AssetSystem also reads the served release's copy of an asset.
    void LoadText(const std::string& key,
                  std::function<void(ContentStatus, const std::string& bytes)> done);

    // Whether LoadText of `key` finds a text asset (in the served release or the built content).
    bool HasText(const std::string& key) const;

    // The version of the release being served (0: none, only the built content).
    int64_t servedVersion() const { return served_ ? served_->catalog.version : 0; }

    // The game has started on what is served: a download that completes from now on is kept
    // for the next start instead of being served, since a release swapped in mid-play would
    // mix its assets with those already loaded. A running download goes on.
    void KeepForNextStart() { keepForNextStart_ = true; }

    void Step(float) override;

private:
    // The release downloads are for: the one taken by UpdateCatalogs, else the one served.
    const SignedRelease* Target() const;
    std::vector<const ReleasePackage*> PackagesFor(const std::vector<std::string>& keys) const;
    // Serves (or, after KeepForNextStart, stores) the taken release once all its packages are
    // in; false when storing it failed (logged), so it is not served.
    bool ServeTargetIfComplete();
    void Serve(std::optional<SignedRelease> release);
    // The served release's copy of a built asset (same key, type and labels), if it has one.
    std::optional<std::string> ServedText(const AssetEntry& entry) const;
    void DownloadNext();
    void Later(std::function<void()> work);
    std::string catalogName() const { return serverUrl_ + "catalog.json"; }

    std::string serverUrl_;  // ends in '/' when set
    uint64_t keepFree_ = 0;
    uint64_t pieceBytes_ = 0;
    int64_t builtVersion_ = 0;   // the release the built content is
    int64_t cachedVersion_ = 0;  // the release in the cache, served or not (incomplete)
    bool keepForNextStart_ = false;
    std::optional<ReleaseVerifier> verifier_;
    std::unique_ptr<ContentCache> cache_;
    HttpClient client_;
    std::optional<SignedRelease> served_;
    std::optional<SignedRelease> checked_;  // newer than served_, found by the last check
    std::optional<SignedRelease> taken_;    // checked_ once UpdateCatalogs named it

    struct Download {
        std::vector<ReleasePackage> queue;  // not yet in the cache when the download began
        size_t next = 0;
        int64_t finishedBytes = 0;
        int64_t total = 0;
        std::unique_ptr<PackageDownload> current;
        std::function<void(ContentStatus)> done;
        std::chrono::steady_clock::time_point lastLog;
    };
    std::unique_ptr<Download> download_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace nk
