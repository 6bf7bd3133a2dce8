#pragma once
// How each kind of component field is read from and written to template JSON:
// numbers, bools, strings, vectors, colours, enums (by name or value), lists,
// references to objects/components of the same template (by path), asset references.

#include <nlohmann/json.hpp>

#include <functional>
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

namespace nk {

using Json = nlohmann::json;

// Specialise for an enum to read and write it by name:
//   template <> struct nk::EnumNames<Core::RunType> {
//       static constexpr std::pair<std::string_view, int> kValues[] = {{"Develop", 0}, ...};
//   };
template <class E>
struct EnumNames;

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires {
    EnumNames<E>::kValues;
};

// Reading happens in two passes: objects and fields first, then the references
// between them, once every object of the template exists.
struct ReadContext {
    GameObject* root = nullptr;                       // paths are relative to it
    const std::vector<Object*>* externals = nullptr;  // targets outside a copied tree
    const std::vector<std::shared_ptr<const void>>* externalAssets = nullptr;  // keyless assets
    std::vector<std::function<void()>>* fixups = nullptr;
    std::string where;  // for error lines: template key and field
    GameObject* Resolve(const std::string& path) const;
};

struct WriteContext {
    const GameObject* root = nullptr;
    std::vector<Object*>* externals = nullptr;
    std::vector<std::shared_ptr<const void>>* externalAssets = nullptr;
    // {"ref": path} inside the tree, {"external": i} outside it, null for no object.
    Json Reference(Object* target, const GameObject* object) const;
};

void ReportFieldError(const ReadContext& ctx, std::string_view problem);

// Copies of live objects write keyless assets as {"externalAsset": i} into a side table.
template <class T>
bool ReadExternalAsset(const Json& j, std::shared_ptr<const T>& out, const ReadContext& ctx) {
    if (!j.is_object() || !j.contains("externalAsset") || !ctx.externalAssets) return false;
    size_t index = j["externalAsset"].get<size_t>();
    if (index < ctx.externalAssets->size())
        out = std::static_pointer_cast<const T>((*ctx.externalAssets)[index]);
    return true;
}
inline Json WriteExternalAsset(std::shared_ptr<const void> asset, WriteContext& ctx) {
    if (!asset || !ctx.externalAssets) return nullptr;
    ctx.externalAssets->push_back(std::move(asset));
    return Json{{"externalAsset", ctx.externalAssets->size() - 1}};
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
        if (j.is_number())
            v = static_cast<F>(j.get<double>());
        else if (j.is_boolean())
            v = j.get<bool>() ? 1 : 0;
        else
            ReportFieldError(ctx, "expects a number");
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
        if (j.is_number_integer()) {
            v = static_cast<E>(j.get<int>());
            return;
        }
        if constexpr (NamedEnum<E>) {
            if (j.is_string()) {
                for (const auto& [name, value] : EnumNames<E>::kValues)
                    if (name == j.get<std::string>()) {
                        v = static_cast<E>(value);
                        return;
                    }
                ReportFieldError(ctx, "has no enum value named '" + j.get<std::string>() + "'");
                return;
            }
        }
        ReportFieldError(ctx, "expects an enum name or value");
    }
    static Json Write(E v, WriteContext&) {
        if constexpr (NamedEnum<E>) {
            for (const auto& [name, value] : EnumNames<E>::kValues)
                if (value == static_cast<int>(v)) return std::string(name);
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
        if (j.is_object() && j.contains("external") && ctx.externals) {
            size_t index = j["external"].get<size_t>();
            if (index < ctx.externals->size())
                v = Ref<T>(dynamic_cast<T*>((*ctx.externals)[index]));
            return;
        }
        if (!j.is_object() || !j.contains("ref") || !j["ref"].is_string()) {
            ReportFieldError(ctx, "expects {\"ref\": path}");
            return;
        }
        std::string path = j["ref"].get<std::string>();
        ReadContext copy = ctx;
        ctx.fixups->push_back([&v, path, copy] {
            GameObject* target = copy.Resolve(path);
            if (!target) {
                ReportFieldError(copy, "refers to '" + path + "', which the template lacks");
                return;
            }
            if constexpr (std::is_same_v<T, GameObject>) {
                v = Ref<T>(target);
            } else {
                T* component = target->GetComponent<T>();
                if (!component)
                    ReportFieldError(copy, "refers to '" + path + "', which has no such component");
                v = Ref<T>(component);
            }
        });
    }
    static Json Write(const Ref<T>& v, WriteContext& ctx) {
        T* target = v.get();
        if (!target) return nullptr;
        if constexpr (std::is_same_v<T, GameObject>) {
            return ctx.Reference(target, target);
        } else {
            return ctx.Reference(target, &target->gameObject());
        }
    }
};

// {"asset": "key"}, or just the key as a string.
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
        v.asset = AssetResolvers::Resolve<T>(v.key);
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
        std::shared_ptr<const Asset> asset = AssetResolvers::Resolve<Asset>(name);
        if (!asset) {
            ReportFieldError(ctx, "names '" + name + "', which does not load");
            return;
        }
        v = std::const_pointer_cast<Asset>(std::move(asset));
    }
    static Json Write(const std::shared_ptr<T>& v, WriteContext& ctx) {
        return WriteExternalAsset(v, ctx);
    }
};

}  // namespace nk
