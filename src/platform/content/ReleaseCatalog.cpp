/*
 * Turns catalogue text into a checked ReleaseCatalog, writes one back as JSON, and reads the
 * release number of the built content. Parse walks from the top object to its packages to their
 * assets, with a Fields reader around each object. All these readers write to the caller's one
 * `error` string, and an empty string there means that nothing has failed yet. So Parse may read
 * several fields in a row, but must see ok() before it relies on their values. The first failure
 * ends the parse with no catalogue.
 */
#include "platform/content/ReleaseCatalog.h"

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>
#include <tuple>

#include "platform/content/ContentFolder.h"
#include "platform/io/Files.h"

namespace nk {

namespace {

using Json = nlohmann::json;

// Reads the members of one JSON object; the first failure keeps its message in `error`,
// prefixed with where the object sits, and later reads do nothing.
class Fields {
public:
    Fields(const Json& object, std::string where, std::string& error)
        : object_(object), where_(std::move(where)), error_(error) {
        if (!object_.is_object()) Fail("is not an object");
    }

    bool ok() const { return error_.empty(); }

    std::string Text(const char* name) {
        const Json* value = Member(name);
        if (!value) return {};
        // The type test comes first because get_ref throws when the value is not a string.
        if (!value->is_string() || value->get_ref<const std::string&>().empty()) {
            Fail("'" + std::string(name) + "' must be a non-empty string");
            return {};
        }
        return value->get<std::string>();
    }

    std::string Path(const char* name) {
        std::string path = Text(name);
        std::string why;
        if (ok() && !ContentFolder::IsPlainRelativePath(path, why))
            Fail("'" + std::string(name) + "' must be a plain relative path: " + why);
        return path;
    }

    uint64_t Count(const char* name) {
        const Json* value = Member(name);
        if (!value) return 0;
        // The parser stores a whole literal without a minus sign as unsigned, so 880 passes while
        // -1, 880.0 and a number too big for 64 bits are refused.
        if (!value->is_number_unsigned()) {
            Fail("'" + std::string(name) + "' must be a whole number, 0 or more");
            return 0;
        }
        return value->get<uint64_t>();
    }

    const Json* Array(const char* name) {
        const Json* value = Member(name);
        // Null means a failure, here or earlier, so a caller may dereference the result only while
        // ok() holds.
        if (value && !value->is_array()) {
            Fail("'" + std::string(name) + "' must be a list");
            return nullptr;
        }
        return value;
    }

    bool Has(const char* name) const { return object_.is_object() && object_.contains(name); }

    void Fail(const std::string& message) {
        if (ok()) error_ = where_ + message;
    }

private:
    const Json* Member(const char* name) {
        if (!ok()) return nullptr;
        auto it = object_.find(name);
        if (it == object_.end()) {
            Fail("lacks '" + std::string(name) + "'");
            return nullptr;
        }
        return &*it;
    }

