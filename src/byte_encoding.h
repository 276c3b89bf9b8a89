// The trusted encoders of numbers into bytes, shared by the posting code of
// the index, the builder, the staged documents and the binary writer and
// loader: unsigned LEB128 varints (shortest form) and little-endian
// fixed-width stores, and the decoder of the varints they wrote. They trust
// what they are given; decoding untrusted bytes is binary/reader.h.
#ifndef TESK_BYTE_ENCODING_H_
#define TESK_BYTE_ENCODING_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace tesk {

// Appends the varint of `v` to `out`.
inline void put_varint(std::vector<uint8_t>& out, uint64_t v) {
  if (v < 0x80) {
    out.push_back(static_cast<uint8_t>(v));
    return;
  }
  uint8_t tmp[10];  // a 64-bit value takes at most ten bytes
  size_t n = 0;
  while (v >= 0x80) {
    tmp[n++] = static_cast<uint8_t>(v | 0x80);
    v >>= 7;
  }
  tmp[n++] = static_cast<uint8_t>(v);
  out.insert(out.end(), tmp, tmp + n);
}

// The bytes of the varint of `v`.
inline size_t varint_size(uint64_t v) {
  size_t n = 1;
  while (v >= 0x80) {
    v >>= 7;
    ++n;
  }
  return n;
}

// Writes the varint of `v` at `p` and returns the byte after it.
// REQUIRES: `p` has room for ten bytes.
inline uint8_t* put_varint(uint8_t* p, uint64_t v) {
  while (v >= 0x80) {
    *p++ = static_cast<uint8_t>(v | 0x80);
    v >>= 7;
  }
  *p++ = static_cast<uint8_t>(v);
  return p;
}

// Decodes one varint from the bytes that `next_byte()` returns in turn.
// REQUIRES: they are a varint written by put_varint.
template <typename NextByte>
inline uint64_t get_varint_from(NextByte&& next_byte) {
  const uint64_t first = next_byte();
  if (first < 0x80) return first;  // most varints of an index
  uint64_t v = first & 0x7F;
  for (int shift = 7;; shift += 7) {
    const uint64_t b = next_byte();
    v |= (b & 0x7F) << shift;
    if (b < 0x80) return v;
  }
}

// Decodes the varint at `p` and moves `p` past it.
// REQUIRES: `p` points at a varint written by put_varint.
inline uint64_t get_varint(const uint8_t*& p) {
  return get_varint_from([&p] { return *p++; });
}

// Moves `p` past the varint it points at, as get_varint does.
inline void skip_varint(const uint8_t*& p) {
  while (*p++ >= 0x80) {
  }
}

// Little-endian stores at `p`, which has room for the value.
inline void store_u16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

inline void store_u32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

inline void store_u64(uint8_t* p, uint64_t v) {
  for (int i = 0; i < 8; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// The IEEE 754 bits of `d`, little-endian.
inline void store_f64(uint8_t* p, double d) {
  uint64_t bits;
  std::memcpy(&bits, &d, sizeof bits);
  store_u64(p, bits);
}

// Appends store_f64's eight bytes to `out`.
inline void put_f64(std::vector<uint8_t>& out, double d) {
  size_t at = out.size();
  out.resize(at + 8);
  store_f64(out.data() + at, d);
}

}  // namespace tesk

#endif  // TESK_BYTE_ENCODING_H_
