// The posting encoding of posting_codec.h.
#include "posting_codec.h"

#include <algorithm>
#include <cstring>

namespace tesk {

// Sums the positions' byte length in a first pass because put_header writes it before the
// positions. It uses the same delta_of as the writing pass, so the two agree.
void posting_code::encode(std::vector<uint8_t>& out, uint32_t tf,
                          std::span<const TokenPosition> positions) {
  bool ascending = true;
  for (size_t i = 1; i < positions.size(); ++i) {
    if (positions[i].start < positions[i - 1].start) {
      ascending = false;
      break;
    }
  }
  // Example: starts 5 then 3 make the list non-ascending. The delta 3 - 5 wraps to 2^64 - 2, which
  // zigzag codes as 3, so it fits in one varint byte.
  auto delta_of = [ascending](uint64_t start, uint64_t previous) {
    const uint64_t delta = start - previous;  // wraps when not ascending
    return ascending ? delta : zigzag(delta);
  };
  Header h{tf, positions.size(), !ascending};
  if (h.count >= kSizedCount) {
    uint64_t previous = 0;
    for (const TokenPosition& p : positions) {
      h.bytes += varint_size(delta_of(p.start, previous)) + varint_size(p.length);
      previous = p.start;
    }
  }
  put_header(out, h);
  uint64_t previous = 0;
  for (const TokenPosition& p : positions) {
    put_varint(out, delta_of(p.start, previous));
    put_varint(out, p.length);
    previous = p.start;
  }
}

size_t posting_code::insert_positions_size(std::vector<uint8_t>& out, size_t positions,
                                           size_t end) {
  // memmove handles the overlapping move up by n bytes. Growing to at least twice the size keeps
  // repeated inserts amortized. The vector may end longer than the returned end.
  const uint64_t bytes = end - positions;
  const size_t n = varint_size(bytes);
  if (out.size() < end + n) out.resize(std::max(end + n, 2 * out.size()));
  std::memmove(out.data() + positions + n, out.data() + positions, static_cast<size_t>(bytes));
  put_varint(out.data() + positions, bytes);
  return end + n;
}

}  // namespace tesk
