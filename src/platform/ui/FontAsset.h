#pragma once
// A TrueType font of the content (a .ttf, or a .ttc collection whose first face is meant):
// its file's path and its bytes, for the text library to read either way. The asset type
// "font"; the build copies the fonts from Debian's font packages (cmake/Fonts.cmake).

#include <memory>
#include <string>

namespace nk {

struct FontAsset {
    std::string key;
    std::string path;
    std::string bytes;

    // Null, with `error` set, for bytes that are not a TrueType/OpenType font or collection.
    static std::shared_ptr<const FontAsset> FromFile(std::string key, std::string path,
                                                     std::string bytes, std::string& error);
    static void RegisterLoader();
};

}  // namespace nk
