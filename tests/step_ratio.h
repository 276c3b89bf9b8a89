// The check that the ratio test and the step fuzz target share: a search's
// elementary steps (counted by the primitives, step_count.h) against the
// units its work meter was charged and its query's length. A loop that does
// work the meter never sees shows as steps far above the units, at a few
// hundred repetitions of the work, where a clock shows it only at hundreds
// of thousands.
#ifndef TESK_TESTS_STEP_RATIO_H_
#define TESK_TESTS_STEP_RATIO_H_

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include "index.h"
#include "query_parser.h"
#include "search.h"
#include "step_count.h"

namespace tesk {

// Steps a charged unit may cost, and a byte of the query (its parsing, its
// pipeline and its terms' lookups), beyond a constant for the search's
// set-up.
inline constexpr uint64_t kStepsPerUnit = 16;
inline constexpr uint64_t kStepsPerQueryByte = 64;
inline constexpr uint64_t kStepsFloor = 4096;

struct SearchSteps {
  uint64_t steps = 0;        // elementary steps of parsing and searching
  uint64_t units = 0;        // charged to the search's work meter
  uint64_t query_bytes = 0;
  bool refused = false;      // by the meter
  bool parsed = true;

  uint64_t allowed() const {
    return kStepsPerUnit * units + kStepsPerQueryByte * query_bytes + kStepsFloor;
  }
  bool within() const { return steps <= allowed(); }
  std::string describe() const {
    return std::to_string(steps) + " steps for " + std::to_string(units) + " units and " +
           std::to_string(query_bytes) + " query bytes (allowed " + std::to_string(allowed()) +
           (refused ? ", refused)" : ")");
  }
};

// Parses and searches `query` on `index` (held by a shared_ptr), counting.
inline SearchSteps count_search_steps(const SearchIndex& index, std::string_view query) {
  SearchSteps out;
  out.query_bytes = query.size();
  step_count::reset();
  const Language& language = *index.language();
  ParseResult parsed = parse_query(query, index.field_table(), language.separators(), language);
  if (std::holds_alternative<Query>(parsed)) {
    auto searched = search_ranked(index.shared_from_this(), std::get<Query>(parsed));
    out.refused = std::holds_alternative<QueryCostError>(searched);
  } else {
    out.parsed = false;
  }
  out.steps = step_count::total();
  out.units = step_count::charged_units();
  return out;
}

}  // namespace tesk

#endif  // TESK_TESTS_STEP_RATIO_H_
