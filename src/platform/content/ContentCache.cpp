/*
 * Keeps a signed release and its packages on disk and lets them back out after checking them. A
 * download grows through WritePartial, and CommitPartial verifies the whole file before renaming
 * it to its hash name. CommitPartial and HasPackage both record a verified hash in `verified_`,
 * which spares later HasPackage calls the reading and hashing. ReadAsset does no hashing of its
 * own, so HasPackage or CommitPartial has to succeed first. LoadRelease hands out a catalogue only
 * after the verifier accepted its exact text.
 */
#include "platform/content/ContentCache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/io/Files.h"

namespace nk {

namespace fs = std::filesystem;

namespace {

constexpr const char* kReleaseFile = "release.signed";
constexpr const char* kPackageFolder = "packages";
// Cleaning up recognises partial files by comparing extension() with this, so it must keep its
// leading dot and stay the last suffix of the name.
constexpr const char* kPartialSuffix = ".part";

std::string CachedName(const std::string& sha256) {
    return std::string(kPackageFolder) + "/" + sha256 + ".pak";
}

std::string CachedName(const ReleasePackage& package) {
    return CachedName(package.sha256);
}

std::string PartialName(const ReleasePackage& package) {
    return CachedName(package) + kPartialSuffix;
}

// Reads errno, so it has to be called straight after the failing system call, before another call
// can change it.
std::string Reason(const fs::path& path, const char* doing) {
    return std::string("cannot ") + doing + " " + path.string() + ": " + std::strerror(errno);
}

// An open file that is closed with its owner; O_NOFOLLOW refuses a link in the last part
// (ContentFolder::Resolve has looked at the parts before it).
class File {
public:
    // The mode 0600 matters only when O_CREAT makes the file: its owner alone may read and write
    // it.
    File(const fs::path& path, int flags) : fd_(::open(path.c_str(), flags | O_NOFOLLOW, 0600)) {}
    ~File() {
        if (fd_ >= 0) ::close(fd_);
    }
    // A copy would close the same descriptor a second time, by then perhaps another file's.
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    bool ok() const { return fd_ >= 0; }
    int fd() const { return fd_; }

private:
    int fd_;
};

// Reads `length` bytes at `offset`; nothing when the file is shorter or unreadable.
std::optional<std::string> ReadRange(const fs::path& path, uint64_t offset, uint64_t length,
                                     std::string& error) {
    File file(path, O_RDONLY);
    if (!file.ok()) {
        error = Reason(path, "open");
        return std::nullopt;
    }
    std::string bytes(length, '\0');
    size_t done = 0;
    while (done < length) {
        // pread may bring less than asked, so the loop goes on from where it stopped: after 60 of
        // 100 bytes it asks for 40 at offset + 60. An interrupted call is repeated, and 0 means
        // the file ended too early. A length of 0 gives an empty string, not a failure.
        ssize_t got = ::pread(file.fd(), bytes.data() + done, length - done,
                              static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            error = got < 0 ? Reason(path, "read") : path.string() + " is shorter than expected";
            return std::nullopt;
        }
        done += static_cast<size_t>(got);
    }
    return bytes;
}

std::optional<std::string> ReadWhole(const fs::path& path, std::string& error) {
    struct stat info {};
    // lstat looks at the entry itself, so a link is refused here, as are folders and pipes, whose
    // size would say nothing about what can be read. The size found here is exactly what is then
    // read.
    if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        error = path.string() + " is not a file";
        return std::nullopt;
    }
    return ReadRange(path, 0, static_cast<uint64_t>(info.st_size), error);
}

}  // namespace

std::optional<fs::path> ContentCache::PathOf(const std::string& relative,
                                             std::string& error) const {
    return folder_.Resolve(relative, error);
}

