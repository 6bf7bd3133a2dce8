#include "platform/render/RenderCodecs.h"

#include "platform/scene/Layers.h"

namespace nk {

void FieldCodec<ParticleBurst>::Read(const Json& j, ParticleBurst& v, ReadContext& ctx) {
    if (j.is_array() && j.size() == 2 && j[0].is_number() && j[1].is_number_integer()) {
        v = {j[0].get<float>(), j[1].get<int>()};
    } else if (j.is_object() && j.value("time", Json()).is_number() &&
               j.value("count", Json()).is_number_integer()) {
        v = {j["time"].get<float>(), j["count"].get<int>()};
    } else {
        ReportFieldError(ctx, "expects {\"time\": seconds, \"count\": n} or [seconds, n]");
    }
}

void FieldCodec<ViewportRect>::Read(const Json& j, ViewportRect& v, ReadContext& ctx) {
    if (!j.is_array() || j.size() != 4) {
        ReportFieldError(ctx, "expects [x, y, width, height]");
        return;
    }
    for (const Json& e : j)
        if (!e.is_number()) {
            ReportFieldError(ctx, "expects [x, y, width, height]");
            return;
        }
    v = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j[3].get<float>()};
}

void FieldCodec<LayerBits>::Read(const Json& j, LayerBits& v, ReadContext& ctx) {
    if (j.is_number_integer()) {
        v.bits = j.get<int>();
        return;
    }
    if (!j.is_array()) {
        ReportFieldError(ctx, "expects a mask or a list of layer names");
        return;
    }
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
    if (ReadExternalAsset(j, shared, ctx)) {
        v = std::const_pointer_cast<RenderTexture>(std::move(shared));
        return;
    }
    Json width = j.is_object() ? j.value("width", Json()) : Json();
    Json height = j.is_object() ? j.value("height", Json()) : Json();
    Json depth = j.is_object() ? j.value("depthBits", Json(16)) : Json();
    if (!width.is_number_integer() || !height.is_number_integer() || !depth.is_number_integer() ||
        width.get<int>() < 1 || height.get<int>() < 1) {
        ReportFieldError(ctx, "expects {\"width\": w, \"height\": h, \"depthBits\": 0/16/24}");
        return;
    }
    v = std::make_shared<RenderTexture>(width.get<int>(), height.get<int>(), depth.get<int>());
}

Json FieldCodec<std::shared_ptr<RenderTexture>>::Write(const std::shared_ptr<RenderTexture>& v,
                                                       WriteContext& ctx) {
    return WriteExternalAsset(v, ctx);
}

}  // namespace nk
