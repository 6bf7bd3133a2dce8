/*
 * Builds atlases from JSON tables and hands out their sprites by name. The registered loader
 * passes a table's text to Parse, which checks the table's outer fields, reads the texture, and
 * only then reads the sprites, because their rects are checked against the texture's size. The
 * registered resolver goes the other way: it splits a template's key, resolves the atlas and asks
 * GetSprite for the picture. Failures travel back as a null pointer with a message in the caller's
 * error string.
 */
#include "platform/ui/SpriteAtlas.h"

#include <nlohmann/json.hpp>

#include "platform/assets/AssetSystem.h"
#include "platform/render/ImageFile.h"
#include "platform/render/Texture.h"

namespace nk {

namespace {

using Json = nlohmann::json;

// Four whole numbers >= 0, as the tool writes them.
bool ReadFour(const Json& value, float (&out)[4]) {
    if (!value.is_array() || value.size() != 4) return false;
    for (size_t i = 0; i < 4; ++i) {
        // A number written with a fraction, even 4.0, is not an integer to the JSON library and is
        // refused. Up to the limit of 1 << 24 each whole number has an exact float, so the
        // conversion below loses nothing. On failure `out` may be partly filled.
        if (!value[i].is_number_integer() || value[i].get<long long>() < 0 ||
            value[i].get<long long>() > (1 << 24))
            return false;
        out[i] = static_cast<float>(value[i].get<long long>());
    }
    return true;
}

bool ReadSprite(const Json& entry, const Texture& texture, Sprite& sprite, std::string& error) {
    // The order of the tests matters: `entry` is const, and looking up a missing key in a const
    // JSON object is undefined, so contains() goes before each [].
    if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string() ||
        entry["name"].get_ref<const std::string&>().empty()) {
        error = "a sprite needs a non-empty \"name\"";
        return false;
    }
    // Stored before the other checks so that their messages can say which sprite is at fault.
    sprite.name = entry["name"].get<std::string>();
    const std::string where = "sprite '" + sprite.name + "'";
    float rect[4];
    if (!entry.contains("rect") || !ReadFour(entry["rect"], rect) || rect[2] <= 0 || rect[3] <= 0) {
        error = where + ": \"rect\" must be [x, y, width, height], whole pixels, non-empty";
        return false;
    }
    // Touching the edge is allowed: in a texture 256 wide, x 200 with width 56 ends at 256 and
    // passes, while width 57 is refused.
    if (rect[0] + rect[2] > texture.width() || rect[1] + rect[3] > texture.height()) {
        error = where + ": its rect lies outside the " + std::to_string(texture.width()) + "x" +
                std::to_string(texture.height()) + " texture";
        return false;
    }
    sprite.position = {rect[0], rect[1]};
    sprite.size = {rect[2], rect[3]};
    if (entry.contains("border")) {
        float border[4];
        // Opposite borders may meet but not overlap: left 10 and right 12 fit a rect 22 wide, but
        // not one 21 wide.
        if (!ReadFour(entry["border"], border) || border[0] + border[2] > rect[2] ||
            border[1] + border[3] > rect[3]) {
            error = where + ": \"border\" must be [left, bottom, right, top] within its rect";
            return false;
        }
        sprite.borderLeft = border[0];
        sprite.borderBottom = border[1];
        sprite.borderRight = border[2];
        sprite.borderTop = border[3];
    }
    return true;
}

std::shared_ptr<const Texture> ReadPng(const std::string& path, std::string& error) {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    if (!ReadImageFile(path, width, height, rgba, error)) {
        // The right side is built before the assignment, so the image reader's own reason survives
        // at the end of the new message.
        error = "cannot read its texture " + path + ": " + error;
        return nullptr;
    }
    auto texture = std::make_shared<Texture>(width, height);
    texture->pixels() = std::move(rgba);
    return texture;
}

}  // namespace

