#pragma once
// The OpenGL ES 3.0 backend: compiles the built-in shaders on first use, keeps one
// vertex array and buffer pair per mesh (re-filled in place while the mesh fits), one
// texture per texture and a framebuffer per render texture. Needs the GL context current
// on the calling thread for its whole life (Window::Create makes one); destroy it before
// the window.

#include <memory>
#include <string>
#include <vector>

#include "platform/render/Material.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/Shader.h"

namespace nk {

class Mesh;
class Texture;

class GlBackend final : public RenderBackend {
public:
    // Null, with the reason in `error`, when no GLES 3 context is current.
    static std::unique_ptr<GlBackend> Create(std::string* error = nullptr);
    ~GlBackend() override;

    std::string_view name() const override { return "gles3"; }
    bool hasGpu() const override { return true; }
    void BeginFrame(int drawableWidth, int drawableHeight) override;
    void BeginPass(const PassState& pass) override;
    void Draw(const DrawItem& item) override;
    void EndPass() override {}
    void EndFrame() override;
    bool ReadPixels(const RenderTexture* target, PixelRect area,
                    std::vector<uint8_t>& rgba) override;

    // GL names behind a mesh (0 before its first draw), for tools and tests.
    static unsigned VertexBufferOf(const Mesh& mesh);
    static unsigned IndexBufferOf(const Mesh& mesh);

    struct Program;

private:
    GlBackend();
    Program* ProgramFor(const Shader& shader);
    void UploadMesh(const Mesh& mesh);
    unsigned TextureFor(const Texture* texture);
    unsigned FramebufferFor(const RenderTexture* target);
    void ApplyPassUniforms(Program& program);
    void ApplyState(const Shader& shader, const StencilState& stencil);
    void ForgetState();

    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    std::vector<std::unique_ptr<Program>> programs_;  // by shader index; null until used
    std::vector<bool> programFailed_;
    struct Vertex;
    std::vector<Vertex> scratch_;
    PassState pass_;
    unsigned passSerial_ = 0;
    unsigned white_ = 0;
    unsigned currentProgram_ = 0;
#if defined(__EMSCRIPTEN__)
    static constexpr int kFramesPerErrorCheck = 120;
#else
    static constexpr int kFramesPerErrorCheck = 1;
#endif
    int framesSinceErrorCheck_ = 0;
    // What was last set, so a draw only issues the changes (-1: unknown).
    struct StateCache {
        int blend = -1, depthTest = -1, depthMask = -1, cull = -1, colorMask = -1;
        float depthOffset = -1;
        int stencilOn = -1;
        StencilState stencil;
        unsigned vao = ~0u;
        unsigned textures[8] = {~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u, ~0u};
    } cache_;
};

}  // namespace nk
