/*
 * Stores a material's values in one flat list of named, typed entries, seeded from the shader's
 * declared properties. Setters go through FindOrAdd, which reuses or appends an entry; getters go
 * through Find and compare the stored type before they read a value. Lookups are linear scans by
 * exact name.
 */
#include "platform/render/Material.h"

#include "platform/render/Texture.h"

namespace nk {

Material::Material(const Shader* shader) : shader_(shader ? shader : Shader::Find(Shader::kLit)) {
    name_ = shader_->name;
    for (const ShaderProperty& p : shader_->properties)
        properties_.push_back({p.name, p.type, p.color, p.value, nullptr});
}

std::shared_ptr<Material> Material::Create(std::string_view shaderName) {
    return std::make_shared<Material>(Shader::Find(shaderName));
}

// Null changes nothing. Entries the new shader lacks stay in the list, and name_ keeps its old
// value.
void Material::SetShader(const Shader* shader) {
    if (!shader) return;
    shader_ = shader;
    for (const ShaderProperty& p : shader->properties)
        if (!Find(p.name)) properties_.push_back({p.name, p.type, p.color, p.value, nullptr});
}

const MaterialProperty* Material::Find(std::string_view property) const {
    for (const MaterialProperty& p : properties_)
        if (p.name == property) return &p;
    return nullptr;
}

MaterialProperty& Material::FindOrAdd(std::string_view property, PropertyType type) {
    for (MaterialProperty& p : properties_)
        if (p.name == property) {
            // The last setter decides the type: after SetFloat on a colour entry, GetColor gives
            // clear although the old colour is still stored.
            p.type = type;
            return p;
        }
    // Appending may move the list, which invalidates pointers and references from earlier lookups.
    return properties_.emplace_back(MaterialProperty{std::string(property), type, {}, 0, nullptr});
}

void Material::SetColor(std::string_view property, Color color) {
    FindOrAdd(property, PropertyType::Color).color = color;
}

void Material::SetFloat(std::string_view property, float value) {
    FindOrAdd(property, PropertyType::Float).value = value;
}

void Material::SetTexture(std::string_view property, std::shared_ptr<Texture> texture) {
    FindOrAdd(property, PropertyType::Texture).texture = std::move(texture);
}

Color Material::GetColor(std::string_view property) const {
    const MaterialProperty* p = Find(property);
    return p && p->type == PropertyType::Color ? p->color : Color::Clear();
}

float Material::GetFloat(std::string_view property) const {
    const MaterialProperty* p = Find(property);
    return p && p->type == PropertyType::Float ? p->value : 0.f;
}

const std::shared_ptr<Texture>& Material::GetTexture(std::string_view property) const {
    // The result is a reference, so the empty case needs an object that outlives the call.
    static const std::shared_ptr<Texture> none;
    const MaterialProperty* p = Find(property);
    return p && p->type == PropertyType::Texture ? p->texture : none;
}

}  // namespace nk
