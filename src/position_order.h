// The order of token positions in a match list and a serialized posting:
// ascending by (start, length). Sorting and the removal of repeats, shared
// by the match listing of a search and the binary writer. The position
// record itself is token.h.
#ifndef TESK_POSITION_ORDER_H_
#define TESK_POSITION_ORDER_H_

#include <cstddef>
#include <span>
#include <vector>

#include "token.h"

namespace tesk {

// a before b: the smaller start, on equal starts the shorter length.
inline bool position_less(const TokenPosition& a, const TokenPosition& b) {
  return a.start != b.start ? a.start < b.start : a.length < b.length;
}

// Puts `positions` in ascending (start, length) order, repeats kept. A list
// already in order (the usual case) is only read.
void sort_positions(std::span<TokenPosition> positions);

// Puts positions[first, end) in ascending (start, length) order and drops
// its repeats; the elements before `first` are untouched.
// REQUIRES: first <= positions.size().
void sort_unique_positions_slow(std::vector<TokenPosition>& positions, size_t first);
inline void sort_unique_positions(std::vector<TokenPosition>& positions, size_t first = 0) {
  // Most match lists hold one position: they cost no call.
  if (positions.size() - first >= 2) sort_unique_positions_slow(positions, first);
}

}  // namespace tesk

#endif  // TESK_POSITION_ORDER_H_
