#pragma once
// How the render components' own field types read and write in templates: enums by name,
// particle bursts, viewport rectangles and camera target textures.

#include <memory>
#include <string_view>
#include <utility>

#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Texture.h"
#include "platform/templates/FieldCodec.h"

template <>
struct nk::EnumNames<nk::CameraClearFlags> {
    static constexpr std::pair<std::string_view, int> kValues[] = {
        {"SolidColor", 0}, {"Depth", 1}, {"Nothing", 2}};
};

template <>
struct nk::EnumNames<nk::LightType> {
    static constexpr std::pair<std::string_view, int> kValues[] = {{"Directional", 0}};
};

template <>
struct nk::EnumNames<nk::ParticleShape> {
    static constexpr std::pair<std::string_view, int> kValues[] = {
        {"Point", 0}, {"Sphere", 1}, {"Hemisphere", 2}, {"Cone", 3}};
};

namespace nk {

// {"time": 0.1, "count": 12} or [0.1, 12].
template <>
struct FieldCodec<ParticleBurst> {
    static void Read(const Json& j, ParticleBurst& v, ReadContext& ctx);
    static Json Write(const ParticleBurst& v, WriteContext&) {
        return Json{{"time", v.time}, {"count", v.count}};
    }
};

// [x, y, width, height] in 0..1 of the target.
template <>
struct FieldCodec<ViewportRect> {
    static void Read(const Json& j, ViewportRect& v, ReadContext& ctx);
    static Json Write(const ViewportRect& v, WriteContext&) {
        return Json::array({v.x, v.y, v.width, v.height});
    }
};

// A camera's culling mask: a number (bit n draws layer n) or a list of layer names.
struct LayerBits {
    int bits = ~0;
};

template <>
struct FieldCodec<LayerBits> {
    static void Read(const Json& j, LayerBits& v, ReadContext& ctx);
    static Json Write(const LayerBits& v, WriteContext&) { return v.bits; }
};

// {"width": 256, "height": 256, "depthBits": 16} makes a texture of the camera's own;
// a live copy draws into the same texture as the original.
template <>
struct FieldCodec<std::shared_ptr<RenderTexture>> {
    static void Read(const Json& j, std::shared_ptr<RenderTexture>& v, ReadContext& ctx);
    static Json Write(const std::shared_ptr<RenderTexture>& v, WriteContext& ctx);
};

}  // namespace nk
