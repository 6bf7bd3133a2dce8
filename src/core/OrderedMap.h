/*
 * Stores the pairs in a vector, which gives the order, and maps each key to its vector position in
 * a hash index, which gives the fast lookup. The two change together: insertion appends to both,
 * and erasing closes the gap and renumbers what follows.
 */
#pragma once
// A map that iterates in the order keys were first inserted; replacing a value keeps the
// key where it was. Lookups are hashed.

#include <cstddef>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Core {

// Invariant: both containers hold the same keys, and index_ maps the key of entries_[i] to i.
// Iterators are the vector's own, so an insertion or erase may invalidate them, and a key must not
// be changed through one because the index would not follow.
template <class K, class V>
class OrderedMap {
public:
    using key_type = K;
    using mapped_type = V;
    using value_type = std::pair<K, V>;
    using iterator = typename std::vector<value_type>::iterator;
    using const_iterator = typename std::vector<value_type>::const_iterator;

    iterator begin() { return entries_.begin(); }
    iterator end() { return entries_.end(); }
    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }
    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    bool contains(const K& key) const { return index_.contains(key); }

    iterator find(const K& key) {
        auto it = index_.find(key);
        return it == index_.end() ? entries_.end() : entries_.begin() + it->second;
    }
    const_iterator find(const K& key) const {
        auto it = index_.find(key);
        return it == index_.end() ? entries_.end() : entries_.begin() + it->second;
    }

    // Returns the entry and whether it was inserted (false: the value was replaced).
    template <class M>
    std::pair<iterator, bool> insert_or_assign(const K& key, M&& value) {
        if (auto it = find(key); it != end()) {
            it->second = std::forward<M>(value);
            return {it, false};
        }
        // The size before the append is the position the new entry is about to take.
        index_.emplace(key, entries_.size());
        entries_.emplace_back(key, std::forward<M>(value));
        return {entries_.end() - 1, true};
    }

    size_t erase(const K& key) {
        auto it = index_.find(key);
        if (it == index_.end()) return 0;
        size_t at = it->second;
        index_.erase(it);
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(at));
        // Entries behind the gap moved down by one. Erasing A from A, B, C leaves B at 0 and C at
        // 1, so their stored positions are rewritten; the cost grows with the number of later
        // entries.
        for (size_t i = at; i < entries_.size(); ++i) index_[entries_[i].first] = i;
        return 1;
    }

    void clear() {
        entries_.clear();
        index_.clear();
    }

private:
    std::vector<value_type> entries_;
    std::unordered_map<K, size_t> index_;
};

}  // namespace Core
