#pragma once
// A map that enumerates its entries in insertion order and keeps the change count and bucket
// count of .NET's Dictionary<TKey,TValue>, so a stored map is written back exactly as the
// .NET-format serializer would write the same map. There is no single-entry removal: it would
// make .NET reuse freed slots and change the enumeration order, and the game never needs it.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {

namespace dictionary_detail {
// The bucket count .NET picks for at least `min` entries.
int32_t GetPrime(int32_t min);
// The bucket count after growing a full map of `count` entries.
int32_t ExpandPrime(int32_t count);
}  // namespace dictionary_detail

template <class K, class V>
class Dictionary {
public:
    using Entry = std::pair<K, V>;

    bool ContainsKey(const K& key) const { return index_.count(key) != 0; }
    const V* Find(const K& key) const {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &entries_[it->second].second;
    }
    V* Find(const K& key) {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &entries_[it->second].second;
    }
    // map[key] = value: replaces the value, or adds the entry at the end.
    void Set(const K& key, const V& value) { Insert(key, value, false); }
    // Adds an entry; throws std::invalid_argument when the key is present.
    void Add(const K& key, const V& value) { Insert(key, value, true); }
    void Clear() {
        if (entries_.empty()) return;
        entries_.clear();
        index_.clear();
        ++version_;
    }

    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    typename std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
    typename std::vector<Entry>::const_iterator end() const { return entries_.end(); }

    uint32_t version() const { return version_; }
    int32_t bucketCount() const { return buckets_; }

    // The map as .NET rebuilds it from its stored form: buckets as stored, entries added in
    // order (none when no buckets were stored), then the stored change count.
    static Dictionary Restore(uint32_t version, int32_t bucketCount, const std::vector<Entry>& entries) {
        Dictionary d;
        if (bucketCount > 0) {
            d.buckets_ = bucketCount;
            for (const Entry& e : entries) d.Add(e.first, e.second);
        }
        d.version_ = version;
        return d;
    }

    // Same entries in the same order; the bookkeeping is not compared.
    friend bool operator==(const Dictionary& a, const Dictionary& b) { return a.entries_ == b.entries_; }

private:
    void Insert(const K& key, const V& value, bool add) {
        if (buckets_ == 0) buckets_ = dictionary_detail::GetPrime(0);
        auto it = index_.find(key);
        if (it != index_.end()) {
            if (add) throw std::invalid_argument("the dictionary already holds this key");
            entries_[it->second].second = value;
            ++version_;
            return;
        }
        if (static_cast<int64_t>(entries_.size()) == buckets_)
            buckets_ = dictionary_detail::ExpandPrime(static_cast<int32_t>(entries_.size()));
        index_.emplace(key, entries_.size());
        entries_.emplace_back(key, value);
        ++version_;
    }

    std::vector<Entry> entries_;
    std::unordered_map<K, size_t> index_;
    uint32_t version_ = 0;
    int32_t buckets_ = 0;
};

}  // namespace engine
