#pragma once
// A built-in GLSL ES 3.00 program with the fixed render state it is drawn with and the
// material properties it reads (with their defaults). Shaders are found by name.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Color.h"

namespace nk {

class Texture;

enum class BlendMode { Opaque, Alpha, Additive };
enum class CullMode { Back, Off };

// Draw order buckets; lower draws first.
namespace RenderQueue {
inline constexpr int kGeometry = 2000;
inline constexpr int kTransparent = 3000;
inline constexpr int kOverlay = 4000;
}  // namespace RenderQueue

enum class PropertyType { Color, Float, Texture };

struct ShaderProperty {
    std::string name;
    PropertyType type;
    Color color;      // default for Color
    float value = 0;  // default for Float
};

class Shader {
public:
    // Names of the built-in shaders.
    static constexpr std::string_view kLit = "Nightknife/Lit";
    static constexpr std::string_view kViewCone = "Nightknife/ViewCone";
    static constexpr std::string_view kUnlit = "Nightknife/Unlit";
    static constexpr std::string_view kTransparent = "Nightknife/Transparent";
    static constexpr std::string_view kParticles = "Nightknife/Particles";
    static constexpr std::string_view kParticlesAdditive = "Nightknife/ParticlesAdditive";
    static constexpr std::string_view kLine = "Nightknife/Line";
    static constexpr std::string_view kUI = "Nightknife/UI";

    // Null (and an error line) for an unknown name.
    static const Shader* Find(std::string_view name);
    static const std::vector<const Shader*>& All();

    std::string name;
    int queue = RenderQueue::kGeometry;
    BlendMode blend = BlendMode::Opaque;
    bool zWrite = true;
    bool zTest = true;
    CullMode cull = CullMode::Back;
    // Pulls the surface towards the camera in depth, for overlays lying on the floor.
    float depthOffset = 0;
    bool canvasSpace = false;  // positions are canvas units, not world
    std::vector<ShaderProperty> properties;
    std::string vertexSource;
    std::string fragmentSource;
    int index = 0;  // position in All(), a cheap sort key

    bool transparent() const { return blend != BlendMode::Opaque; }
    const ShaderProperty* FindProperty(std::string_view property) const;
};

}  // namespace nk
