// The posting encoding of posting_codec.h.
#include "posting_codec.h"

namespace tesk {

void posting_code::encode(std::vector<uint8_t>& out, uint32_t tf,
                          std::span<const TokenPosition> positions) {
  bool ascending = true;
  for (size_t i = 1; i < positions.size(); ++i) {
    if (positions[i].start < positions[i - 1].start) {
      ascending = false;
      break;
    }
  }
  put_header(out, Header{tf, positions.size(), !ascending});
  uint64_t previous = 0;
  for (const TokenPosition& p : positions) {
    uint64_t delta = p.start - previous;  // wraps when not ascending
    put_varint(out, ascending ? delta : zigzag(delta));
    put_varint(out, p.length);
    previous = p.start;
  }
}

}  // namespace tesk
