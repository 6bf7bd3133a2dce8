#pragma once
// Dictionary shortcuts over any map with find/insert_or_assign (std::map,
// std::unordered_map, OrderedMap): insert-or-replace, and lookups that give a default
// for a missing key.

#include <utility>

namespace Core {

class CollectionsUtil {
public:
    template <class Map, class K, class V>
    static void Put(Map& dictionary, const K& key, V&& value) {
        dictionary.insert_or_assign(key, std::forward<V>(value));
    }

    // The stored value, or a value-initialised one (null, 0, false) for a missing key.
    template <class Map, class K>
    static typename Map::mapped_type Get(const Map& dictionary, const K& key) {
        auto it = dictionary.find(key);
        return it == dictionary.end() ? typename Map::mapped_type{} : it->second;
    }

    template <class Map, class K, class D>
    static typename Map::mapped_type GetOrDefault(const Map& dictionary, const K& key,
                                                  D&& fallback) {
        auto it = dictionary.find(key);
        if (it == dictionary.end()) return std::forward<D>(fallback);
        return it->second;
    }
};

}  // namespace Core
