/*
 * Turns template JSON into the field types of the render components. Values are checked in full
 * before they are assigned, so one rejected here is reported through ReportFieldError and leaves
 * the field as it was.
 */
#include "platform/render/RenderCodecs.h"

#include <cstdint>

#include "platform/scene/Layers.h"

namespace nk {

void FieldCodec<ParticleBurst>::Read(const Json& j, ParticleBurst& v, ReadContext& ctx) {
    const Json* time = nullptr;
    const Json* count = nullptr;
    if (j.is_array() && j.size() == 2) {
        time = &j[0];
        count = &j[1];
    } else if (j.is_object() && j.contains("time") && j.contains("count")) {
        time = &j["time"];
        count = &j["count"];
    }
    ParticleBurst read;
    // time and count are set together, so testing time covers both. The integer test turns down a
    // count such as 2.5.
    if (time && JsonNumber(*time, read.time) && count->is_number_integer() &&
        JsonNumber(*count, read.count))
        v = read;
    else
        ReportFieldError(ctx, "expects {\"time\": seconds, \"count\": n} or [seconds, n]");
}

void FieldCodec<ViewportRect>::Read(const Json& j, ViewportRect& v, ReadContext& ctx) {
    if (!j.is_array() || j.size() != 4) {
        ReportFieldError(ctx, "expects [x, y, width, height]");
        return;
    }
    ViewportRect read;
    if (!JsonNumber(j[0], read.x) || !JsonNumber(j[1], read.y) || !JsonNumber(j[2], read.width) ||
        !JsonNumber(j[3], read.height)) {
        ReportFieldError(ctx, "expects [x, y, width, height]");
        return;
    }
    v = read;
}

void FieldCodec<LayerBits>::Read(const Json& j, LayerBits& v, ReadContext& ctx) {
    if (j.is_number_integer()) {
        // Written either way: -1 and 4294967295 both draw every layer.
        int64_t wide = 0;
        // The wide type holds both the signed and the unsigned range. The cast to uint32_t wraps
        // -1 to 4294967295, and the cast to int keeps those bits.
        if (JsonNumber(j, wide) && wide >= INT32_MIN && wide <= int64_t(UINT32_MAX))
            v.bits = static_cast<int>(static_cast<uint32_t>(wide));
        else
            ReportFieldError(ctx, "is a mask wider than 32 bits");
        return;
    }
    if (!j.is_array()) {
        ReportFieldError(ctx, "expects a mask or a list of layer names");
        return;
    }
    // Layers 0 and 3 give 1 | 8 = 9. An empty list gives 0, a mask with no layer in it, and one
    // unknown name rejects the whole list.
    int bits = 0;
    for (const Json& name : j) {
        int layer = name.is_string() ? Layers::NameToLayer(name.get<std::string>()) : -1;
        if (layer < 0) {
            ReportFieldError(ctx, "names an unknown layer " + name.dump());
            return;
        }
        bits |= 1 << layer;
    }
    v.bits = bits;
}

void FieldCodec<std::shared_ptr<RenderTexture>>::Read(const Json& j,
                                                      std::shared_ptr<RenderTexture>& v,
                                                      ReadContext& ctx) {
    if (j.is_null()) {
        v = nullptr;
        return;
    }
    std::shared_ptr<const RenderTexture> shared;
    // An asset reference is tried first; the size form below is reached when this returns false.
    // The cast drops const because the field's type allows drawing into the texture, and the asset
    // object itself is shared, not copied.
    if (ReadExternalAsset(j, shared, ctx)) {
        v = std::const_pointer_cast<RenderTexture>(std::move(shared));
        return;
    }
    // A camera's own target: 4096 a side is what every phone GPU draws into.
    constexpr int kMaxSide = 4096;
    // depthBits may be left out and is then 16; a value that is present but isn't a number fails
    // the whole read.
    int width = 0, height = 0, depth = 16;
    bool ok = j.is_object() && j.contains("width") && j.contains("height") &&
              JsonNumber(j["width"], width) && JsonNumber(j["height"], height) &&
              (!j.contains("depthBits") || JsonNumber(j["depthBits"], depth));
    if (!ok || width < 1 || height < 1 || width > kMaxSide || height > kMaxSide ||
        (depth != 0 && depth != 16 && depth != 24)) {
        ReportFieldError(ctx,
                         "expects {\"width\": 1..4096, \"height\": 1..4096, "
                         "\"depthBits\": 0/16/24}");
        return;
    }
    v = std::make_shared<RenderTexture>(width, height, depth);
}

Json FieldCodec<std::shared_ptr<RenderTexture>>::Write(const std::shared_ptr<RenderTexture>& v,
                                                       WriteContext& ctx) {
    return WriteExternalAsset(v, ctx);
}

}  // namespace nk
