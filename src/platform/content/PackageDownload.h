#pragma once
// Fetches one package of a release into the content cache, surviving dropped connections.
//
// The bytes go into the package's partial file; a dropped transfer is asked again from where
// the partial file ends (HTTP Range). With `pieceBytes` a package is asked for a range of at
// most that many bytes at a time, each piece written before the next is asked for. A server
// that answers a range with the whole file (200) starts the partial file over. Once the
// partial file has the package's size it must match the signed catalogue's hash before it
// moves into place; a resumed file that does not is fetched once more from the start (its
// first part may be left from another release). It gives up after
// kMaxAttemptsWithoutProgress tries in a row that brought no byte, or when the server refuses
// the file, or when a whole fresh download does not verify.

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/content/ContentCache.h"
#include "platform/net/HttpClient.h"

namespace nk {

#if defined(__EMSCRIPTEN__)
// A browser hands back no byte of an answer cut off halfway: in pieces, a dropped connection
// costs one piece at most rather than the whole package.
inline constexpr uint64_t kPackagePieceBytes = 512 << 10;
#else
// A cut-off answer keeps what arrived, so one request fetches all the rest.
inline constexpr uint64_t kPackagePieceBytes = 0;
#endif

class PackageDownload {
public:
    static constexpr int kMaxAttemptsWithoutProgress = 3;

    // `done(ok, error)` runs on the main thread in a later frame. The cache and client must
    // outlive the download; dropping the download before it is done drops its answer.
    PackageDownload(ContentCache& cache, HttpClient& client, std::string url,
                    ReleasePackage package, std::function<void(bool, const std::string&)> done,
                    uint64_t pieceBytes = kPackagePieceBytes);
    ~PackageDownload();
    PackageDownload(const PackageDownload&) = delete;
    PackageDownload& operator=(const PackageDownload&) = delete;

    void Start();
    // Bytes of the package on hand: the partial file and what the running transfer brought.
    // (A server that ignores a range sends bytes already on hand again: never past the size.)
    uint64_t bytesOnHand() const {
        return std::min(package_.size, base_ + (received_ ? received_->load() : 0));
    }
    const ReleasePackage& package() const { return package_; }

private:
    void Attempt();
    void OnAnswer(HttpResult& result, bool ranged);
    void Finish(bool ok, const std::string& error);

    ContentCache& cache_;
    HttpClient& client_;
    std::string url_;
    ReleasePackage package_;
    std::function<void(bool, const std::string&)> done_;
    uint64_t pieceBytes_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::shared_ptr<std::atomic<uint64_t>> received_;
    uint64_t base_ = 0;
    uint64_t best_ = 0;  // the longest the partial file has been, to tell progress
    int attemptsWithoutProgress_ = 0;
    bool restartedAfterFailedCheck_ = false;
};

}  // namespace nk
