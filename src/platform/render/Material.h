#pragma once
// A shader plus the values of its named properties (colours, floats, textures) and the
// stencil state the UI's masks draw with. Copying a material gives an independent copy,
// which is what a renderer's own material instance is.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Color.h"
#include "platform/render/Shader.h"

namespace nk {

class Texture;

enum class CompareFunction {
    Never,
    Less,
    Equal,
    LessEqual,
    Greater,
    NotEqual,
    GreaterEqual,
    Always
};
enum class StencilOp { Keep, Zero, Replace, IncrementSaturate, DecrementSaturate, Invert };

struct StencilState {
    bool enabled = false;
    int reference = 0;
    int readMask = 0xff;
    int writeMask = 0xff;
    CompareFunction compare = CompareFunction::Always;
    StencilOp pass = StencilOp::Keep;
    bool colorWrite = true;  // false for a mask that only marks the stencil
    bool operator==(const StencilState&) const = default;
};

struct MaterialProperty {
    std::string name;
    PropertyType type;
    Color color;
    float value = 0;
    std::shared_ptr<Texture> texture;
};

class Material {
public:
    // Starts with the shader's defaults; a null shader falls back to the lit one.
    explicit Material(const Shader* shader);
    Material(const Material& other) = default;
    Material& operator=(const Material&) = delete;

    static std::shared_ptr<Material> Create(std::string_view shaderName);

    const Shader& shader() const { return *shader_; }
    // Keeps values whose names the new shader also has.
    void SetShader(const Shader* shader);
    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    // Setting a property the shader doesn't read still stores it, so code can set
    // "_Distance" on any material without checking what it is.
    void SetColor(std::string_view property, Color color);
    void SetFloat(std::string_view property, float value);
    void SetTexture(std::string_view property, std::shared_ptr<Texture> texture);
    // Missing properties read as clear colour, 0 and null.
    Color GetColor(std::string_view property) const;
    float GetFloat(std::string_view property) const;
    const std::shared_ptr<Texture>& GetTexture(std::string_view property) const;
    bool HasProperty(std::string_view property) const { return Find(property) != nullptr; }

    Color color() const { return GetColor("_Color"); }
    void SetColor(Color c) { SetColor("_Color", c); }
    const std::shared_ptr<Texture>& mainTexture() const { return GetTexture("_MainTex"); }
    void SetMainTexture(std::shared_ptr<Texture> t) { SetTexture("_MainTex", std::move(t)); }

    // -1 draws in the shader's queue.
    int renderQueueOverride = -1;
    int renderQueue() const {
        return renderQueueOverride >= 0 ? renderQueueOverride : shader_->queue;
    }
    StencilState stencil;

    const std::vector<MaterialProperty>& properties() const { return properties_; }

private:
    const MaterialProperty* Find(std::string_view property) const;
    MaterialProperty& FindOrAdd(std::string_view property, PropertyType type);

    const Shader* shader_;
    std::string name_;
    std::vector<MaterialProperty> properties_;
};

}  // namespace nk
