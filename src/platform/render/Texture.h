#pragma once
// A 2D image for materials and the UI: RGBA8 colour or a one-channel alpha mask (text
// glyphs). Rows are stored bottom row first, the way GL samples them.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/Color.h"
#include "platform/render/GpuResource.h"

namespace nk {

enum class TextureFormat { RGBA8, Alpha8 };
enum class TextureFilter { Nearest, Linear };
enum class TextureWrap { Clamp, Repeat };

class Texture {
public:
    Texture(int width, int height, TextureFormat format = TextureFormat::RGBA8);
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;
    virtual ~Texture();

    // Reads a PNG/JPEG file; null (and an error line) when it can't be read.
    static std::shared_ptr<Texture> Load(const std::string& path);
    static std::shared_ptr<Texture> Solid(Color color);
    // White disc fading to transparent at the rim, for blob shadows and soft particles.
    static std::shared_ptr<Texture> SoftDisc(int size);

    int width() const { return width_; }
    int height() const { return height_; }
    TextureFormat format() const { return format_; }
    int bytesPerPixel() const { return format_ == TextureFormat::RGBA8 ? 4 : 1; }
    virtual bool isRenderTarget() const { return false; }

    TextureFilter filter = TextureFilter::Linear;
    TextureWrap wrap = TextureWrap::Clamp;

    // Pixel rows, bottom row first (none for a render texture). Call Apply() after
    // writing so the GPU copy follows.
    std::vector<uint8_t>& pixels() { return pixels_; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    void SetPixel(int x, int y, Color c);
    Color GetPixel(int x, int y) const;
    void Apply() { ++version_; }
    uint64_t version() const { return version_; }

    GpuResource* gpu() const { return gpu_.get(); }
    void SetGpu(std::unique_ptr<GpuResource> gpu) const;

protected:
    int width_, height_;
    TextureFormat format_;
    std::vector<uint8_t> pixels_;
    uint64_t version_ = 1;
    mutable std::unique_ptr<GpuResource> gpu_;  // a cache of the GPU copy, not state
};

// A texture a camera renders into: RGBA8 colour plus a depth buffer of `depthBits`
// (0, 16 or 24). Its pixels live on the GPU only.
class RenderTexture final : public Texture {
public:
    RenderTexture(int width, int height, int depthBits);
    bool isRenderTarget() const override { return true; }
    int depthBits() const { return depthBits_; }

    // Taken from and handed back to the running engine's pool, so panels that open and
    // close keep reusing the same few targets.
    static std::shared_ptr<RenderTexture> GetTemporary(int width, int height, int depthBits);
    static void ReleaseTemporary(const std::shared_ptr<RenderTexture>& texture);

private:
    int depthBits_;
};

}  // namespace nk