std::optional<SignedRelease> ContentCache::LoadRelease(const ReleaseVerifier& verifier,
                                                       std::string& error) const {
    std::optional<fs::path> path = PathOf(kReleaseFile, error);
    if (!path) return std::nullopt;
    std::error_code ec;
    // Checked apart from the read so that an empty cache, normal on a first run, gets its own
    // message.
    if (!fs::exists(*path, ec)) {
        error = "no release in the cache yet";
        return std::nullopt;
    }
    std::optional<std::string> bytes = ReadWhole(*path, error);
    if (!bytes) return std::nullopt;
    if (bytes->size() < ReleaseVerifier::kSignatureBytes) {
        error = path->string() + " is too short to hold a signature";
        return std::nullopt;
    }
    SignedRelease release;
    // The file has no separator: the first kSignatureBytes bytes are the signature and the rest is
    // the text. The text stays byte for byte as stored, since the signature would not match a
    // catalogue written out anew.
    release.signature = bytes->substr(0, ReleaseVerifier::kSignatureBytes);
    release.text = bytes->substr(ReleaseVerifier::kSignatureBytes);
    std::optional<ReleaseCatalog> catalog =
        verifier.VerifyCatalog(release.text, release.signature, error);
    if (!catalog) return std::nullopt;
    release.catalog = std::move(*catalog);
    return release;
}

bool ContentCache::StoreRelease(const SignedRelease& release, std::string& error) const {
    std::optional<fs::path> path = PathOf(kReleaseFile, error);
    if (!path) return false;
    // LoadRelease splits the file by length alone, so the signature must be exactly
    // kSignatureBytes long. It is not verified here but on loading.
    if (!Files::WriteTextAtomic(path->string(), release.signature + release.text)) {
        error = "cannot write " + path->string();
        return false;
    }
    return true;
}

bool ContentCache::HasPackage(const ReleasePackage& package, std::string& error) {
    // The key is the hash, not the name, so a package that two releases share is checked once for
    // both.
    if (verified_.count(package.sha256)) return true;
    std::optional<fs::path> path = PathOf(CachedName(package), error);
    if (!path) return false;
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(*path, ec))) {
        // The earlier layout kept it under its release's file name: take it over if it is it.
        std::optional<fs::path> legacy = PathOf(package.file, error);
        if (!legacy || !fs::exists(fs::symlink_status(*legacy, ec))) {
            error = "package '" + package.name + "' is not in the cache";
            return false;
        }
        std::optional<std::string> bytes = ReadWhole(*legacy, error);
        // Verification comes before the rename, so a file that merely has the expected name never
        // gets the hash name.
        if (!bytes || !ReleaseVerifier::VerifyPackage(package, *bytes, error)) return false;
        fs::rename(*legacy, *path, ec);
        if (ec) {
            error =
                "cannot move " + legacy->string() + " to " + path->string() + ": " + ec.message();
            return false;
        }
        verified_.insert(package.sha256);
        return true;
    }
    // The whole package is read into memory to be hashed. One that fails stays where it is; the
    // rename of a later CommitPartial replaces it.
    std::optional<std::string> bytes = ReadWhole(*path, error);
    if (!bytes || !ReleaseVerifier::VerifyPackage(package, *bytes, error)) return false;
    verified_.insert(package.sha256);
    return true;
}

