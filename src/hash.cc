// SipHash-1-3 (one compression round per 8-byte word, three finalization
// rounds) and the per-thread key sequence of the core's hash maps.
#include "hash.h"

#include <cstring>
#include <random>

namespace tesk {
namespace {

// Callers pass b only from 13 to 32, so neither shift reaches 64.
inline uint64_t rotl(uint64_t x, int b) { return (x << b) | (x >> (64 - b)); }

struct SipState {
  uint64_t v0, v1, v2, v3;

  explicit SipState(const HashKeys& k)
      : v0(k.k0 ^ 0x736f6d6570736575ULL),
        v1(k.k1 ^ 0x646f72616e646f6dULL),
        v2(k.k0 ^ 0x6c7967656e657261ULL),
        v3(k.k1 ^ 0x7465646279746573ULL) {}

  void round() {
    v0 += v1;
    v1 = rotl(v1, 13);
    v1 ^= v0;
    v0 = rotl(v0, 32);
    v2 += v3;
    v3 = rotl(v3, 16);
    v3 ^= v2;
    v0 += v3;
    v3 = rotl(v3, 21);
    v3 ^= v0;
    v2 += v1;
    v1 = rotl(v1, 17);
    v1 ^= v2;
    v2 = rotl(v2, 32);
  }

  // The word enters v3 before the single round and v0 after it, one compression round per word.
  void compress(uint64_t m) {
    v3 ^= m;
    round();
    v0 ^= m;
  }

  uint64_t finish() {
    v2 ^= 0xFF;
    round();
    round();
    round();
    return v0 ^ v1 ^ v2 ^ v3;
  }
};

inline uint64_t load_le64(const unsigned char* p) {
  uint64_t v = 0;
  // Bytes are taken from the last down, so p[0] ends up lowest: bytes 01 02 … 08 give
  // 0x0807060504030201.
  for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

struct ThreadKeys {
  bool drawn = false;
  HashKeys next;
};

thread_local ThreadKeys thread_keys;

}  // namespace

HashKeys next_hash_keys() {
  ThreadKeys& t = thread_keys;
  if (!t.drawn) {
    std::random_device source;
    auto draw64 = [&source] {
      // The first draw fills the high half, and the second is XORed into the low half.
      return (static_cast<uint64_t>(source()) << 32) ^ static_cast<uint64_t>(source());
    };
    t.next.k0 = draw64();
    t.next.k1 = draw64();
    t.drawn = true;
  }
  HashKeys keys = t.next;
  // Only k0 advances, so each later map on this thread gets a different first key.
  t.next.k0 += 1;
  return keys;
}

uint64_t siphash13(const HashKeys& keys, const void* data, size_t size) {
  const auto* p = static_cast<const unsigned char*>(data);
  SipState s(keys);
  // Whole 8-byte words only: for size 13, full is 8 and five bytes remain for the last word.
  size_t full = size & ~size_t{7};
  for (size_t i = 0; i < full; i += 8) s.compress(load_le64(p + i));
  // The final word carries the length mod 256 in its top byte and the leftover bytes below it.
  uint64_t last = static_cast<uint64_t>(size & 0xFF) << 56;
  for (size_t i = full; i < size; ++i) last |= static_cast<uint64_t>(p[i]) << (8 * (i - full));
  s.compress(last);
  return s.finish();
}

uint64_t siphash13_u64(const HashKeys& keys, uint64_t value) {
  SipState s(keys);
  s.compress(value);
  // The final word for exactly eight bytes holds length 8 in its top byte and no leftover bytes.
  s.compress(uint64_t{8} << 56);
  return s.finish();
}

}  // namespace tesk
