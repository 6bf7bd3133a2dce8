/*
 * Holds the GLSL sources of the built-in shaders and assembles them, with their render state and
 * property defaults, into one table. The table is built on the first lookup by name or through
 * All() and is not changed afterwards, so lookups hand out plain pointers into it. World shaders
 * share one vertex stage and get their fragment header from a helper, while the UI shader brings
 * complete sources of its own. Uniform names in the GLSL and in the property lists have to match
 * by hand.
 */
#include "platform/render/Shader.h"

#include "platform/log/Log.h"

namespace nk {
namespace {

// Attribute slots match the backend's vertex layout.
constexpr const char* kWorldVertex = R"(#version 300 es
layout(location = 0) in vec3 a_position;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
uniform mat4 nk_Model;
uniform mat4 nk_View;
uniform mat4 nk_ViewProj;
out highp vec3 v_world;
out vec2 v_uv;
out vec4 v_color;
out float v_depth;
void main() {
    vec4 world = nk_Model * vec4(a_position, 1.0);
    v_world = world.xyz;
    v_uv = a_uv;
    v_color = a_color;
    v_depth = (nk_View * world).z;
    gl_Position = nk_ViewProj * world;
}
)";

// The factor is the share of surface colour that remains: 1 up to the start depth, 0 from the end
// depth on. With start 10, end 30 and depth 15 it is (30 - 15) / 20 = 0.75, so a quarter of the
// result is fog. The 1e-4 floor avoids dividing by zero when start and end are equal.
constexpr const char* kFogFunction = R"(
uniform vec4 nk_FogColor;
uniform vec3 nk_Fog;  // start, end, enabled
vec3 ApplyFog(vec3 c, float depth) {
    if (nk_Fog.z < 0.5) return c;
    float f = clamp((nk_Fog.y - depth) / max(nk_Fog.y - nk_Fog.x, 1e-4), 0.0, 1.0);
    return mix(nk_FogColor.rgb, c, f);
}
)";

// Flat shading from screen-space derivatives gives every triangle one normal, the
// low-poly look, without duplicating vertices per face in the meshes.
constexpr const char* kLitFragment = R"(
in highp vec3 v_world;
in vec2 v_uv;
in vec4 v_color;
in float v_depth;
uniform vec4 _Color;
uniform vec4 _OtherColor;
uniform sampler2D _MainTex;
uniform vec3 nk_LightDir;
uniform vec3 nk_LightColor;
uniform vec3 nk_Ambient;
out vec4 o_color;
void main() {
    highp vec3 n = -normalize(cross(dFdx(v_world), dFdy(v_world)));
    vec4 albedo = texture(_MainTex, v_uv) * _Color * v_color;
    float diffuse = max(dot(n, -nk_LightDir), 0.0);
    vec3 lit = albedo.rgb * (nk_Ambient + nk_LightColor * diffuse) + _OtherColor.rgb;
    o_color = vec4(ApplyFog(lit, v_depth), albedo.a);
}
)";

// Calls ApplyFog without declaring it, so it compiles only when Fragment puts the fog function in
// front.
constexpr const char* kUnlitFragment = R"(
in vec2 v_uv;
in vec4 v_color;
in float v_depth;
uniform vec4 _Color;
uniform sampler2D _MainTex;
out vec4 o_color;
void main() {
    vec4 c = texture(_MainTex, v_uv) * _Color * v_color;
    o_color = vec4(ApplyFog(c.rgb, v_depth), c.a);
}
)";

// Never calls ApplyFog and leaves out v_depth, so surfaces drawn with it keep their full colour at
// any distance.
constexpr const char* kTransparentFragment = R"(
in vec2 v_uv;
in vec4 v_color;
uniform vec4 _Color;
uniform sampler2D _MainTex;
out vec4 o_color;
void main() {
    o_color = texture(_MainTex, v_uv) * _Color * v_color;
}
)";

// The fan reaches to the walls; the guard's sight ends at _Distance, so the fan is cut
// there with a soft rim. uv holds each vertex's floor offset from the apex.
constexpr const char* kViewConeFragment = R"(
in vec2 v_uv;
uniform vec4 _Color;
uniform float _Distance;
uniform float _Softness;
out vec4 o_color;
void main() {
    float d = length(v_uv);
    if (d > _Distance) discard;
    float rim = clamp((_Distance - d) / max(_Softness, 1e-4), 0.0, 1.0);
    o_color = vec4(_Color.rgb, _Color.a * rim);
}
)";

// Maps canvas units from 0..nk_Canvas to clip space -1..1: on a canvas 750 wide, x = 375 lands at
// 0, the centre. The depth written is constant, so overlapping quads are layered by draw order
// alone.
constexpr const char* kCanvasVertex = R"(#version 300 es
layout(location = 0) in vec3 a_position;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
uniform vec2 nk_Canvas;
out vec2 v_uv;
out vec4 v_color;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = vec4(a_position.xy / nk_Canvas * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Images sample colour; text samples a one-channel glyph mask (_AlphaTexture = 1).
constexpr const char* kUIFragment = R"(#version 300 es
precision mediump float;
in vec2 v_uv;
in vec4 v_color;
uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform float _AlphaTexture;
uniform float _Grayscale;
out vec4 o_color;
void main() {
    vec4 t = texture(_MainTex, v_uv);
    if (_AlphaTexture > 0.5) t = vec4(1.0, 1.0, 1.0, t.r);
    vec4 c = t * v_color * _Color;
    // A clear pixel draws nothing, and must not mark a mask's stencil either: a mask takes
    // the shape of its sprite (a round one cuts a round hole), not of its rectangle.
    if (c.a < 0.01) discard;
    float grey = dot(c.rgb, vec3(0.299, 0.587, 0.114));
    o_color = vec4(mix(c.rgb, vec3(grey), _Grayscale), c.a);
}
)";

