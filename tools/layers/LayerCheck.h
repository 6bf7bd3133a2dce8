#pragma once
// Reads the quoted #include lines of a source tree and reports each one that runs upward
// through the layers: a folder may include its own headers and those of the layers below it.
// A layer is one or more folders (relative to the tree's root); a sub-folder that no layer
// names belongs to its nearest named parent.

#include <filesystem>
#include <string>
#include <vector>

namespace nk::tools {

struct Layer {
    std::vector<std::string> folders;
};

struct UpwardInclude {
    std::string file;  // relative to the root
    int line = 0;
    std::string header;      // as written in the include
    std::string fromFolder;  // the layer folder of the file
    std::string toFolder;    // the layer folder of the header
};

struct LayerReport {
    std::vector<UpwardInclude> upward;
    std::vector<std::string> unplaced;  // files whose folder belongs to no layer
    int includesChecked = 0;
};

// Layers from the bottom up. Only includes that name a file of the tree are checked.
LayerReport CheckLayers(const std::filesystem::path& root, const std::vector<Layer>& layers);

}  // namespace nk::tools
