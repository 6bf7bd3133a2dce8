#pragma once
// The catalogue of a content release: what a device downloads to learn which packages make
// up the release and which assets each one holds.
//
// A release is a folder of static files, so that any web server or CDN can serve it:
//
//   catalog.json       this catalogue (JSON, below)
//   catalog.json.sig   the detached Ed25519 signature of catalog.json's exact bytes (64 bytes)
//   packages/<name>-<hash>.pak
//                      one package per group of assets (tools/pack-content makes one per top
//                      folder of the content: tables, templates, ...); the name carries the
//                      start of the package's SHA-256, so a changed package is a new file and
//                      an unchanged one keeps its name, and caches never serve a stale copy
//
// catalog.json:
//   {"format": 1, "version": 7,
//    "packages": [{"name": "tables", "file": "packages/tables-0123456789abcdef.pak",
//                  "size": 5120, "sha256": "<64 hex digits>",
//                  "assets": [{"key": "Global", "type": "text", "labels": [],
//                              "file": "tables/Global.json", "offset": 0, "length": 880}]}]}
//
// A package is its assets' bytes one after another; each asset's `offset` and `length` say
// where its bytes lie. An asset's `key`, `type`, `labels` and `file` are those of the local
// catalogue (catalog.json of the built content), `file` being where the asset goes under the
// device's content cache. `version` grows with every release.
//
// Parse accepts only a catalogue that is whole and consistent: every field present with its
// type, sizes and offsets in range, assets inside their package without overlapping, hashes in
// lower-case hex, every file name a plain relative path (see ContentFolder), every package's
// file packages/<name>.pak, no file named twice and no two assets of one key, type and labels
// (in any order). One bad field refuses the catalogue: a release is applied whole or not at
// all.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nk {

struct ReleaseAsset {
    std::string key;
    std::string type;
    std::vector<std::string> labels;
    std::string file;  // relative to the content cache
    uint64_t offset = 0;
    uint64_t length = 0;
};

struct ReleasePackage {
    std::string name;
    std::string file;  // relative to the release folder
    uint64_t size = 0;
    std::string sha256;  // lower-case hex
    std::vector<ReleaseAsset> assets;
};

struct ReleaseCatalog {
    static constexpr int kFormat = 1;

    int64_t version = 0;
    std::vector<ReleasePackage> packages;

    // Nothing, with `error` naming the field, when `text` is not a whole, consistent catalogue.
    static std::optional<ReleaseCatalog> Parse(std::string_view text, std::string& error);
    // The JSON text Parse reads back into an equal catalogue.
    std::string ToJson() const;
};

// The release the built content is, from `contentFolder`/release.json ({"version": N}): a
// device takes no release at or below it, and a release packed from it gets a higher one.
// 0 when the file is absent; -1 with `error` set when it is unreadable or malformed.
int64_t BuiltReleaseVersion(const std::string& contentFolder, std::string& error);

}  // namespace nk
