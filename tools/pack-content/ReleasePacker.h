#pragma once
// Builds a content release (see platform/content/ReleaseCatalog.h) from a built content
// folder: one package per top folder of its assets (tables, templates, ...), so that a
// changed table changes only the tables package; the catalogue signed with the release key.
// The whole CJK font (fonts-full/) stays out: devices read it from their built content.

#include <cstdint>
#include <ostream>
#include <string>

#include "SigningKey.h"

namespace nk::tools {

class ReleasePacker {
public:
    // `progress` gets a line for each package written.
    ReleasePacker(const SigningKey& key, std::ostream& progress) : key_(key), progress_(progress) {}

    // Packs the assets that `contentFolder`/catalog.json lists into `releaseFolder`. A
    // `version` of 0 takes one more than the release already there (or 1); a release is never
    // given a version at or below the one it replaces, which devices would refuse. Packages
    // of earlier releases stay, so a device halfway through downloading one can finish.
    bool Pack(const std::string& contentFolder, const std::string& releaseFolder, int64_t version,
              std::string& error);

private:
    const SigningKey& key_;
    std::ostream& progress_;
};

}  // namespace nk::tools