uint64_t ContentCache::PartialSize(const ReleasePackage& package) const {
    std::string error;
    std::optional<fs::path> path = PathOf(PartialName(package), error);
    struct stat info {};
    // A missing file, a link or a refused path all count as 0, which makes a download start from
    // the beginning.
    if (!path || ::lstat(path->c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return 0;
    return static_cast<uint64_t>(info.st_size);
}

bool ContentCache::WritePartial(const ReleasePackage& package, std::string_view bytes,
                                bool fromStart, std::string& error) const {
    std::optional<fs::path> path = PathOf(PartialName(package), error);
    if (!path) return false;
    std::error_code ec;
    fs::create_directories(path->parent_path(), ec);
    // O_APPEND puts the bytes at the current end, so the caller must have asked for the range that
    // starts at PartialSize. With `fromStart` the old content goes even when `bytes` is empty. A
    // folder that could not be created shows up as a failed open.
    File file(*path, O_WRONLY | O_CREAT | (fromStart ? O_TRUNC : O_APPEND));
    if (!file.ok()) {
        error = Reason(*path, "open");
        return false;
    }
    while (!bytes.empty()) {
        ssize_t wrote = ::write(file.fd(), bytes.data(), bytes.size());
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) {
            // The reason is built before DropPartials, whose own calls could change errno. This
            // package's partial file goes too, including what earlier calls wrote, so its next
            // attempt starts at 0.
            error = Reason(*path, "write") + "; the partial downloads are given up";
            DropPartials();
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(wrote));
    }
    return true;
}

bool ContentCache::CommitPartial(const ReleasePackage& package, std::string& error) {
    std::optional<fs::path> partial = PathOf(PartialName(package), error);
    std::optional<fs::path> target = PathOf(CachedName(package), error);
    if (!partial || !target) return false;
    std::optional<std::string> bytes = ReadWhole(*partial, error);
    if (!bytes || !ReleaseVerifier::VerifyPackage(package, *bytes, error)) {
        // A failed read drops the partial file just as a failed check does, so the next attempt
        // does not resume from those bytes.
        DropPartial(package);
        return false;
    }
    std::error_code ec;
    // The rename replaces a package already in place in one step. If it fails, the partial file
    // remains and the commit can be tried again.
    fs::rename(*partial, *target, ec);
    if (ec) {
        error = "cannot move " + partial->string() + " into place: " + ec.message();
        return false;
    }
    verified_.insert(package.sha256);
    return true;
}

void ContentCache::DropPartial(const ReleasePackage& package) const {
    std::string error;
    if (std::optional<fs::path> path = PathOf(PartialName(package), error)) {
        std::error_code ec;
        fs::remove(*path, ec);
    }
}

void ContentCache::DropPartials() const {
    std::error_code ec;
    // A missing packages folder sets `ec` at once and the loop does not run.
    for (fs::directory_iterator it(root() / kPackageFolder, ec), end; !ec && it != end;
         it.increment(ec))
        if (it->path().extension() == kPartialSuffix) fs::remove(it->path(), ec);
}

// An empty `keep` means that no package is needed. A package of the earlier layout lying in the
// packages folder has no needed name, so HasPackage must take it over before this runs.
void ContentCache::RemoveAllBut(const std::vector<const ReleaseCatalog*>& keep,
                                bool keepPartials) const {
    std::unordered_set<std::string> needed;
    for (const ReleaseCatalog* catalog : keep)
        for (const ReleasePackage& package : catalog->packages)
            needed.insert(fs::path(CachedName(package)).filename().string());
    // Paths are collected first and removed after both walks, so the folders do not change under
    // the iterators.
    std::vector<fs::path> unneeded;
    std::error_code ec;
    // Files::WriteTextAtomic's temporary files ("release.signed.tmp<pid>") of a store cut off.
    const std::string temporary = std::string(kReleaseFile) + ".tmp";
    for (fs::directory_iterator it(root(), ec), end; !ec && it != end; it.increment(ec))
        if (it->path().filename().string().rfind(temporary, 0) == 0) unneeded.push_back(it->path());
    for (fs::directory_iterator it(root() / kPackageFolder, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // Real folders are left alone. is_directory follows links, hence the second test: a link
        // to a folder is listed, and remove deletes the link, not its target.
        if (it->is_directory(ec) && !it->is_symlink(ec)) continue;
        // With `keepPartials` partial files stay whichever release they belong to; without it even
        // those of needed packages go, as `needed` holds only the finished names.
        if (needed.count(name) || (keepPartials && it->path().extension() == kPartialSuffix))
            continue;
        unneeded.push_back(it->path());
    }
    for (const fs::path& path : unneeded) fs::remove(path, ec);
}

uint64_t ContentCache::FreeBytes() const {
    std::error_code ec;
    // space() fails on a path that does not exist, so the folder is made first. If that fails,
    // space() reports the error and the result is 0.
    fs::create_directories(root(), ec);
    fs::space_info space = fs::space(root(), ec);
    return ec ? 0 : static_cast<uint64_t>(space.available);
}

std::optional<std::string> ContentCache::ReadAsset(const ReleasePackage& package,
                                                   const ReleaseAsset& asset,
                                                   std::string& error) const {
    std::optional<fs::path> path = PathOf(CachedName(package), error);
    if (!path) return std::nullopt;
    // Offset and length count from the start of the package file: offset 100 with length 50 gives
    // bytes 100 to 149. A range past the end is an error, not a shorter result.
    return ReadRange(*path, asset.offset, asset.length, error);
}

}  // namespace nk
