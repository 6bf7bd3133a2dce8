/*
 * Turns a folder of SVG files into one PNG and a JSON table of where each sprite lies in it.
 * BuildAtlas lists and sorts the files, has ReadSprite rasterise and check them, packs their
 * sizes, copies the pixels and then writes both files. Sources, sizes and packed positions share
 * one index, so their order must not change between these steps. Failures return false with a
 * message in the error string.
 */
#include "AtlasBuilder.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "AtlasPacker.h"
#include "SvgRaster.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace nk::tools {
namespace fs = std::filesystem;

namespace {

struct SpriteSource {
    std::string name;
    std::string path;
    Borders borders;
    RasterImage image;
};

bool ReadSprite(const fs::path& file, SpriteSource& out, std::string& error) {
    out.name = file.stem().string();
    out.path = file.string();
    // Checked before the file is opened, so a bad name is reported without reading or rasterising
    // anything.
    if (out.name.find('@') != std::string::npos) {
        error = out.path + ": a sprite name may not contain '@'";
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in) {
        error = "cannot read " + out.path;
        return false;
    }
    // Both calls leave their reason in error, and the path is put in front of it so the message
    // names the file. Rasterising is skipped when the borders can't be read.
    if (!ReadBorders(text.str(), out.borders, error) || !RasteriseSvg(out.path, out.image, error)) {
        error = out.path + ": " + error;
        return false;
    }
    const auto& b = out.borders.ltrb;
    // The borders are ordered left, top, right, bottom, so 0 and 2 share the width and 1 and 3 the
    // height. A sum equal to the size is accepted and leaves no stretchable middle.
    if (b[0] + b[2] > out.image.width || b[1] + b[3] > out.image.height) {
        error = out.path + ": data-border is larger than the " + std::to_string(out.image.width) +
                "x" + std::to_string(out.image.height) + " picture";
        return false;
    }
    return true;
}

bool WriteText(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // Flushing before the test brings out write errors that would otherwise appear only when the
    // destructor closes the file.
    return static_cast<bool>(out.flush());
}

}  // namespace

bool BuildAtlas(const AtlasOptions& options, std::string& error) {
    std::vector<fs::path> files;
    std::error_code ec;
    // Stepping with increment(ec) reports a failure through ec where ++ would throw. The loop then
    // stops, and the check below tells an error from a normal end.
    for (fs::directory_iterator it(options.svgFolder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file() && it->path().extension() == ".svg") files.push_back(it->path());
    if (ec) {
        error = "cannot scan " + options.svgFolder + ": " + ec.message();
        return false;
    }
    if (files.empty()) {
        error = options.svgFolder + " holds no .svg file";
        return false;
    }
    // Directory order is unspecified, so sorting keeps the packing input and the table order the
    // same from run to run.
    std::sort(files.begin(), files.end());

    std::vector<SpriteSource> sprites(files.size());
    std::vector<PackSize> sizes;
    for (size_t i = 0; i < files.size(); ++i) {
        if (!ReadSprite(files[i], sprites[i], error)) return false;
        sizes.push_back({sprites[i].image.width, sprites[i].image.height});
    }
    std::optional<PackResult> packed = PackRects(sizes, options.padding, options.maxSize);
    if (!packed) {
        error = options.svgFolder + ": the sprites do not fit a " +
                std::to_string(options.maxSize) + " pixel square texture";
        return false;
    }

    const int width = packed->width, height = packed->height;
    // Zero in all four channels leaves the space between sprites transparent.
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4, 0);
    nlohmann::json table = nlohmann::json::array();
    for (size_t i = 0; i < sprites.size(); ++i) {
        const RasterImage& image = sprites[i].image;
        const PackPoint at = packed->positions[i];
        // Half the padding repeats the sprite's edge pixels: filtering at the rim of a
        // stretched sprite then blends with its own colour, not the transparent gap.
        const int extrude = options.padding / 2;
        // The loop runs past the image on each side, so the position from PackRects must leave
        // that much room at the texture's edge. With a padding of 2 it covers one extra pixel all
        // round.
        for (int y = -extrude; y < image.height + extrude; ++y)
            for (int x = -extrude; x < image.width + extrude; ++x) {
                // Clamping maps positions outside the image to the nearest edge pixel: x of -1
                // reads column 0, and x equal to the width reads the last column.
                const int sx = std::clamp(x, 0, image.width - 1);
                const int sy = std::clamp(y, 0, image.height - 1);
                std::memcpy(&pixels[(static_cast<size_t>(at.y + y) * width + at.x + x) * 4],
                            &image.rgba[(static_cast<size_t>(sy) * image.width + sx) * 4], 4);
            }
        // The packer counts y from the top and the table from the bottom. In a texture 256 high, a
        // sprite 40 high at y 10 gets 256 - 10 - 40 = 206.
        nlohmann::json sprite = {
            {"name", sprites[i].name},
            {"rect", {at.x, height - at.y - image.height, image.width, image.height}}};
        if (sprites[i].borders.any()) sprite["border"] = sprites[i].borders.ltrb;
        table.push_back(std::move(sprite));
    }

    fs::path png(options.pngPath), json(options.jsonPath);
    // The result in ec is not looked at: if a folder can't be made, the write into it fails and
    // reports the path.
    fs::create_directories(png.parent_path(), ec);
    fs::create_directories(json.parent_path(), ec);
    if (!stbi_write_png(png.c_str(), width, height, 4, pixels.data(), width * 4)) {
        error = "cannot write " + png.string();
        return false;
    }
    // One sprite a line: diffs and reviews of a table stay readable.
    std::string text =
        "{\"texture\": " + nlohmann::json(png.filename().string()).dump() + ",\n \"sprites\": [";
    for (size_t i = 0; i < table.size(); ++i) text += (i ? ",\n  " : "\n  ") + table[i].dump();
    text += "\n ]}\n";
    if (!WriteText(json, text)) {
        error = "cannot write " + json.string();
        return false;
    }
    return true;
}

}  // namespace nk::tools
