// The keyed hash of every hash map and set of the core: SipHash-1-3 under a
// pair of per-map keys, so that crafted texts (terms, references, field
// names) cannot make a map degenerate. Owns the per-thread key sequence and
// the hasher types for standard containers; the maps themselves are the
// callers'.
#ifndef TESK_HASH_H_
#define TESK_HASH_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace tesk {

// The two 64-bit keys of one map.
struct HashKeys {
  uint64_t k0 = 0;
  uint64_t k1 = 0;
};

// The keys for a new map made on the calling thread. The first call on a
// thread draws both keys from the operating system's random source
// (std::random_device); each later call returns the previous first key plus
// one, with the same second key. Thread-safe (the state is per thread).
HashKeys next_hash_keys();

// SipHash-1-3 of `size` bytes at `data` under `keys`.
// REQUIRES: data points at `size` readable bytes (any pointer when size is 0).
uint64_t siphash13(const HashKeys& keys, const void* data, size_t size);

inline uint64_t siphash13(const HashKeys& keys, std::string_view text) {
  return siphash13(keys, text.data(), text.size());
}

// SipHash-1-3 of the 8 little-endian bytes of `value`.
uint64_t siphash13_u64(const HashKeys& keys, uint64_t value);

// Hasher of texts for std::unordered_map / std::unordered_set. Each
// default-constructed hasher (so each new map) takes fresh keys from
// `next_hash_keys`; copies of a map keep their keys. Transparent: lookups
// by std::string_view need no std::string.
class TextHash {
 public:
  using is_transparent = void;

  TextHash() : keys_(next_hash_keys()) {}

  size_t operator()(std::string_view text) const {
    return static_cast<size_t>(siphash13(keys_, text));
  }
  size_t operator()(const std::string& text) const { return (*this)(std::string_view(text)); }
  size_t operator()(const char* text) const { return (*this)(std::string_view(text)); }

  const HashKeys& keys() const { return keys_; }

 private:
  HashKeys keys_;
};

// Hasher of integers (ids, offsets) with per-map keys, for maps whose
// integer keys derive from outside input.
class IntHash {
 public:
  IntHash() : keys_(next_hash_keys()) {}

  size_t operator()(uint64_t value) const {
    return static_cast<size_t>(siphash13_u64(keys_, value));
  }

 private:
  HashKeys keys_;
};

// A hash map keyed by owned texts, looked up by std::string_view.
template <typename V>
using TextMap = std::unordered_map<std::string, V, TextHash, std::equal_to<>>;

// A hash set of owned texts, looked up by std::string_view.
using TextSet = std::unordered_set<std::string, TextHash, std::equal_to<>>;

}  // namespace tesk

#endif  // TESK_HASH_H_
