#pragma once
// Creates components by class name and reads or writes their fields by name, so object
// templates can be plain JSON. A component class registers itself once:
//
//   struct Spinner : nk::Component {
//       float speed = 90;
//       static void Describe(nk::FieldList<Spinner>& f) { f.Field("speed", &Spinner::speed); }
//   };
//   nk::ComponentRegistry::Instance().Register<Spinner>("Spinner");
//
// A class's Describe is defined in the class's own .cpp; a folder's *Components.cpp only
// registers the folder's classes.
//
// Fields of a base class are listed with the base's member pointers. A field behind
// accessors is listed with them (member functions or lambdas):
//
//   f.Property("material", &Renderer::sharedMaterial, &Renderer::SetSharedMaterial);

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/templates/FieldCodec.h"

namespace nk {

struct FieldInfo {
    std::string name;
    std::function<void(Component&, const Json&, ReadContext&)> read;
    std::function<Json(const Component&, WriteContext&)> write;
};

// Reads a field's value into a copy of `current` and hands the copy to `store`. A value that
// names other objects is handed over once they are resolved, so a later read of the same
// field (an override of the including template) replaces it, never the storage that
// pending references point into.
template <class F, class Store>
void ReadFieldValue(const Json& j, F current, ReadContext& ctx, Store store) {
    auto value = std::make_shared<F>(std::move(current));
    size_t pending = DeferredCount(ctx);
    FieldCodec<F>::Read(j, *value, ctx);
    if (DeferredCount(ctx) > pending)
        Defer(ctx, [value, store] { store(std::move(*value)); });
    else
        store(std::move(*value));
}

template <class T>
class FieldList {
public:
    template <class F, class C>
    requires std::derived_from<T, C> FieldList& Field(std::string name, F C::*member) {
        fields_.push_back(FieldInfo{
            std::move(name),
            [member](Component& c, const Json& j, ReadContext& ctx) {
                T& target = static_cast<T&>(c);
                ReadFieldValue(j, target.*member, ctx,
                               [&target, member](F&& v) { target.*member = std::move(v); });
            },
            [member](const Component& c, WriteContext& ctx) {
                return FieldCodec<F>::Write(static_cast<const T&>(c).*member, ctx);
            }});
        return *this;
    }
    // A number that only makes sense within [min, max] (a count that sizes memory, a rate):
    // a value outside is refused with an error line and the field keeps what it had.
    template <class F, class C>
    requires(std::derived_from<T, C>&& std::is_arithmetic_v<F>) FieldList& Field(std::string name,
                                                                                 F C::*member,
                                                                                 F min, F max) {
        fields_.push_back(
            FieldInfo{std::move(name),
                      [member, min, max](Component& c, const Json& j, ReadContext& ctx) {
                          F value = static_cast<T&>(c).*member;
                          FieldCodec<F>::Read(j, value, ctx);
                          if (value < min || value > max)
                              ReportFieldError(ctx, "is " + j.dump() + ", outside " +
                                                        Json(min).dump() + ".." + Json(max).dump());
                          else
                              static_cast<T&>(c).*member = value;
                      },
                      [member](const Component& c, WriteContext& ctx) {
                          return FieldCodec<F>::Write(static_cast<const T&>(c).*member, ctx);
                      }});
        return *this;
    }
    // The value is read from the getter's result and handed to the setter.
    template <class Get, class Set>
    FieldList& Property(std::string name, Get get, Set set) {
        using F = std::remove_cvref_t<std::invoke_result_t<Get&, const T&>>;
        fields_.push_back(FieldInfo{
            std::move(name),
            [get, set](Component& c, const Json& j, ReadContext& ctx) {
                T& target = static_cast<T&>(c);
                ReadFieldValue(j, std::invoke(get, std::as_const(target)), ctx,
                               [&target, set](F&& v) { std::invoke(set, target, std::move(v)); });
            },
            [get](const Component& c, WriteContext& ctx) {
                return FieldCodec<F>::Write(std::invoke(get, static_cast<const T&>(c)), ctx);
            }});
        return *this;
    }
    std::vector<FieldInfo>& fields() { return fields_; }

private:
    std::vector<FieldInfo> fields_;
};

struct ComponentType {
    std::string className;
    std::function<std::unique_ptr<Component>()> create;
    std::vector<FieldInfo> fields;
    const FieldInfo* FindField(std::string_view name) const;
};

class ComponentRegistry {
public:
    static ComponentRegistry& Instance();

    template <class T>
    void Register(std::string className) {
        FieldList<T> list;
        if constexpr (requires { T::Describe(list); }) T::Describe(list);
        Add(std::type_index(typeid(T)),
            ComponentType{std::move(className), [] { return std::make_unique<T>(); },
                          std::move(list.fields())});
    }

    const ComponentType* Find(std::string_view className) const;
    const ComponentType* Find(const Component& component) const;
    template <class T>
    const ComponentType* Find() const {
        auto it = byType_.find(std::type_index(typeid(T)));
        return it == byType_.end() ? nullptr : &types_[it->second];
    }

private:
    void Add(std::type_index type, ComponentType info);
    std::deque<ComponentType> types_;  // stable addresses for Find()
    std::unordered_map<std::string, size_t> byName_;
    std::unordered_map<std::type_index, size_t> byType_;
};

}  // namespace nk
