#pragma once
// Builds one sprite atlas from a folder of SVG files: each file is a sprite named after it
// (file name without ".svg"), rasterised, packed with padding into one PNG (half of the
// padding repeats each sprite's edge pixels), and listed in a sprite table JSON:
//
//   {"texture": "UIAtlas@EN.png",
//    "sprites": [{"name": "btn_green", "rect": [x, y, w, h], "border": [l, b, r, t]}]}
//
// Rects are in texture pixels with y counted from the bottom row, the way textures store
// their rows; "border" is left out when a sprite has none. "texture" is the PNG's file name:
// the content build puts the PNG beside the table.

#include <string>

namespace nk::tools {

struct AtlasOptions {
    std::string svgFolder;
    std::string jsonPath;
    std::string pngPath;
    int padding = 2;
    int maxSize = 4096;
};

// False with `error` naming the file at fault; nothing is written then.
bool BuildAtlas(const AtlasOptions& options, std::string& error);

}  // namespace nk::tools
