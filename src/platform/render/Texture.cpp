/*
 * Stores an image's pixels on the CPU and lets a GPU copy be attached beside them. Images come
 * from a file or are filled pixel by pixel through SetPixel, which encodes colours for the
 * texture's format. Render textures reuse the class with an empty pixel buffer, which the pixel
 * accessors check for, and are pooled by the render system.
 */
#include "platform/render/Texture.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/log/Log.h"
#include "platform/render/ImageFile.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/RenderSystem.h"

namespace nk {
namespace {
uint8_t ToByte(float v) {
    // Clamping first keeps the result within a byte; rounding turns 0.5 into 128 rather than 127.
    return static_cast<uint8_t>(std::lround(Clamp01(v) * 255.f));
}
}  // namespace

Texture::Texture(int width, int height, TextureFormat format)
    : width_(std::max(width, 1)), height_(std::max(height, 1)), format_(format) {
    // Widening to size_t before multiplying keeps large sizes from overflowing int.
    pixels_.assign(static_cast<size_t>(width_) * height_ * bytesPerPixel(), 0);
}

Texture::~Texture() = default;

std::shared_ptr<Texture> Texture::Load(const std::string& path) {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    std::string error;
    if (!ReadImageFile(path, w, h, rgba, error)) {
        Log::Error("Texture: cannot read " + path + ": " + error);
        return nullptr;
    }
    auto texture = std::make_shared<Texture>(w, h);
    texture->pixels_ = std::move(rgba);
    return texture;
}

std::shared_ptr<Texture> Texture::Solid(Color color) {
    auto texture = std::make_shared<Texture>(1, 1);
    texture->SetPixel(0, 0, color);
    return texture;
}

std::shared_ptr<Texture> Texture::SoftDisc(int size) {
    auto texture = std::make_shared<Texture>(size, size);
    const float half = size * 0.5f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Measures from pixel centres so the disc is symmetric: at size 4 the columns sit at
            // -0.75, -0.25, 0.25 and 0.75.
            float dx = (x + 0.5f - half) / half, dy = (y + 0.5f - half) / half;
            float d = std::sqrt(dx * dx + dy * dy);
            float a = Clamp01(1.f - d);
            // Smoothstep flattens the falloff at the centre and the rim, so neither shows a
            // crease.
            texture->SetPixel(x, y, {1, 1, 1, a * a * (3.f - 2.f * a)});
        }
    return texture;
}

void Texture::SetPixel(int x, int y, Color c) {
    // A render texture has no CPU pixels to write.
    if (pixels_.empty() || x < 0 || y < 0 || x >= width_ || y >= height_) return;
    uint8_t* p = pixels_.data() + (static_cast<size_t>(y) * width_ + x) * bytesPerPixel();
    if (format_ == TextureFormat::Alpha8) {
        p[0] = ToByte(c.a);
        return;
    }
    p[0] = ToByte(c.r), p[1] = ToByte(c.g), p[2] = ToByte(c.b), p[3] = ToByte(c.a);
}

Color Texture::GetPixel(int x, int y) const {
    if (pixels_.empty()) return Color::Clear();
    // Reads outside the image return the nearest edge pixel, whereas SetPixel ignores writes
    // there.
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    const uint8_t* p = pixels_.data() + (static_cast<size_t>(y) * width_ + x) * bytesPerPixel();
    if (format_ == TextureFormat::Alpha8) return {1, 1, 1, p[0] / 255.f};
    return {p[0] / 255.f, p[1] / 255.f, p[2] / 255.f, p[3] / 255.f};
}

void Texture::SetGpu(std::unique_ptr<GpuResource> gpu) const {
    gpu_ = std::move(gpu);
}

RenderTexture::RenderTexture(int width, int height, int depthBits)
    : Texture(0, 0), depthBits_(depthBits) {
    // The colour lives on the GPU; keeping a CPU copy would only waste memory.
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
    // The base constructor has already allocated one pixel, as it raises 0x0 to 1x1.
    pixels_.clear();
    pixels_.shrink_to_fit();
}

std::shared_ptr<RenderTexture> RenderTexture::GetTemporary(int width, int height, int depthBits) {
    return Engine::Instance().Use<RenderSystem>().GetTemporaryTexture(width, height, depthBits);
}

void RenderTexture::ReleaseTemporary(const std::shared_ptr<RenderTexture>& texture) {
    // Releasing after the engine is gone does nothing; the texture then dies with its last owner.
    if (RenderSystem* system =
            Engine::HasInstance() ? Engine::Instance().Find<RenderSystem>() : nullptr)
        system->ReleaseTemporaryTexture(texture);
}

}  // namespace nk
