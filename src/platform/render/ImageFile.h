#pragma once
// Reading and writing image files. Pixel rows are bottom row first, as GL has them.

#include <cstdint>
#include <string>
#include <vector>

namespace nk {

// RGBA8; false (and `error` set) when the file can't be read.
bool ReadImageFile(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgba,
                   std::string& error);
bool WritePngFile(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);

}  // namespace nk
