#pragma once
// One SVG sprite source: its nine-slice borders, written on the root element as
// data-border="left bottom right top" (pixels, measured inwards from each edge; one number
// sets all four), and its pixels, rasterised by rsvg-convert at the SVG's own size.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace nk::tools {

struct Borders {
    std::array<int, 4> ltrb{};  // left, bottom, right, top
    bool any() const { return ltrb[0] || ltrb[1] || ltrb[2] || ltrb[3]; }
};

struct RasterImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // rows top first
};

// Reads data-border from the root <svg> element of `svgText`; no attribute gives zero
// borders. False with `error` when the root is missing or the attribute is malformed.
bool ReadBorders(std::string_view svgText, Borders& out, std::string& error);

// Runs rsvg-convert on the file (argument vector, no shell) and decodes its PNG output.
bool RasteriseSvg(const std::string& svgPath, RasterImage& out, std::string& error);

}  // namespace nk::tools
