#include "platform/content/PackageDownload.h"

#include "platform/engine/Engine.h"

namespace nk {

PackageDownload::PackageDownload(ContentCache& cache, HttpClient& client, std::string url,
                                 ReleasePackage package,
                                 std::function<void(bool, const std::string&)> done,
                                 uint64_t pieceBytes)
    : cache_(cache),
      client_(client),
      url_(std::move(url)),
      package_(std::move(package)),
      done_(std::move(done)),
      pieceBytes_(pieceBytes) {}

PackageDownload::~PackageDownload() {
    *alive_ = false;
}

void PackageDownload::Start() {
    // Even a package whose partial file is already whole completes in a later frame.
    Engine::Instance().mainThread().Post([alive = alive_, this] {
        if (*alive) Attempt();
    });
}

void PackageDownload::Attempt() {
    uint64_t offset = cache_.PartialSize(package_);
    if (offset >= package_.size) {
        std::string error;
        if (offset == package_.size && cache_.CommitPartial(package_, error)) {
            Finish(true, "");
            return;
        }
        cache_.DropPartial(package_);
        offset = 0;
    }
    base_ = offset;
    received_ = std::make_shared<std::atomic<uint64_t>>(0);
    HttpHeaders headers;
    // Up to the end of the piece, or the rest from the offset ("bytes=N-"), or the whole file.
    const bool piece = pieceBytes_ > 0 && package_.size - offset > pieceBytes_;
    std::string range = "bytes=" + std::to_string(offset) + "-";
    if (piece) range += std::to_string(offset + pieceBytes_ - 1);
    if (offset > 0 || piece) headers.emplace_back("Range", range);
    client_.GetAsync(
        url_,
        [alive = alive_, this, ranged = !headers.empty()](HttpResult& result) {
            if (*alive) OnAnswer(result, ranged);
        },
        headers, received_, package_.size);
}

void PackageDownload::OnAnswer(HttpResult& result, bool ranged) {
    bool whole = result.status == 200;  // the file from its start, asked for or not
    bool rest = result.status == 206 && ranged;
    std::string error;
    if (whole || rest) {
        if (!cache_.WritePartial(package_, result.body, whole, error)) {
            Finish(false, error);
            return;
        }
    } else if (result.status == 416) {
        // The partial file is longer than the server's: it belongs to something else.
        cache_.DropPartial(package_);
    } else if (result.completed) {
        Finish(false, "the server answered " + std::to_string(result.status));
        return;
    }
    received_.reset();
    base_ = cache_.PartialSize(package_);

    if (base_ >= package_.size) {
        if (cache_.CommitPartial(package_, error)) {
            Finish(true, "");
            return;
        }
        // Only a file pieced together from several answers gets a second chance.
        if (!rest || restartedAfterFailedCheck_) {
            Finish(false, error);
            return;
        }
        restartedAfterFailedCheck_ = true;
        base_ = 0;
        best_ = 0;
        attemptsWithoutProgress_ = 0;
        Attempt();
        return;
    }
    if (base_ > best_) {
        best_ = base_;
        attemptsWithoutProgress_ = 0;
    } else if (++attemptsWithoutProgress_ >= kMaxAttemptsWithoutProgress) {
        Finish(false, "no progress after " + std::to_string(kMaxAttemptsWithoutProgress) +
                          " attempts (" +
                          (result.error.empty() ? "the answer ended early" : result.error) + ")");
        return;
    }
    Attempt();
}

void PackageDownload::Finish(bool ok, const std::string& error) {
    received_.reset();
    if (ok) base_ = package_.size;
    // The callback may drop this download.
    std::function<void(bool, const std::string&)> done = std::move(done_);
    if (done) done(ok, error);
}

}  // namespace nk
