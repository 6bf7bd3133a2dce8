#pragma once
// The device's copy of remote content: the release it serves (its catalogue with the
// signature that vouches for it) and the packages that verified against that catalogue.
//
//   release.signed              the catalogue's 64-byte signature, then its exact text
//   packages/<sha256>.pak       a package, moved here only once it matched its size and hash
//   packages/<sha256>.pak.part  a download in progress, appended to when it resumes
//
// A package is kept under its full SHA-256, not under the file name its release gives (that
// is only where the server has it): two releases that give different bytes one name never
// overwrite each other's copy, and a package both releases hold is fetched once. A cache of
// the earlier layout, where packages lay under their release's file name, is taken over
// package by package as it verifies (HasPackage).
//
// Every path goes through ContentFolder and files are opened with O_NOFOLLOW: a link planted
// in the cache is never followed.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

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

    // True when the package is in place and matches the catalogue, else false with the reason
    // in `error`. The hash is checked once a run; later calls answer from memory.
    bool HasPackage(const ReleasePackage& package, std::string& error);
    bool HasPackage(const ReleasePackage& package) {
        std::string error;
        return HasPackage(package, error);
    }
    // Bytes of the download in progress (0 when there is none).
    uint64_t PartialSize(const ReleasePackage& package) const;
    // Adds downloaded bytes to the partial file; `fromStart` empties it first. A write that
    // fails (a full disk) drops every partial file: the player's saves need the room more.
    bool WritePartial(const ReleasePackage& package, std::string_view bytes, bool fromStart,
                      std::string& error) const;
    // Moves the partial file into place when it is the package the catalogue describes; it is
    // removed when it is not, and the package already in place (if any) stays.
    bool CommitPartial(const ReleasePackage& package, std::string& error);
    void DropPartial(const ReleasePackage& package) const;
    void DropPartials() const;
    // Removes what no release in `keep` needs: other packages, the partial files unless
    // `keepPartials`, and the temporary files of a store that did not finish.
    void RemoveAllBut(const std::vector<const ReleaseCatalog*>& keep, bool keepPartials) const;
    // Bytes the cache's disk has free for this program (0 when it cannot tell).
    uint64_t FreeBytes() const;

    // The asset's bytes out of its package, which must be in place (HasPackage).
    std::optional<std::string> ReadAsset(const ReleasePackage& package, const ReleaseAsset& asset,
                                         std::string& error) const;

    const std::filesystem::path& root() const { return folder_.root(); }

private:
    std::optional<std::filesystem::path> PathOf(const std::string& relative,
                                                std::string& error) const;

    ContentFolder folder_;
    std::unordered_set<std::string> verified_;  // hashes of the packages checked this run
};

}  // namespace nk
