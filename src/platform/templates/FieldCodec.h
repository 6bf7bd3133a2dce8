#pragma once
// How each kind of component field is read from and written to template JSON:
// numbers, bools, strings, vectors, colours, enums (by name or value), lists,
// references to objects/components of the same template (by path), asset references.

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Quat.h"
#include "platform/scene/GameObject.h"
#include "platform/templates/AssetRef.h"
#include "platform/templates/EnumNames.h"

namespace nk {

using Json = nlohmann::json;

// An enum with EnumNames (see EnumNames.h) is read and written by name.
template <class E>
concept NamedEnum = std::is_enum_v<E> && requires {
    EnumNames<E>::kValues;
};

// What a codec reads into and writes from: which asset, object and field it is at, and
// the side tables of copies. Defined where templates are built; codecs only pass it on.
struct ReadContext;
struct WriteContext;

// One error line naming the asset, the object's path in it and the field.
void ReportFieldError(const ReadContext& ctx, std::string_view problem);

// Reading happens in two passes: objects and fields first, then the references between
// them, once every object of the template exists. `resolve` gets the object at `path`
// (relative to the template that wrote it), or null after an error line saying so.
void ResolveLater(ReadContext& ctx, std::string path,
                  std::function<void(GameObject* target, const ReadContext& at)> resolve);
// Work that waits for the second pass, and how much of it is queued so far.
void Defer(ReadContext& ctx, std::function<void()> work);
size_t DeferredCount(const ReadContext& ctx);

// Copies of live objects write targets outside the copied tree as {"external": i} and
// keyless assets as {"externalAsset": i} into side tables. True when `j` is such an entry
// (`out` is null for an index the table lacks).
bool ReadExternalObject(const Json& j, Object*& out, const ReadContext& ctx);
bool ReadExternalAsset(const Json& j, std::shared_ptr<const void>& out, const ReadContext& ctx);
template <class T>
bool ReadExternalAsset(const Json& j, std::shared_ptr<const T>& out, const ReadContext& ctx) {
    std::shared_ptr<const void> asset;
    if (!ReadExternalAsset(j, asset, ctx)) return false;
    out = std::static_pointer_cast<const T>(std::move(asset));
    return true;
}
Json WriteExternalAsset(std::shared_ptr<const void> asset, WriteContext& ctx);
// {"ref": path} inside the tree, {"external": i} outside it, null for no object.
Json WriteReference(WriteContext& ctx, Object* target, const GameObject* object);

// The value of `j` as an N, when `j` is a number an N can hold: integers in N's range
// (fractions are cut off), floats finite and in range. Content never reaches an undefined
// conversion this way.
template <class N>
requires(std::is_arithmetic_v<N> && !std::is_same_v<N, bool>) bool JsonNumber(const Json& j,
                                                                              N& out) {
    using Limits = std::numeric_limits<N>;
    if constexpr (std::is_integral_v<N>) {
        if (j.is_number_unsigned()) {
            uint64_t v = j.get<uint64_t>();
            if (v > uint64_t(Limits::max())) return false;
            out = static_cast<N>(v);
            return true;
        }
        if (j.is_number_integer()) {
            int64_t v = j.get<int64_t>();
            if (v < int64_t(Limits::min()) || (v > 0 && uint64_t(v) > uint64_t(Limits::max())))
                return false;
            out = static_cast<N>(v);
            return true;
        }
        if (!j.is_number_float()) return false;
        double d = j.get<double>();
        if (!(d > double(Limits::min()) - 1.0 && d < double(Limits::max()) + 1.0)) return false;
        out = static_cast<N>(d);
        return true;
    } else {
        if (!j.is_number()) return false;
        double d = j.get<double>();
        if (!std::isfinite(d) || std::fabs(d) > double(Limits::max())) return false;
        out = static_cast<N>(d);
        return true;
    }
}

template <class F>
struct FieldCodec;

template <>
struct FieldCodec<bool> {
    static void Read(const Json& j, bool& v, ReadContext& ctx) {
        if (j.is_boolean())
            v = j.get<bool>();
        else if (j.is_number())
            v = j.get<double>() != 0;
        else
            ReportFieldError(ctx, "expects a bool");
    }
    static Json Write(bool v, WriteContext&) { return v; }
};

template <class F>
requires(std::is_arithmetic_v<F> && !std::is_same_v<F, bool>) struct FieldCodec<F> {
    static void Read(const Json& j, F& v, ReadContext& ctx) {
        if (j.is_boolean())
            v = j.get<bool>() ? 1 : 0;
        else if (!j.is_number())
            ReportFieldError(ctx, "expects a number");
        else if (!JsonNumber(j, v))
            ReportFieldError(ctx, "is " + j.dump() + ", out of range for its type");
    }
    static Json Write(F v, WriteContext&) { return v; }
};

template <>
struct FieldCodec<std::string> {
    static void Read(const Json& j, std::string& v, ReadContext& ctx) {
        if (j.is_string())
            v = j.get<std::string>();
        else
            ReportFieldError(ctx, "expects a string");
    }
    static Json Write(const std::string& v, WriteContext&) { return v; }
};

template <>
struct FieldCodec<Vec2> {
    static void Read(const Json& j, Vec2& v, ReadContext& ctx);
    static Json Write(Vec2 v, WriteContext&) { return Json::array({v.x, v.y}); }
};

template <>
struct FieldCodec<Vec3> {
    static void Read(const Json& j, Vec3& v, ReadContext& ctx);
    static Json Write(Vec3 v, WriteContext&) { return Json::array({v.x, v.y, v.z}); }
};

// Rotations are authored as Euler degrees.
template <>
struct FieldCodec<Quat> {
    static void Read(const Json& j, Quat& v, ReadContext& ctx);
    static Json Write(Quat v, WriteContext& ctx) {
        return FieldCodec<Vec3>::Write(v.EulerAngles(), ctx);
    }
};

// [r, g, b] or [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa".
template <>
struct FieldCodec<Color> {
    static void Read(const Json& j, Color& v, ReadContext& ctx);
    static Json Write(Color v, WriteContext&) { return Json::array({v.r, v.g, v.b, v.a}); }
};

template <class E>
requires std::is_enum_v<E>
struct FieldCodec<E> {
    static void Read(const Json& j, E& v, ReadContext& ctx) {
        if constexpr (NamedEnum<E>) {
            // Only the listed values: any other would be an enum value the code never handles.
            if (j.is_number_integer()) {
                if (int value = 0;
                    JsonNumber(j, value) && !EnumName(static_cast<E>(value)).empty()) {
                    v = static_cast<E>(value);
                    return;
                }
                ReportFieldError(ctx, "has no enum value " + j.dump());
                return;
            }
            if (j.is_string()) {
                const std::string& name = j.get_ref<const std::string&>();
                if (std::optional<E> value = EnumFromName<E>(name)) {
                    v = *value;
                    return;
                }
                ReportFieldError(ctx, "has no enum value named '" + name + "'");
                return;
            }
        } else {
            if (int value = 0; j.is_number_integer() && JsonNumber(j, value)) {
                v = static_cast<E>(value);
                return;
            }
        }
        ReportFieldError(ctx, "expects an enum name or value");
    }
    static Json Write(E v, WriteContext&) {
        if constexpr (NamedEnum<E>) {
            if (std::string_view name = EnumName(v); !name.empty()) return std::string(name);
        }
        return static_cast<int>(v);
    }
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static void Read(const Json& j, std::vector<T>& v, ReadContext& ctx) {
        if (!j.is_array()) {
            ReportFieldError(ctx, "expects a list");
            return;
        }
        // Elements are filled in place: references resolve into them after the first pass.
        v.clear();
        v.resize(j.size());
        for (size_t i = 0; i < j.size(); ++i) FieldCodec<T>::Read(j[i], v[i], ctx);
    }
    static Json Write(const std::vector<T>& v, WriteContext& ctx) {
        Json out = Json::array();
        for (const T& e : v) out.push_back(FieldCodec<T>::Write(e, ctx));
        return out;
    }
};

// {"ref": "Body/Hand"} names an object of the same template ("" is the root);
// a component reference takes that object's first component of the type.
template <class T>
struct FieldCodec<Ref<T>> {
    static void Read(const Json& j, Ref<T>& v, ReadContext& ctx) {
        if (j.is_null()) {
            v = nullptr;
            return;
        }
        if (Object* external = nullptr; ReadExternalObject(j, external, ctx)) {
            v = Ref<T>(dynamic_cast<T*>(external));
            return;
        }
        if (!j.is_object() || !j.contains("ref") || !j["ref"].is_string()) {
            ReportFieldError(ctx, "expects {\"ref\": path}");
            return;
        }
        std::string path = j["ref"].get<std::string>();
        ResolveLater(ctx, path, [&v, path](GameObject* target, const ReadContext& at) {
            if (!target) return;
            if constexpr (std::is_same_v<T, GameObject>) {
                v = Ref<T>(target);
            } else {
                T* component = target->GetComponent<T>();
                if (!component)
                    ReportFieldError(at, "refers to '" + path + "', which has no such component");
                v = Ref<T>(component);
            }
        });
    }
    static Json Write(const Ref<T>& v, WriteContext& ctx) {
        T* target = v.get();
        if (!target) return nullptr;
        if constexpr (std::is_same_v<T, GameObject>) {
            return WriteReference(ctx, target, target);
        } else {
            return WriteReference(ctx, target, &target->gameObject());
        }
    }
};

// {"asset": "key"}, or just the key as a string. A key that does not load is kept, with the
// error line saying why.
template <class T>
struct FieldCodec<AssetRef<T>> {
    static void Read(const Json& j, AssetRef<T>& v, ReadContext& ctx) {
        if (j.is_null()) {
            v = {};
            return;
        }
        if (ReadExternalAsset(j, v.asset, ctx)) return;
        const Json* key = j.is_object() && j.contains("asset") ? &j["asset"] : &j;
        if (!key->is_string()) {
            ReportFieldError(ctx, "expects {\"asset\": key}");
            return;
        }
        v.key = key->get<std::string>();
        std::string why;
        v.asset = AssetResolvers::Resolve<T>(v.key, why);
        if (!v.asset && !why.empty())
            ReportFieldError(ctx, "names '" + v.key + "', which does not load: " + why);
    }
    static Json Write(const AssetRef<T>& v, WriteContext& ctx) {
        if (!v.key.empty()) return Json{{"asset", v.key}};
        // An asset made or set in code has no key: a copy shares the same one.
        return WriteExternalAsset(v.asset, ctx);
    }
};

// A shared asset held by pointer (a renderer's material, a mesh filter's mesh): {"asset": key}
// or just the key, resolved through the asset resolvers of T. Copies share the same object,
// as a per-object change goes through the owner's copy-on-write accessor.
template <class T>
struct FieldCodec<std::shared_ptr<T>> {
    using Asset = std::remove_const_t<T>;
    static void Read(const Json& j, std::shared_ptr<T>& v, ReadContext& ctx) {
        if (j.is_null()) {
            v = nullptr;
            return;
        }
        std::shared_ptr<const Asset> shared;
        if (ReadExternalAsset(j, shared, ctx)) {
            v = std::const_pointer_cast<Asset>(std::move(shared));
            return;
        }
        const Json* key = j.is_object() && j.contains("asset") ? &j["asset"] : &j;
        if (!key->is_string()) {
            ReportFieldError(ctx, "expects {\"asset\": key}");
            return;
        }
        const std::string& name = key->get_ref<const std::string&>();
        std::string why;
        std::shared_ptr<const Asset> asset = AssetResolvers::Resolve<Asset>(name, why);
        if (!asset) {
            ReportFieldError(
                ctx, "names '" + name + "', which does not load" + (why.empty() ? "" : ": " + why));
            return;
        }
        v = std::const_pointer_cast<Asset>(std::move(asset));
    }
    static Json Write(const std::shared_ptr<T>& v, WriteContext& ctx) {
        return WriteExternalAsset(v, ctx);
    }
};

}  // namespace nk