// GLSL wants the #version line first and a function declared before its use, which fixes the order
// here: header, fog, body. Pass true for a body that calls ApplyFog, or it will not compile.
std::string Fragment(const char* body, bool fog) {
    std::string s = "#version 300 es\nprecision mediump float;\n";
    if (fog) s += kFogFunction;
    s += body;
    return s;
}

ShaderProperty ColorProp(const char* name, Color c) {
    return {name, PropertyType::Color, c, 0};
}
ShaderProperty FloatProp(const char* name, float v) {
    return {name, PropertyType::Float, {}, v};
}
// A texture property carries no default image; only its name and type matter.
ShaderProperty TexProp(const char* name) {
    return {name, PropertyType::Texture, {}, 0};
}

std::vector<Shader> Build() {
    std::vector<Shader> list;
    // The reference points into the growing vector, and the next add may move the elements. Finish
    // filling in one shader before adding another.
    auto add = [&](std::string_view name) -> Shader& {
        Shader& s = list.emplace_back();
        s.name = std::string(name);
        s.vertexSource = kWorldVertex;
        return s;
    };
    {
        Shader& s = add(Shader::kLit);
        s.fragmentSource = Fragment(kLitFragment, true);
        // White and black are the neutral defaults: _Color multiplies the texture and _OtherColor
        // is added after lighting, so an untouched material shows its texture simply lit.
        s.properties = {ColorProp("_Color", Color::White()),
                        ColorProp("_OtherColor", Color::Black()), TexProp("_MainTex")};
    }
    {
        Shader& s = add(Shader::kUnlit);
        s.fragmentSource = Fragment(kUnlitFragment, true);
        s.properties = {ColorProp("_Color", Color::White()), TexProp("_MainTex")};
    }
    {
        Shader& s = add(Shader::kViewCone);
        s.fragmentSource = Fragment(kViewConeFragment, false);
        // 2900 puts cones after the opaque geometry at 2000 but before ordinary transparent
        // surfaces at 3000, which then blend over them.
        s.queue = RenderQueue::kTransparent - 100;
        s.blend = BlendMode::Alpha;
        s.zWrite = false;
        s.depthOffset = 1;
        // With these defaults the cone keeps its 0.35 alpha up to 4.8 units from the apex, has
        // half of it (0.175) at 4.9 and nothing from 5 on.
        s.properties = {ColorProp("_Color", {1, 1, 1, 0.35f}), FloatProp("_Distance", 5),
                        FloatProp("_Softness", 0.2f)};
    }
    // Tinted, textured and blended, without depth writes: plain transparent surfaces,
    // particles and lines differ only in blending and culling.
    auto blended = [&](std::string_view name, BlendMode blend, CullMode cull) {
        Shader& s = add(name);
        s.fragmentSource = Fragment(kTransparentFragment, false);
        s.queue = RenderQueue::kTransparent;
        s.blend = blend;
        s.zWrite = false;
        s.cull = cull;
        s.properties = {ColorProp("_Color", Color::White()), TexProp("_MainTex")};
    };
    blended(Shader::kTransparent, BlendMode::Alpha, CullMode::Back);
    blended(Shader::kParticles, BlendMode::Alpha, CullMode::Off);
    blended(Shader::kParticlesAdditive, BlendMode::Additive, CullMode::Off);
    blended(Shader::kLine, BlendMode::Alpha, CullMode::Off);
    {
        Shader& s = add(Shader::kUI);
        s.vertexSource = kCanvasVertex;
        s.fragmentSource = kUIFragment;
        s.queue = RenderQueue::kOverlay;
        s.blend = BlendMode::Alpha;
        s.zWrite = false;
        s.zTest = false;
        s.cull = CullMode::Off;
        s.canvasSpace = true;
        // Zero for both switches means a colour image drawn unchanged; text has to set
        // _AlphaTexture to 1, or its mask is sampled as colour.
        s.properties = {ColorProp("_Color", Color::White()), TexProp("_MainTex"),
                        FloatProp("_AlphaTexture", 0), FloatProp("_Grayscale", 0)};
    }
    // Numbered once the list is complete, so each index equals the shader's position in the table
    // and in All().
    for (size_t i = 0; i < list.size(); ++i) list[i].index = static_cast<int>(i);
    return list;
}

const std::vector<Shader>& Library() {
    // A function-local static is built once, on first use, even if several threads arrive
    // together. As the vector never grows later, pointers to its elements stay valid until the
    // program shuts down.
    static const std::vector<Shader> library = Build();
    return library;
}

}  // namespace

const Shader* Shader::Find(std::string_view name) {
    // The match is exact and case-sensitive. The scan walks the whole table, so keep the returned
    // pointer rather than searching again for every draw.
    for (const Shader& s : Library())
        if (s.name == name) return &s;
    Log::Error("Shader not found: " + std::string(name));
    return nullptr;
}

const std::vector<const Shader*>& Shader::All() {
    static const std::vector<const Shader*> all = [] {
        std::vector<const Shader*> v;
        // Must take the address of the library's own element; binding by value would store
        // pointers to a loop variable that is gone after each pass.
        for (const Shader& s : Library()) v.push_back(&s);
        return v;
    }();
    return all;
}

// Null means the shader does not list the property. A uniform that appears only in the GLSL source
// is not found here.
const ShaderProperty* Shader::FindProperty(std::string_view property) const {
    for (const ShaderProperty& p : properties)
        if (p.name == property) return &p;
    return nullptr;
}

}  // namespace nk
