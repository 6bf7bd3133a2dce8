/*
 * Turns the JSON text of a material into a Material, refusing the whole text at the first problem.
 * Parse resolves the shader by name, builds the material with that shader's defaults, then lays
 * the queue and the listed properties over them. The half-filled material is dropped on failure,
 * so a caller gets either a complete one or null. `error` is written only when the result is null.
 */
#include "platform/render/MaterialAsset.h"

#include "platform/render/TexturePattern.h"
#include "platform/templates/FieldCodec.h"

namespace nk {

const Shader* MaterialAsset::FindShader(std::string_view name) {
    constexpr std::string_view kPrefix = "Nightknife/";
    for (const Shader* s : Shader::All()) {
        std::string_view full = s->name;
        if (full == name) return s;
        // The prefix is cut from the shader's name, not from the request: "Nightknife/Lit" is
        // compared as "Lit".
        if (full.starts_with(kPrefix) && full.substr(kPrefix.size()) == name) return s;
    }
    return nullptr;
}

std::shared_ptr<Material> MaterialAsset::Parse(std::string_view key, std::string_view jsonText,
                                               std::string& error) {
    // With exceptions turned off, malformed text comes back as a discarded value, which the next
    // test catches together with arrays and bare values.
    Json root = Json::parse(jsonText, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        error = "not a JSON object";
        return nullptr;
    }
    auto shaderName = root.find("shader");
    if (shaderName == root.end() || !shaderName->is_string()) {
        error = "needs \"shader\": name";
        return nullptr;
    }
    const Shader* shader = FindShader(shaderName->get<std::string>());
    if (!shader) {
        error = "no shader named '" + shaderName->get<std::string>() + "'";
        return nullptr;
    }
    auto material = std::make_shared<Material>(shader);
    material->SetName(std::string(key));

    if (auto queue = root.find("renderQueue"); queue != root.end()) {
        int order = 0;
        // The integer test comes first so that 3000.5 is refused and not cut to 3000. A negative
        // number is accepted, and Material::renderQueue() then uses the shader's queue.
        if (!queue->is_number_integer() || !JsonNumber(*queue, order)) {
            error = "renderQueue must be a whole number";
            return nullptr;
        }
        material->renderQueueOverride = order;
    }
    auto properties = root.find("properties");
    // Properties are optional: without them the material keeps the shader's defaults.
    if (properties == root.end()) return material;
    if (!properties->is_object()) {
        error = "properties must be an object";
        return nullptr;
    }
    for (auto it = properties->begin(); it != properties->end(); ++it) {
        const std::string& name = it.key();
        const Json& value = it.value();
        PropertyType type;
        float number = 0;
        Color color;
        std::shared_ptr<Texture> texture;
        // The kind of JSON value picks the property type. Whole numbers count as floats too, and
        // each branch either sets `type` or returns, so it is set by the time it is compared
        // below.
        if (value.is_number()) {
            if (!JsonNumber(value, number)) {
                error = name + " is out of range for a float";
                return nullptr;
            }
            type = PropertyType::Float;
        } else if (TexturePattern::ParseColor(value, color)) {
            type = PropertyType::Color;
        } else if (value.is_object()) {
            std::string why;
            texture = TexturePattern::Generate(value, why);
            if (!texture) {
                error = name + ": " + why;
                return nullptr;
            }
            type = PropertyType::Texture;
        } else {
            error = name + " is neither a colour, a number nor a texture pattern";
            return nullptr;
        }
        // A value of the wrong kind would be silently ignored by the shader: refuse it.
        if (const ShaderProperty* declared = shader->FindProperty(name);
            declared && declared->type != type) {
            // Only declared names are checked. If the shader declares "_Color" as a colour, 0.5
            // for it fails here, while a name the shader doesn't know is stored with whatever type
            // its value has.
            error = name + " has the wrong kind of value for " + shader->name;
            return nullptr;
        }
        if (type == PropertyType::Float)
            material->SetFloat(name, number);
        else if (type == PropertyType::Color)
            material->SetColor(name, color);
        else
            material->SetTexture(name, std::move(texture));
    }
    return material;
}

}  // namespace nk