    // Both references must outlive the reader, and the pointers Member and Array return point into
    // this object, so the JSON tree has to stay unchanged while they are used.
    const Json& object_;
    std::string where_;
    std::string& error_;
};

bool IsSha256Hex(const std::string& text) {
    if (text.size() != 64) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

// "packages/<name>.pak": the release folder's packages, and nothing else it holds (the
// catalogue, its signature) or a device keeps (its cached release, partial downloads).
bool IsPackageFile(const std::string& file) {
    const std::string prefix = "packages/", suffix = ".pak";
    // The two fixed parts are 9 and 4 characters, so 'packages/.pak' (13) is refused and
    // 'packages/a.pak' (14) passes. The length test must come first: it keeps the suffix position
    // from wrapping below zero. The slash search starts after the prefix and refuses
    // 'packages/a/b.pak'.
    return file.size() > prefix.size() + suffix.size() && file.rfind(prefix, 0) == 0 &&
           file.compare(file.size() - suffix.size(), suffix.size(), suffix) == 0 &&
           file.find('/', prefix.size()) == std::string::npos;
}

std::string Where(const char* what, size_t index, const std::string& name) {
    return std::string(what) + " " + std::to_string(index) +
           (name.empty() ? "" : " ('" + name + "')") + ": ";
}

// The object's `member` if it is a string, for naming the object in an error.
std::string NameOf(const Json& object, const char* member) {
    if (!object.is_object()) return {};
    auto it = object.find(member);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

std::optional<ReleaseCatalog> ReleaseCatalog::Parse(std::string_view text, std::string& error) {
    error.clear();
    Json root = Json::parse(text, nullptr, false);
    if (root.is_discarded()) {
        error = "the catalogue is not JSON";
        return std::nullopt;
    }
    ReleaseCatalog catalog;
    Fields top(root, "the catalogue ", error);
    uint64_t format = top.Count("format");
    // As later reads do nothing after a failure, a catalogue of another format is refused with
    // this message, whatever its other fields look like.
    if (top.ok() && format != kFormat)
        top.Fail("has format " + std::to_string(format) + "; this game reads format " +
                 std::to_string(kFormat));
    uint64_t version = top.Count("version");
    // The upper bound keeps the cast to int64_t from turning negative, and 0 stays free for
    // BuiltReleaseVersion to mean that there is no release.json.
    if (top.ok() && (version == 0 || version > static_cast<uint64_t>(INT64_MAX)))
        top.Fail("'version' must be 1 or more");
    catalog.version = static_cast<int64_t>(version);
    const Json* packages = top.Array("packages");
    if (!top.ok()) return std::nullopt;

    // These sets live across the package loop, so a name or file is refused when it comes back in
    // a different package too.
    std::set<std::string> packageNames, packageFiles, assetFiles;
    // An asset is named by its key, type and labels (in any order), as in the local catalogue:
    // a second one of the same name would be shadowed by whichever is found first.
    std::set<std::tuple<std::string, std::string, std::vector<std::string>>> assetNames;
    for (size_t p = 0; p < packages->size(); ++p) {
        const Json& item = (*packages)[p];
        Fields fields(item, Where("package", p, NameOf(item, "name")), error);
        ReleasePackage package;
        package.name = fields.Text("name");
        package.file = fields.Path("file");
        package.size = fields.Count("size");
        package.sha256 = fields.Text("sha256");
        if (fields.ok() && !IsPackageFile(package.file))
            fields.Fail("'file' must be packages/<name>.pak, not '" + package.file + "'");
        if (fields.ok() && !IsSha256Hex(package.sha256))
            fields.Fail("'sha256' must be 64 lower-case hex digits");
        if (fields.ok() && !packageNames.insert(package.name).second)
            fields.Fail("the name is used by another package");
        if (fields.ok() && !packageFiles.insert(package.file).second)
            fields.Fail("'" + package.file + "' is the file of another package");
        const Json* assets = fields.Array("assets");
        if (!fields.ok()) return std::nullopt;

        uint64_t end = 0;  // where the previous asset's bytes stop
        for (size_t a = 0; a < assets->size(); ++a) {
            const Json& entry = (*assets)[a];
            Fields asset(
                entry, Where("package", p, package.name) + Where("asset", a, NameOf(entry, "key")),
                error);
            ReleaseAsset out;
            out.key = asset.Text("key");
            out.type = asset.Text("type");
            out.file = asset.Path("file");
            out.offset = asset.Count("offset");
            out.length = asset.Count("length");
            if (asset.ok() && asset.Has("labels")) {
                const Json* labels = asset.Array("labels");
                for (size_t l = 0; asset.ok() && l < labels->size(); ++l) {
                    const Json& one = (*labels)[l];
                    if (!one.is_string() || one.get_ref<const std::string&>().empty())
                        asset.Fail("'labels' must hold non-empty strings");
                    else
                        out.labels.push_back(one.get<std::string>());
                }
            }
            // Assets must be listed in the order of their bytes. With a previous asset at 0 to
            // 880, an offset of 880 or 900 passes and 879 is refused; a gap is allowed.
            if (asset.ok() && out.offset < end)
                asset.Fail("its bytes start before the previous asset's end (" +
                           std::to_string(end) + ")");
            // Testing the length first keeps size - length from wrapping, and offset + length,
            // which could overflow, is not computed before this check. In a package of 5120 bytes,
            // an asset of 880 may start at 4240 at the latest.
            if (asset.ok() && (out.length > package.size || out.offset > package.size - out.length))
                asset.Fail("its bytes run past the package's " + std::to_string(package.size));
            if (asset.ok() && !assetFiles.insert(out.file).second)
                asset.Fail("'" + out.file + "' is the file of another asset");
            // Only the copy is sorted: out.labels keeps the order of the text, which RemoteContent
            // compares with the built entry's labels one by one.
            std::vector<std::string> sorted = out.labels;
            std::sort(sorted.begin(), sorted.end());
            if (asset.ok() && !assetNames.emplace(out.key, out.type, std::move(sorted)).second)
                asset.Fail("another " + out.type + " asset has the key '" + out.key +
                           "' and the same labels");
            if (!asset.ok()) return std::nullopt;
            end = out.offset + out.length;
            package.assets.push_back(std::move(out));
        }
        catalog.packages.push_back(std::move(package));
    }
    return catalog;
}

// Nothing is checked here, so Parse takes the text back only if the catalogue keeps Parse's rules.
std::string ReleaseCatalog::ToJson() const {
    Json packagesJson = Json::array();
    for (const ReleasePackage& package : packages) {
        Json assets = Json::array();
        for (const ReleaseAsset& asset : package.assets)
            assets.push_back({{"key", asset.key},
                              {"type", asset.type},
                              {"labels", asset.labels},
                              {"file", asset.file},
                              {"offset", asset.offset},
                              {"length", asset.length}});
        packagesJson.push_back({{"name", package.name},
                                {"file", package.file},
                                {"size", package.size},
                                {"sha256", package.sha256},
                                {"assets", std::move(assets)}});
    }
    Json root = {{"format", kFormat}, {"version", version}, {"packages", std::move(packagesJson)}};
    return root.dump(1) + "\n";
}

// `error` is written only together with -1; on 0 and on a found version it keeps what it held.
int64_t BuiltReleaseVersion(const std::string& contentFolder, std::string& error) {
    std::string path = contentFolder;
    if (!path.empty() && path.back() != '/') path += '/';
    path += "release.json";
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return 0;
    std::optional<std::string> text = Files::ReadText(path);
    // A failed read leaves root null and a failed parse leaves it discarded. Neither is an object,
    // so the test below catches both before it looks at `version`, which may be dereferenced only
    // once it is known to exist.
    Json root = text ? Json::parse(*text, nullptr, false) : Json();
    auto version = root.is_object() ? root.find("version") : root.end();
    if (!text || !root.is_object() || version == root.end() || !version->is_number_unsigned() ||
        version->get<uint64_t>() > static_cast<uint64_t>(INT64_MAX)) {
        error = path + " must be {\"version\": N} with N a whole number, 0 or more";
        return -1;
    }
    return static_cast<int64_t>(version->get<uint64_t>());
}

}  // namespace nk
