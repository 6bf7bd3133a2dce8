/*
 * Builds the content folder in two steps. CollectCatalog scans the source folders into a list of
 * items, using SplitAssetName for keys and labels, and refuses clashes before anything is written.
 * WriteCatalog then brings the output folder in line with that list: it removes files that the
 * previous catalog.json names and the list lacks, copies what changed, and replaces the catalog
 * last. The catalog is thus also the record that the next run cleans up from.
 */
#include "CatalogBuilder.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <tuple>

namespace nk::tools {
namespace fs = std::filesystem;

namespace {

// Binary mode keeps the bytes exact for the comparison in SameContent. An empty file gives empty
// text and still succeeds, because inserting nothing sets the fail bit on `s`, not on `in`.
bool ReadFile(const fs::path& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    text = s.str();
    return !in.bad();
}

// Compares the sizes first, so files of different length are told apart without being read. A
// missing `b` counts as different, which makes the caller copy.
bool SameContent(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    if (!fs::is_regular_file(b, ec) || fs::file_size(a, ec) != fs::file_size(b, ec)) return false;
    std::string x, y;
    return ReadFile(a, x) && ReadFile(b, y) && x == y;
}

// Leaves out hidden files and the "name~" backups that editors write.
bool Skipped(const fs::path& file) {
    std::string name = file.filename().string();
    return name.empty() || name.front() == '.' || name.back() == '~';
}

}  // namespace

bool SplitAssetName(const std::string& stem, std::string& key, std::vector<std::string>& labels) {
    labels.clear();
    size_t start = 0;
    bool first = true;
    for (;;) {
        size_t at = stem.find('@', start);
        std::string part = stem.substr(start, at == std::string::npos ? at : at - start);
        // "Key@" fails here: after the '@' at 3 the search starts at 4, the end of the string, and
        // the part is empty. By then `key` is already set, so the outputs mean nothing after a
        // false.
        if (part.empty()) return false;
        if (first)
            key = part;
        else
            labels.push_back(part);
        first = false;
        if (at == std::string::npos) return true;
        start = at + 1;
    }
}

bool CollectCatalog(const std::vector<CatalogSource>& sources, std::vector<CatalogItem>& items,
                    std::string& error) {
    items.clear();
    // Maps type, key and labels to the source path, so that the message about a clash can name
    // both files.
    std::map<std::tuple<std::string, std::string, std::vector<std::string>>, std::string> seen;
    std::set<std::string> files;
    for (const CatalogSource& src : sources) {
        std::error_code ec;
        if (!fs::is_directory(src.folder, ec)) continue;
        // An error while stepping ends the loop through `ec`, which is then reported after it.
        for (fs::recursive_directory_iterator it(src.folder, ec), end; !ec && it != end;
             it.increment(ec)) {
            if (!it->is_regular_file() || Skipped(it->path())) continue;
            CatalogItem item;
            item.type = src.type;
            item.source = fs::absolute(it->path()).lexically_normal().string();
            if (!SplitAssetName(it->path().stem().string(), item.key, item.labels)) {
                error = item.source + ": a file name needs a key and non-empty labels (Key@Label)";
                return false;
            }
            // Sub-folders are kept: a/b.png below a source with dest "ui" becomes ui/a/b.png.
            fs::path rel = fs::relative(it->path(), src.folder, ec);
            item.file = (fs::path(src.dest) / rel).lexically_normal().generic_string();
            // Labels are compared as a set of names, so A@EN@T1 and A@T1@EN clash; the item itself
            // keeps the order in the file name.
            std::vector<std::string> sorted = item.labels;
            std::sort(sorted.begin(), sorted.end());
            auto [at, fresh] =
                seen.emplace(std::make_tuple(item.type, item.key, sorted), item.source);
            if (!fresh) {
                error = "two " + item.type + " assets named '" + item.key +
                        "' with the same labels: " + at->second + " and " + item.source;
                return false;
            }
            // Catches what the check above lets through, such as one file name under two types
            // that share a dest.
            if (!files.insert(item.file).second) {
                error = "two sources are copied to " + item.file;
                return false;
            }
            items.push_back(std::move(item));
        }
        if (ec) {
            error = "cannot scan " + src.folder + ": " + ec.message();
            return false;
        }
    }
    // Directory iteration has no fixed order; sorting by the unique file path gives the same
    // catalog for the same content.
    std::sort(items.begin(), items.end(),
              [](const CatalogItem& a, const CatalogItem& b) { return a.file < b.file; });
    return true;
}

bool WriteCatalog(const std::vector<CatalogItem>& items, const std::string& out,
                  std::string& error) {
    std::error_code ec;
    fs::path root(out);
    fs::create_directories(root, ec);
    fs::path catalogPath = root / "catalog.json";

    std::set<std::string> current;
    for (const CatalogItem& item : items) current.insert(item.file);
    std::string old;
    if (ReadFile(catalogPath, old)) {
        // With exceptions off, a damaged catalog parses to a discarded value that is no object, so
        // the clean-up is skipped and the run goes on.
        nlohmann::json previous = nlohmann::json::parse(old, nullptr, false);
        if (previous.is_object() && previous["assets"].is_array())
            for (const nlohmann::json& e : previous["assets"])
                if (e.is_object() && e.value("file", nlohmann::json()).is_string()) {
                    std::string file = e["file"].get<std::string>();
                    // Limited to files an earlier catalog lists; others that lie in the output
                    // folder stay.
                    if (!current.count(file)) fs::remove(root / file, ec);
                }
    }

    nlohmann::json assets = nlohmann::json::array();
    for (const CatalogItem& item : items) {
        fs::path target = root / item.file;
        // Unchanged files keep their time stamps, so nothing downstream rebuilds for them.
        if (!SameContent(item.source, target)) {
            fs::create_directories(target.parent_path(), ec);
            fs::copy_file(item.source, target, fs::copy_options::overwrite_existing, ec);
            if (ec) {
                error =
                    "cannot copy " + item.source + " to " + target.string() + ": " + ec.message();
                return false;
            }
        }
        nlohmann::json e = {{"key", item.key}, {"type", item.type}, {"file", item.file}};
        if (!item.labels.empty()) e["labels"] = item.labels;
        assets.push_back(std::move(e));
    }
    std::string text = nlohmann::json{{"assets", assets}}.dump(1) + "\n";
    // Written beside the catalog and renamed over it, so a failed write leaves the old catalog
    // whole.
    fs::path temp = catalogPath;
    temp += ".tmp";
    {
        // The inner block closes the stream before the rename.
        std::ofstream f(temp, std::ios::binary | std::ios::trunc);
        f << text;
        // Flushing brings out errors, such as a full disk, that buffering would hide until the
        // close.
        if (!f.flush()) {
            error = "cannot write " + temp.string();
            return false;
        }
    }
    fs::rename(temp, catalogPath, ec);
    if (ec) {
        error = "cannot replace " + catalogPath.string() + ": " + ec.message();
        return false;
    }
    return true;
}

}  // namespace nk::tools
