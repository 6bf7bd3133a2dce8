#pragma once
// The backend of headless runs: issues nothing, but tracks uploads like the GL backend
// does, so meshes, textures and render targets end up in the same state.

#include <memory>

#include "platform/render/RenderBackend.h"

namespace nk {

class NullBackend final : public RenderBackend {
public:
    std::string_view name() const override { return "null"; }
    bool hasGpu() const override { return false; }
    void BeginFrame(int, int) override {}
    void BeginPass(const PassState& pass) override;
    void Draw(const DrawItem& item) override;
    void EndPass() override {}
    void EndFrame() override {}
    bool ReadPixels(const RenderTexture*, PixelRect, std::vector<uint8_t>& rgba) override;

private:
    void Track(const Texture* texture);
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace nk
