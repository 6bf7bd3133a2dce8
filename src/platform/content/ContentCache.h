#pragma once
// The device's copy of remote content: the release it serves (its catalogue with the
// signature that vouches for it) and the packages that verified against that catalogue.
//
//   release.signed              the catalogue's 64-byte signature, then its exact text
//   packages/<name>-<hash>.pak  a package, moved here only once it matched its size and hash
//   packages/<...>.pak.part     a download in progress, appended to when it resumes
//
// Every name comes from a downloaded catalogue, so every path goes through ContentFolder and
// files are opened with O_NOFOLLOW: a link planted in the cache is never followed.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

#include "platform/content/ContentFolder.h"
#include "platform/content/ReleaseCatalog.h"
#include "platform/content/ReleaseVerifier.h"

namespace nk {

struct SignedRelease {
    ReleaseCatalog catalog;
    std::string text;       // catalog.json's exact bytes
    std::string signature;  // catalog.json.sig
};

class ContentCache {
public:
    explicit ContentCache(std::filesystem::path root) : folder_(std::move(root)) {}

    // The stored release, when there is one and its signature still verifies.
    std::optional<SignedRelease> LoadRelease(const ReleaseVerifier& verifier,
                                             std::string& error) const;
    // Replaces the stored release in one rename: a crash leaves the old one or the new one.
    bool StoreRelease(const SignedRelease& release, std::string& error) const;

    // True when the package is in place and matches the catalogue. The hash is checked once
    // a run; later calls answer from memory.
    bool HasPackage(const ReleasePackage& package);
    // Bytes of the download in progress (0 when there is none).
    uint64_t PartialSize(const ReleasePackage& package) const;
    // Adds downloaded bytes to the partial file; `fromStart` empties it first.
    bool WritePartial(const ReleasePackage& package, std::string_view bytes, bool fromStart,
                      std::string& error) const;
    // Moves the partial file into place when it is the package the catalogue describes; it is
    // removed when it is not, and the package already in place (if any) stays.
    bool CommitPartial(const ReleasePackage& package, std::string& error);
    void DropPartial(const ReleasePackage& package) const;

    // The asset's bytes out of its package, which must be in place (HasPackage).
    std::optional<std::string> ReadAsset(const ReleasePackage& package, const ReleaseAsset& asset,
                                         std::string& error) const;

    const std::filesystem::path& root() const { return folder_.root(); }

private:
    std::optional<std::filesystem::path> PathOf(const std::string& relative,
                                                std::string& error) const;

    ContentFolder folder_;
    std::unordered_set<std::string> verified_;  // package files checked this run
};

}  // namespace nk
