#pragma once
// Builds the shipped content folder: copies every asset file from the source folders and
// writes catalog.json with each asset's key, type, labels and file.
//
// A file's key is its name without extension; "@" separates labels from the key, so
// "LoginPanel@Type2.json" is the asset LoginPanel with the label Type2, and
// "GameAtlas@EN@Type1.json" carries both EN and Type1.

#include <string>
#include <vector>

namespace nk::tools {

struct CatalogSource {
    std::string type;    // asset type of every file below `folder`
    std::string folder;  // scanned recursively; a missing folder adds nothing
    std::string dest;    // sub-folder of the output the files are copied to
};

struct CatalogItem {
    std::string key;
    std::string type;
    std::vector<std::string> labels;
    std::string file;    // relative to the output folder
    std::string source;  // absolute path of the original
};

// Splits "Key@Label1@Label2" (the file name without extension); false if a part is empty.
bool SplitAssetName(const std::string& stem, std::string& key, std::vector<std::string>& labels);

// Scans the sources; false with `error` on a malformed name or on two files that would be the
// same asset (same type, key and labels). Items come sorted by file.
bool CollectCatalog(const std::vector<CatalogSource>& sources, std::vector<CatalogItem>& items,
                    std::string& error);

// Copies changed files into `out`, removes files an earlier run copied that are gone now,
// and writes `out`/catalog.json.
bool WriteCatalog(const std::vector<CatalogItem>& items, const std::string& out,
                  std::string& error);

}  // namespace nk::tools