std::shared_ptr<const SpriteAtlas> SpriteAtlas::Parse(std::string name, std::string_view jsonText,
                                                      const TextureReader& readTexture,
                                                      std::string& error) {
    // The last argument turns exceptions off: malformed text gives a discarded value, which the
    // next test catches.
    Json root = Json::parse(jsonText, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        error = "not a JSON object";
        return nullptr;
    }
    if (!root.contains("texture") || !root["texture"].is_string()) {
        error = "\"texture\" must name the atlas's image file";
        return nullptr;
    }
    const std::string file = root["texture"].get<std::string>();
    // The loader appends this name to the table's folder, so separators and the dot names are
    // refused to keep the path in that folder.
    if (file.empty() || file == "." || file == ".." || file.find_first_of("/\\") != file.npos) {
        error = "\"texture\" must be a file name beside the table, not '" + file + "'";
        return nullptr;
    }
    if (!root.contains("sprites") || !root["sprites"].is_array()) {
        error = "\"sprites\" must be a list";
        return nullptr;
    }
    auto atlas = std::make_shared<SpriteAtlas>();
    atlas->name_ = std::move(name);
    atlas->texture_ = readTexture(file, error);
    if (!atlas->texture_) return nullptr;
    for (const Json& entry : root["sprites"]) {
        auto sprite = std::make_shared<Sprite>();
        // One bad sprite fails the whole atlas: the half-filled one is dropped on return, so
        // callers get a complete atlas or none.
        if (!ReadSprite(entry, *atlas->texture_, *sprite, error)) return nullptr;
        // Each sprite shares ownership of the texture, so an image holding a sprite can outlive
        // the atlas.
        sprite->texture = atlas->texture_;
        // try_emplace leaves an existing entry alone and reports false, which is how a repeated
        // name is noticed.
        if (!atlas->sprites_.try_emplace(sprite->name, sprite).second) {
            error = "two sprites are named '" + sprite->name + "'";
            return nullptr;
        }
    }
    return atlas;
}

void SpriteAtlas::RegisterLoader() {
    AssetSystem::RegisterFileLoader<SpriteAtlas>(
        "sprite-atlas", [](const AssetFile& file, std::string& why) {
            // Keeps the trailing slash: "ui/Main.json" gives "ui/". Without any slash, npos + 1
            // wraps to 0 and the folder is empty.
            const std::string folder = file.path.substr(0, file.path.find_last_of('/') + 1);
            std::string error;
            std::shared_ptr<const SpriteAtlas> atlas = Parse(
                file.entry.key, file.text,
                [&](const std::string& texture, std::string& e) {
                    return ReadPng(folder + texture, e);
                },
                error);
            if (!atlas) why = "sprite atlas " + file.path + ": " + error;
            return atlas;
        });
    // A template names a sprite as {"asset": "<atlas key>/<sprite name>"}.
    AssetResolvers::Register<Sprite>(
        [](const std::string& key, std::string& why) -> std::shared_ptr<const Sprite> {
            // Splits at the last slash, so an atlas key may contain slashes itself: "ui/Main/ok"
            // is sprite "ok" of atlas "ui/Main". An empty half, as in "/ok" or "Main/", is
            // refused.
            const size_t slash = key.rfind('/');
            if (slash == std::string::npos || slash == 0 || slash + 1 == key.size()) {
                why = "a sprite is named as '<atlas>/<sprite>'";
                return nullptr;
            }
            std::shared_ptr<const SpriteAtlas> atlas =
                AssetSystem::ResolveForTemplates<SpriteAtlas>(key.substr(0, slash), why);
            if (!atlas) return nullptr;
            std::shared_ptr<const Sprite> sprite = atlas->GetSprite(key.substr(slash + 1));
            if (!sprite)
                why = "atlas '" + atlas->name() + "' has no sprite '" + key.substr(slash + 1) + "'";
            return sprite;
        });
}

std::shared_ptr<const Sprite> SpriteAtlas::GetSprite(std::string_view spriteName) const {
    auto it = sprites_.find(spriteName);
    return it == sprites_.end() ? nullptr : it->second;
}

}  // namespace nk
