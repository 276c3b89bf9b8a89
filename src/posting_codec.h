// The encoding of one posting in memory, its term frequency and positions:
// written by the builder, the loader's assembler and the binary reader's
// transcription, read by the index's views and the builder's merge. The
// bytes are trusted; checking stored bytes is binary/reader.h.
#ifndef TESK_POSTING_CODEC_H_
#define TESK_POSTING_CODEC_H_

#include <cstdint>
#include <span>
#include <vector>

#include "byte_encoding.h"
#include "token.h"

namespace tesk {

// One encoded posting is varint(tf << 2 | zigzag << 1 | explicit_count),
// then varint(count) when explicit_count is set (the position count differs
// from tf), then, for a count of at least kSizedCount, varint(the byte
// length of the positions), then per position varint(start delta)
// varint(length). The length lets a walk step past a posting of many
// positions at the cost of its header, not of its positions. Start
// deltas are plain differences from the previous start (the first from 0)
// or, when some start is smaller than the one before, zigzag-coded wrapping
// differences. Exact for every 64-bit value.
namespace posting_code {

inline constexpr uint64_t kExplicitCount = 1;
inline constexpr uint64_t kZigzag = 2;
// From this many positions on a posting carries their byte length; below,
// stepping past them decodes at most 2 * (kSizedCount - 1) varints.
inline constexpr uint64_t kSizedCount = 4;

// The zigzag code of a wrapping start difference, and back.
inline uint64_t zigzag(uint64_t delta) {
  return (delta << 1) ^ static_cast<uint64_t>(static_cast<int64_t>(delta) >> 63);
}
inline uint64_t unzigzag(uint64_t v) { return (v >> 1) ^ (~(v & 1) + 1); }

// What precedes a posting's positions.
struct Header {
  uint32_t tf;
  uint64_t count;  // of positions
  bool zigzag;     // start deltas are zigzag-coded
  uint64_t bytes = 0;  // of the positions, read when count >= kSizedCount
};

// The header's first varint.
inline uint64_t header_word(const Header& h) {
  uint64_t word = uint64_t{h.tf} << 2;
  if (h.count != h.tf) word |= kExplicitCount;
  if (h.zigzag) word |= kZigzag;
  return word;
}

// Writes the first varints of `h` (not its byte length) at `p` and returns
// the byte after them; a count of at least kSizedCount then needs
// insert_positions_size once the positions are written.
// REQUIRES: `p` has room for twenty bytes.
inline uint8_t* put_header(uint8_t* p, const Header& h) {
  p = put_varint(p, header_word(h));
  if (h.count != h.tf) p = put_varint(p, h.count);
  return p;
}

// Appends `h` to `out`, its byte length included when it has one.
inline void put_header(std::vector<uint8_t>& out, const Header& h) {
  put_varint(out, header_word(h));
  if (h.count != h.tf) put_varint(out, h.count);
  if (h.count >= kSizedCount) put_varint(out, h.bytes);
}

// For a posting of at least kSizedCount positions whose header (without its
// byte length) ends at `positions` and whose positions end at `end` in
// `out`: moves the positions up to make room for their byte length, writes
// it, and returns the new end. `out` may grow.
size_t insert_positions_size(std::vector<uint8_t>& out, size_t positions, size_t end);

// The header made of the varints that `next_varint()` returns in turn.
template <typename NextVarint>
inline Header read_header_from(NextVarint&& next_varint) {
  const uint64_t word = next_varint();
  Header h{static_cast<uint32_t>(word >> 2), word >> 2, (word & kZigzag) != 0};
  if (word & kExplicitCount) h.count = next_varint();
  if (h.count >= kSizedCount) h.bytes = next_varint();
  return h;
}

// The header of the posting at `p`; `p` moves to its first position.
inline Header read_header(const uint8_t*& p) {
  return read_header_from([&p] { return get_varint(p); });
}

// The byte past the posting that starts at `p`.
inline const uint8_t* skip(const uint8_t* p) {
  Header h = read_header(p);
  if (h.count >= kSizedCount) return p + h.bytes;
  for (uint64_t i = 0; i < h.count; ++i) {
    skip_varint(p);
    skip_varint(p);
  }
  return p;
}

// Appends the encoding of (tf, positions) to `out`.
void encode(std::vector<uint8_t>& out, uint32_t tf, std::span<const TokenPosition> positions);

}  // namespace posting_code
}  // namespace tesk

#endif  // TESK_POSTING_CODEC_H_
