/*
 * Converts vectors, rotations, colours and references between fields and JSON, and reports values
 * that do not fit. Numbers and colours are checked whole before the field changes, so bad input
 * leaves the old value. References may name objects that are not built yet, so they join the read
 * context's queue as closures that look up their target later. Targets outside the tree go through
 * side tables: writing appends an entry and emits its index, and reading turns the index back into
 * the entry.
 */
#include "platform/templates/FieldCodec.h"

#include <algorithm>
#include <cstdlib>

#include "platform/log/Log.h"
#include "platform/templates/TemplateContext.h"

namespace nk {

std::unordered_map<std::type_index, AssetResolvers::Resolver>& AssetResolvers::Table() {
    static std::unordered_map<std::type_index, Resolver> table;
    return table;
}

void ReportFieldError(const ReadContext& ctx, std::string_view problem) {
    Log::Error(ctx.asset + ": object '" + ctx.ObjectPath() + "', field '" + ctx.field + "' " +
               std::string(problem));
}

// Climbs from the object to just below the root, putting each name in front, then starts the
// result with rootName: Hand under Body, with rootName Hero, gives Hero/Body/Hand. Without a root
// the climb runs to the top of the hierarchy.
std::string ReadContext::ObjectPath() const {
    std::string path;
    const Transform* end = root ? &root->transform() : nullptr;
    for (const Transform* t = object ? &object->transform() : nullptr; t && t != end;
         t = t->parent())
        path = "/" + t->gameObject().name() + path;
    return (rootName ? *rootName : std::string()) + path;
}

GameObject* ReadContext::Resolve(const std::string& path) const {
    if (!scope) return nullptr;
    if (path.empty() || path == ".") return scope;
    Transform* t = scope->transform().Find(path);
    return t ? &t->gameObject() : nullptr;
}

void ResolveLater(ReadContext& ctx, std::string path,
                  std::function<void(GameObject* target, const ReadContext& at)> resolve) {
    // The context is copied because the reader moves on to other fields before this runs; the copy
    // keeps the scope for the lookup and the field name for the error. The callback also runs with
    // a null target, so it must test for that.
    ctx.deferred->push_back([at = ctx, path = std::move(path), resolve = std::move(resolve)] {
        GameObject* target = at.Resolve(path);
        if (!target) ReportFieldError(at, "refers to '" + path + "', which the template lacks");
        resolve(target, at);
    });
}

void Defer(ReadContext& ctx, std::function<void()> work) {
    ctx.deferred->push_back(std::move(work));
}

size_t DeferredCount(const ReadContext& ctx) {
    return ctx.deferred ? ctx.deferred->size() : 0;
}

// {"external": i} / {"externalAsset": i}: the index into the side table, when `j` is one.
static bool SideTableIndex(const Json& j, const char* name, const void* table, size_t& index) {
    if (!table || !j.is_object()) return false;
    auto it = j.find(name);
    if (it == j.end()) return false;
    // A negative or non-integer index still counts as an entry; SIZE_MAX then fails the callers'
    // bounds check and yields null.
    index = it->is_number_unsigned() ? it->get<size_t>() : SIZE_MAX;
    return true;
}

bool ReadExternalObject(const Json& j, Object*& out, const ReadContext& ctx) {
    size_t index = 0;
    if (!SideTableIndex(j, "external", ctx.externals, index)) return false;
    out = index < ctx.externals->size() ? (*ctx.externals)[index] : nullptr;
    return true;
}

bool ReadExternalAsset(const Json& j, std::shared_ptr<const void>& out, const ReadContext& ctx) {
    size_t index = 0;
    if (!SideTableIndex(j, "externalAsset", ctx.externalAssets, index)) return false;
    out = index < ctx.externalAssets->size() ? (*ctx.externalAssets)[index] : nullptr;
    return true;
}

Json WriteExternalAsset(std::shared_ptr<const void> asset, WriteContext& ctx) {
    if (!asset || !ctx.externalAssets) return nullptr;
    ctx.externalAssets->push_back(std::move(asset));
    return Json{{"externalAsset", ctx.externalAssets->size() - 1}};
}

Json WriteReference(WriteContext& ctx, Object* target, const GameObject* object) {
    const GameObject* root = ctx.root;
    if (root && object->transform().IsChildOf(root->transform())) {
        std::string path;
        // Stops before the root, so the root's name is left out: Hand under Body gives Body/Hand,
        // the form Resolve follows from its scope.
        for (const Transform* t = &object->transform(); t != &root->transform(); t = t->parent())
            path = path.empty() ? t->gameObject().name() : t->gameObject().name() + "/" + path;
        return Json{{"ref", path}};
    }
    if (!ctx.externals) return nullptr;
    // Stores the target rather than its object, so a component reference comes back as that very
    // component.
    ctx.externals->push_back(target);
    return Json{{"external", ctx.externals->size() - 1}};
}

static bool ReadFloats(const Json& j, float* out, size_t min, size_t max) {
    if (!j.is_array() || j.size() < min || j.size() > max) return false;
    // Values gather here first, so a bad later element leaves `out` untouched; `max` must not
    // exceed 4.
    float read[4];
    for (size_t i = 0; i < j.size(); ++i)
        if (!JsonNumber(j[i], read[i])) return false;
    std::copy(read, read + j.size(), out);
    return true;
}

void FieldCodec<Vec2>::Read(const Json& j, Vec2& v, ReadContext& ctx) {
    float f[2];
    if (ReadFloats(j, f, 2, 2))
        v = {f[0], f[1]};
    else
        ReportFieldError(ctx, "expects [x, y] of finite numbers");
}

void FieldCodec<Vec3>::Read(const Json& j, Vec3& v, ReadContext& ctx) {
    float f[3];
    if (ReadFloats(j, f, 3, 3))
        v = {f[0], f[1], f[2]};
    else
        ReportFieldError(ctx, "expects [x, y, z] of finite numbers");
}

void FieldCodec<Quat>::Read(const Json& j, Quat& v, ReadContext& ctx) {
    float f[3];
    if (ReadFloats(j, f, 3, 3))
        v = Quat::Euler({f[0], f[1], f[2]});
    else
        ReportFieldError(ctx, "expects [x, y, z] Euler degrees");
}

void FieldCodec<Color>::Read(const Json& j, Color& v, ReadContext& ctx) {
    // With three numbers only the first three slots are overwritten, so alpha stays 1.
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
                // Eight digits carry alpha in the low byte: #ff000080 gives the colour ff0000 and
                // alpha 128/255, about 0.5.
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
