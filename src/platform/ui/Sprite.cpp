/*
 * Turns a sprite's pixel rectangle into texture coordinates: x 64 in a texture 256 wide becomes
 * 0.25.
 */
#include "platform/ui/Sprite.h"

#include "platform/render/Texture.h"

namespace nk {

Vec2 Sprite::UvMin() const {
    if (!texture) return {0, 0};
    return {position.x / texture->width(), position.y / texture->height()};
}

Vec2 Sprite::UvMax() const {
    if (!texture) return {1, 1};
    return {(position.x + size.x) / texture->width(), (position.y + size.y) / texture->height()};
}

}  // namespace nk
