#pragma once
// Material assets (content/materials/<key>.json), shared by every renderer that names them:
//
//   {"shader": "Lit", "properties": {"_Color": "#3a7bd5", "_OtherColor": [0, 0, 0, 1],
//    "_MainTex": {"pattern": "tiles", ...}}, "renderQueue": 3000}
//
// The shader is a built-in one by full name ("Nightknife/Lit") or short name ("Lit").
// Property values: a colour ("#rrggbb[aa]" or [r, g, b(, a)]), a number (float) or a
// texture pattern (see TexturePattern.h).

#include <memory>
#include <string>
#include <string_view>

#include "platform/render/Material.h"

namespace nk {

class MaterialAsset {
public:
    // Null, with `error` naming the problem, when the text is not a material. The material
    // is named after `key`.
    static std::shared_ptr<Material> Parse(std::string_view key, std::string_view jsonText,
                                           std::string& error);
    // The built-in shader for a full or short name; null when there is none.
    static const Shader* FindShader(std::string_view name);
};

}  // namespace nk
