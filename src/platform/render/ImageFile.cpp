// stb is compiled here with internal linkage, so other libraries may embed their own copy.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include "platform/render/ImageFile.h"

#include <cstring>

namespace nk {

bool ReadImageFile(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgba,
                   std::string& error) {
    int channels = 0;
    // The final 4 makes stb convert to RGBA whatever the file holds; channels only receives the
    // file's own count. On failure rgba keeps its old contents.
    stbi_uc* data = stbi_load(path.c_str(), &width, &height, &channels, 4);
    if (!data) {
        error = stbi_failure_reason();
        return false;
    }
    // Widened before multiplying, so large images don't overflow int. With height 3, file row 0
    // lands in row 2.
    const size_t row = static_cast<size_t>(width) * 4;
    rgba.resize(row * height);
    // Files start with the top row.
    for (int y = 0; y < height; ++y)
        std::memcpy(rgba.data() + static_cast<size_t>(height - 1 - y) * row,
                    data + static_cast<size_t>(y) * row, row);
    stbi_image_free(data);
    return true;
}

bool WritePngFile(const std::string& path, int width, int height,
                  const std::vector<uint8_t>& rgba) {
    // stb reads width * height * 4 bytes without knowing the buffer's size, so a shorter one is
    // refused here.
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * height * 4)
        return false;
    // PNG stores the top row first.
    stbi_flip_vertically_on_write(1);
    return stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4) != 0;
}

}  // namespace nk
