#include "platform/templates/FieldCodec.h"

#include <cstdlib>

#include "platform/log/Log.h"

namespace nk {

std::unordered_map<std::type_index, AssetResolvers::Resolver>& AssetResolvers::Table() {
    static std::unordered_map<std::type_index, Resolver> table;
    return table;
}

void ReportFieldError(const ReadContext& ctx, std::string_view problem) {
    Log::Error(ctx.where + " " + std::string(problem));
}

GameObject* ReadContext::Resolve(const std::string& path) const {
    if (!root) return nullptr;
    if (path.empty() || path == ".") return root;
    Transform* t = root->transform().Find(path);
    return t ? &t->gameObject() : nullptr;
}

Json WriteContext::Reference(Object* target, const GameObject* object) const {
    if (root && object->transform().IsChildOf(root->transform())) {
        std::string path;
        for (const Transform* t = &object->transform(); t != &root->transform(); t = t->parent())
            path = path.empty() ? t->gameObject().name() : t->gameObject().name() + "/" + path;
        return Json{{"ref", path}};
    }
    if (!externals) return nullptr;
    externals->push_back(target);
    return Json{{"external", externals->size() - 1}};
}

static bool ReadFloats(const Json& j, float* out, size_t min, size_t max) {
    if (!j.is_array() || j.size() < min || j.size() > max) return false;
    for (size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) return false;
        out[i] = j[i].get<float>();
    }
    return true;
}

void FieldCodec<Vec2>::Read(const Json& j, Vec2& v, ReadContext& ctx) {
    float f[2];
    if (ReadFloats(j, f, 2, 2))
        v = {f[0], f[1]};
    else
        ReportFieldError(ctx, "expects [x, y]");
}

void FieldCodec<Vec3>::Read(const Json& j, Vec3& v, ReadContext& ctx) {
    float f[3];
    if (ReadFloats(j, f, 3, 3))
        v = {f[0], f[1], f[2]};
    else
        ReportFieldError(ctx, "expects [x, y, z]");
}

void FieldCodec<Quat>::Read(const Json& j, Quat& v, ReadContext& ctx) {
    Vec3 euler;
    FieldCodec<Vec3>::Read(j, euler, ctx);
    v = Quat::Euler(euler);
}

void FieldCodec<Color>::Read(const Json& j, Color& v, ReadContext& ctx) {
    float f[4] = {0, 0, 0, 1};
    if (ReadFloats(j, f, 3, 4)) {
        v = {f[0], f[1], f[2], f[3]};
        return;
    }
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        if (!s.empty() && s[0] == '#' && (s.size() == 7 || s.size() == 9)) {
            char* end = nullptr;
            unsigned long bits = std::strtoul(s.c_str() + 1, &end, 16);
            if (end && *end == '\0') {
                if (s.size() == 7)
                    v = Color::Hex(static_cast<uint32_t>(bits));
                else
                    v = Color::Hex(static_cast<uint32_t>(bits >> 8), (bits & 0xff) / 255.f);
                return;
            }
        }
    }
    ReportFieldError(ctx, "expects [r, g, b, a] or \"#rrggbb\"");
}

}  // namespace nk
