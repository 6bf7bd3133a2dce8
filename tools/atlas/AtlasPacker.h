#pragma once
// Places rectangles in the smallest power-of-two texture that holds them all, keeping at
// least `padding` empty pixels between any two of them and between each and the texture's
// edge, so filtering never pulls one sprite's pixels into another.

#include <optional>
#include <vector>

namespace nk::tools {

struct PackSize {
    int width = 0;
    int height = 0;
};

struct PackPoint {
    int x = 0;
    int y = 0;
};

struct PackResult {
    int width = 0;  // of the texture
    int height = 0;
    // Top-left corner of each input rectangle, in input order (rows counted from the top).
    std::vector<PackPoint> positions;
};

// Nothing when the rectangles do not fit a maxSize x maxSize texture.
std::optional<PackResult> PackRects(const std::vector<PackSize>& sizes, int padding, int maxSize);

}  // namespace nk::tools
