// Equal positions are indistinguishable, so the sort need not be stable.
#include "position_order.h"

#include <algorithm>

namespace tesk {

void sort_positions(std::span<TokenPosition> positions) {
  if (std::is_sorted(positions.begin(), positions.end(), position_less)) return;
  std::sort(positions.begin(), positions.end(), position_less);
}

void sort_unique_positions_slow(std::vector<TokenPosition>& positions, size_t first) {
  const auto begin = positions.begin() + static_cast<std::ptrdiff_t>(first);
  sort_positions(std::span<TokenPosition>(begin, positions.end()));
  positions.erase(std::unique(begin, positions.end()), positions.end());
}

}  // namespace tesk
