/*
 * Walks a source tree and checks each quoted include against the order of the layers. Every source
 * file is placed in a layer by its path; one that fits none is listed as unplaced and its includes
 * are not read. Each include of a placed file is resolved to a path relative to the root and
 * placed by the same rule, so the two layer indexes can be compared. Headers not found on disk are
 * skipped and not counted.
 */
#include "LayerCheck.h"

#include <algorithm>
#include <fstream>

namespace nk::tools {

namespace {

// A layer of -1 with an empty folder means that no layer claims the path.
struct Placement {
    int layer = -1;
    std::string folder;
};

// The slash test keeps a folder from claiming a sibling with the same beginning: "core" covers
// "core/a.h" but not "corex/a.h".
bool IsUnder(const std::string& path, const std::string& folder) {
    return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
           path[folder.size()] == '/';
}

// The layer of the nearest named folder above `path` (a file path relative to the root).
Placement Place(const std::string& path, const std::vector<Layer>& layers) {
    // The longest matching folder wins, whatever the order of the layers: "platform/io/Files.h"
    // goes to "platform/io" (11 characters) over "platform" (8). The comparison is strict, so a
    // folder named in two layers stays with the lower one.
    Placement best;
    for (int i = 0; i < static_cast<int>(layers.size()); ++i)
        for (const std::string& folder : layers[i].folders)
            if (IsUnder(path, folder) && folder.size() > best.folder.size()) best = {i, folder};
    return best;
}

// The quoted header of an #include line, or empty.
std::string QuotedInclude(const std::string& line) {
    size_t at = line.find_first_not_of(" \t");
    if (at == std::string::npos || line[at] != '#') return {};
    // Blanks may stand between # and the word, so "#  include" is recognised too.
    at = line.find_first_not_of(" \t", at + 1);
    if (at == std::string::npos || line.compare(at, 7, "include") != 0) return {};
    at = line.find_first_not_of(" \t", at + 7);
    // Angle-bracket includes end here and are never checked.
    if (at == std::string::npos || line[at] != '"') return {};
    const size_t end = line.find('"', at + 1);
    return end == std::string::npos ? std::string() : line.substr(at + 1, end - at - 1);
}

bool IsSource(const std::filesystem::path& path) {
    const std::string ext = path.extension().string();
    return ext == ".h" || ext == ".cpp" || ext == ".hpp" || ext == ".inl";
}

}  // namespace

LayerReport CheckLayers(const std::filesystem::path& root, const std::vector<Layer>& layers) {
    namespace fs = std::filesystem;
    LayerReport report;
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file() && IsSource(entry.path())) files.push_back(entry.path());
    // Directory iteration has no fixed order; sorting keeps the report the same from run to run.
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        // generic_string gives forward slashes on every platform, which IsUnder relies on.
        const std::string rel = fs::relative(file, root).generic_string();
        const Placement from = Place(rel, layers);
        if (from.layer < 0) {
            report.unplaced.push_back(rel);
            continue;
        }
        std::ifstream in(file);
        std::string text;
        for (int line = 1; std::getline(in, text); ++line) {
            const std::string header = QuotedInclude(text);
            if (header.empty()) continue;
            // Our includes name a path from the root; a bare name is a header beside the file.
            std::string target;
            // The root is tried before the file's own folder. Normalising turns "a/../b/x.h" into
            // "b/x.h", which would otherwise be placed under "a".
            if (fs::is_regular_file(root / header))
                target = fs::path(header).lexically_normal().generic_string();
            else if (fs::is_regular_file(file.parent_path() / header))
                target = fs::relative(file.parent_path() / header, root).generic_string();
            else
                continue;
            ++report.includesChecked;
            const Placement to = Place(target, layers);
            // Indexes grow from the bottom layer up: from layer 1, a header in layer 0 or 1 passes
            // and one in layer 2 is reported. A header in no layer is reported as well.
            if (to.layer > from.layer || to.layer < 0)
                report.upward.push_back(
                    {rel, line, header, from.folder, to.layer < 0 ? "(no layer)" : to.folder});
        }
    }
    return report;
}

}  // namespace nk::tools
