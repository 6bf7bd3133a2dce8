/*
 * Accepts a font file's bytes as an asset once their first four bytes are a known tag, and
 * registers that check as the loader for "font" assets.
 */
#include "platform/ui/FontAsset.h"

#include <string_view>

#include "platform/assets/AssetSystem.h"

namespace nk {

std::shared_ptr<const FontAsset> FontAsset::FromFile(std::string key, std::string path,
                                                     std::string bytes, std::string& error) {
    // The four tags a font file starts with: TrueType outlines, Apple's TrueType, CFF
    // outlines, a collection.
    const std::string_view head = std::string_view(bytes).substr(0, 4);
    // The explicit length keeps the zero bytes in the tag, where a plain literal would end at the
    // first. Files shorter than four bytes match no tag and are refused.
    if (head != std::string_view("\0\1\0\0", 4) && head != "true" && head != "OTTO" &&
        head != "ttcf") {
        error = "font " + path + " is not a TrueType font or collection";
        return nullptr;
    }
    return std::make_shared<const FontAsset>(
        FontAsset{std::move(key), std::move(path), std::move(bytes)});
}

void FontAsset::RegisterLoader() {
    AssetSystem::RegisterFileLoader<FontAsset>(
        "font", [](const AssetFile& file, std::string& why) {
            return FromFile(file.entry.key, file.path, file.text, why);
        });
}

}  // namespace nk
