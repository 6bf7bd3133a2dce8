#pragma once
// A sprite atlas: one texture and the named sprites cut from it (panel pieces, buttons,
// icons, heads), as the atlas tool writes it at build time (tools/atlas/AtlasBuilder.h):
//
//   {"texture": "UIAtlas@EN.png",
//    "sprites": [{"name": "btn_green", "rect": [x, y, w, h], "border": [l, b, r, t]}]}
//
// Rects are texture pixels counted from the bottom row; "border" is optional. An atlas is
// the asset type "sprite-atlas"; language variants are labels (UIAtlas@EN, UIAtlas@CN, ...)
// and carry the same sprite names, so an atlas is named after its key whatever the label.

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/ui/Sprite.h"

namespace nk {

class Texture;

class SpriteAtlas {
public:
    using SpriteMap = std::map<std::string, std::shared_ptr<const Sprite>, std::less<>>;
    // Reads the texture file a table names; null with `error` set when it cannot.
    using TextureReader =
        std::function<std::shared_ptr<const Texture>(const std::string& file, std::string& error)>;

    // Null, with `error` naming the fault, for a table that is not JSON, lacks its texture,
    // names a texture outside its own folder, or has a sprite without a unique name, whose
    // rect leaves the texture or whose borders are larger than its rect.
    static std::shared_ptr<const SpriteAtlas> Parse(std::string name, std::string_view jsonText,
                                                    const TextureReader& readTexture,
                                                    std::string& error);
    // The "sprite-atlas" loader of the asset system (the texture is the PNG beside the table),
    // and the resolver of sprite fields in templates: {"asset": "Atlas/btn_green"}.
    static void RegisterLoader();

    const std::string& name() const { return name_; }
    const std::shared_ptr<const Texture>& texture() const { return texture_; }
    // Null for a name the atlas does not hold.
    std::shared_ptr<const Sprite> GetSprite(std::string_view spriteName) const;
    size_t spriteCount() const { return sprites_.size(); }
    const SpriteMap& sprites() const { return sprites_; }

private:
    std::string name_;
    std::shared_ptr<const Texture> texture_;
    SpriteMap sprites_;
};

}  // namespace nk
