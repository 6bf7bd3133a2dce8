#include "ReleasePacker.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <vector>

#include "platform/assets/AssetCatalog.h"
#include "platform/content/ContentFolder.h"
#include "platform/content/ContentHash.h"
#include "platform/content/ReleaseCatalog.h"
#include "platform/io/Files.h"

namespace nk::tools {

namespace fs = std::filesystem;

namespace {

// The group an asset's package is named after: the first folder of its file.
std::string GroupOf(const std::string& file) {
    // "tables/items.json" belongs to "tables"; a file with no folder goes to "root", together with
    // those of a folder of that name.
    size_t slash = file.find('/');
    return slash == std::string::npos ? "root" : file.substr(0, slash);
}

// Top folders a release never carries: the whole CJK font (5 MB) is read only when a text
// needs a character the cut one lacks, and is Debian's same file in every build, so each
// device reads it from its built content instead of fetching it with the first release.
bool StaysBuilt(const std::string& group) {
    return group == "fonts-full";
}

bool WriteAtomic(const fs::path& path, const std::string& bytes, std::string& error) {
    if (!Files::WriteTextAtomic(path.string(), bytes)) {
        error = "cannot write " + path.string();
        return false;
    }
    return true;
}

}  // namespace

bool ReleasePacker::Pack(const std::string& contentFolder, const std::string& releaseFolder,
                         int64_t version, std::string& error) {
    AssetCatalog local;
    if (!local.LoadFolder(contentFolder, error)) return false;

    fs::path release(releaseFolder);
    int64_t previous = 0;
    if (std::optional<std::string> old = Files::ReadText((release / "catalog.json").string())) {
        std::string why;
        if (std::optional<ReleaseCatalog> catalog = ReleaseCatalog::Parse(*old, why))
            previous = catalog->version;
    }
    std::string why;
    const int64_t built = BuiltReleaseVersion(contentFolder, why);
    if (built < 0) {
        error = why;
        return false;
    }
    // Devices take nothing at or below the release they have, nor below the built content's.
    const int64_t floor = std::max(previous, built);
    const std::string above = previous >= built
                                  ? releaseFolder + " holds release " + std::to_string(previous)
                                  : "the built content is release " + std::to_string(built);
    if (version == 0 && floor == INT64_MAX) {
        error = above + "; there is no higher version";
        return false;
    }
    if (version == 0) version = floor + 1;
    if (version <= floor) {
        error = above + "; a new release needs a higher version";
        return false;
    }

    std::map<std::string, std::vector<const AssetEntry*>> groups;
    size_t left = 0;
    for (const AssetEntry& entry : local.entries()) {
        const std::string group = GroupOf(entry.file);
        if (StaysBuilt(group))
            ++left;
        else
            groups[group].push_back(&entry);
    }
    if (left)
        progress_ << "pack-content: " << left << " assets left to the built content (fonts-full/)"
                  << std::endl;

    // Only what lies in the content folder is published, as devices read only their cache: a
    // symbolic link could bring in any file of the machine that packs.
    const ContentFolder content(local.folder());
    ReleaseCatalog catalog;
    catalog.version = version;
    std::vector<std::string> contents;  // each package's bytes
    for (auto& [group, entries] : groups) {
        std::sort(entries.begin(), entries.end(),
                  [](const AssetEntry* a, const AssetEntry* b) { return a->file < b->file; });
        ReleasePackage package;
        package.name = group;
        std::string bytes;
        for (const AssetEntry* entry : entries) {
            // (A name that is not plain is refused with the whole release below.)
            if (ContentFolder::IsPlainRelativePath(entry->file, why) &&
                !content.Resolve(entry->file, why)) {
                error = "cannot publish " + entry->file + ": " + why;
                return false;
            }
            std::optional<std::string> data = Files::ReadText(local.PathOf(*entry));
            if (!data) {
                error = "cannot read " + local.PathOf(*entry);
                return false;
            }
            package.assets.push_back(
                {entry->key, entry->type, entry->labels, entry->file, bytes.size(), data->size()});
            bytes += *data;
        }
        package.size = bytes.size();
        package.sha256 = Sha256Hex(bytes);
        package.file = "packages/" + group + "-" + package.sha256.substr(0, 16) + ".pak";
        catalog.packages.push_back(std::move(package));
        contents.push_back(std::move(bytes));
    }

    std::string text = catalog.ToJson();
    // What devices would refuse is never published: names the local catalogue allows but a
    // release does not (a colon, a backslash) stop the packing before anything is written.
    std::string refused;
    if (!ReleaseCatalog::Parse(text, refused)) {
        error = "the release would be refused: " + refused;
        return false;
    }
    for (size_t i = 0; i < contents.size(); ++i) {
        const ReleasePackage& package = catalog.packages[i];
        if (!WriteAtomic(release / package.file, contents[i], error)) return false;
        progress_ << "pack-content: " << package.file << ": " << package.assets.size()
                  << " assets, " << package.size << " bytes" << std::endl;
    }
    // The signature goes last: until it is replaced a device sees a catalogue that does not
    // match it and keeps what it has.
    if (!WriteAtomic(release / "catalog.json", text, error) ||
        !WriteAtomic(release / "catalog.json.sig", key_.Sign(text), error))
        return false;
    progress_ << "pack-content: release " << version << " in " << releaseFolder << ": "
              << catalog.packages.size() << " packages, catalogue signed" << std::endl;
    return true;
}

}  // namespace nk::tools
