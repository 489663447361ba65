#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {

// A hash map that enumerates in insertion order, except that a key added after a removal takes the
// most recently freed slot. Saved and sent orders depend on it (worn parts, the racer roster).
template <class K, class V, class Hash = std::hash<K>> class Dictionary {
public:
    struct Entry {
        K key;
        V value;
    };

    size_t size() const { return index_.size(); }
    bool empty() const { return index_.empty(); }
    bool ContainsKey(const K& key) const { return index_.count(key) != 0; }

    // Adds a new key; a key already present is an error (thrown: the caller's operation fails).
    void Add(const K& key, V value) {
        if (ContainsKey(key)) throw std::invalid_argument("An item with the same key has already been added.");
        Insert(key, std::move(value));
    }
    // Adds or replaces, keeping the key's place when it exists.
    void Set(const K& key, V value) {
        if (auto it = index_.find(key); it != index_.end())
            slots_[it->second]->value = std::move(value);
        else
            Insert(key, std::move(value));
    }
    bool Remove(const K& key) {
        auto it = index_.find(key);
        if (it == index_.end()) return false;
        slots_[it->second].reset();
        free_.push_back(it->second);
        index_.erase(it);
        return true;
    }
    void Clear() {
        index_.clear();
        slots_.clear();
        free_.clear();
    }

    V* Find(const K& key) {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &slots_[it->second]->value;
    }
    const V* Find(const K& key) const {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &slots_[it->second]->value;
    }
    bool TryGetValue(const K& key, V& out) const {
        if (const V* v = Find(key)) {
            out = *v;
            return true;
        }
        return false;
    }
    // The value of a present key; a missing key is an error (thrown).
    V& At(const K& key) {
        if (V* v = Find(key)) return *v;
        throw std::out_of_range("The given key was not present in the dictionary.");
    }
    const V& At(const K& key) const {
        if (const V* v = Find(key)) return *v;
        throw std::out_of_range("The given key was not present in the dictionary.");
    }
    V& operator[](const K& key) {
        if (V* v = Find(key)) return *v;
        Insert(key, V{});
        return *Find(key);
    }

    // Entries in enumeration order.
    template <class Fn> void ForEach(Fn fn) const {
        for (const auto& s : slots_)
            if (s) fn(s->key, s->value);
    }
    std::vector<K> Keys() const {
        std::vector<K> out;
        ForEach([&](const K& k, const V&) { out.push_back(k); });
        return out;
    }
    std::vector<V> Values() const {
        std::vector<V> out;
        ForEach([&](const K&, const V& v) { out.push_back(v); });
        return out;
    }

private:
    void Insert(const K& key, V value) {
        size_t slot;
        if (!free_.empty()) {
            slot = free_.back();
            free_.pop_back();
            slots_[slot] = Entry{key, std::move(value)};
        } else {
            slot = slots_.size();
            slots_.push_back(Entry{key, std::move(value)});
        }
        index_[key] = slot;
    }

    std::vector<std::optional<Entry>> slots_;
    std::vector<size_t> free_;
    std::unordered_map<K, size_t, Hash> index_;
};

} // namespace engine
