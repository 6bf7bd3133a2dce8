#pragma once
// A field that names an asset by key. Templates resolve it through the resolver the
// asset system registers for the asset's type; without one only the key is kept.

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>

namespace nk {

template <class T>
struct AssetRef {
    std::string key;
    std::shared_ptr<const T> asset;

    const T* get() const { return asset.get(); }
    const T* operator->() const { return asset.get(); }
    explicit operator bool() const { return asset != nullptr; }
};

class AssetResolvers {
public:
    // Null when the key does not resolve, with `why` saying what failed when the resolver
    // can tell (empty too when the type has no resolver).
    using Resolver =
        std::function<std::shared_ptr<const void>(const std::string& key, std::string& why)>;

    template <class T>
    static void Register(
        std::function<std::shared_ptr<const T>(const std::string&, std::string&)> resolve) {
        Table()[std::type_index(typeid(T))] = [resolve = std::move(resolve)](const std::string& key,
                                                                             std::string& why) {
            return std::static_pointer_cast<const void>(resolve(key, why));
        };
    }
    template <class T>
    static std::shared_ptr<const T> Resolve(const std::string& key, std::string& why) {
        auto it = Table().find(std::type_index(typeid(T)));
        if (it == Table().end()) return nullptr;
        return std::static_pointer_cast<const T>(it->second(key, why));
    }
    static void ResetForTests() { Table().clear(); }

private:
    static std::unordered_map<std::type_index, Resolver>& Table();
};

}  // namespace nk
