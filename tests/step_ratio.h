// The check that the ratio test and the step fuzz target share: what a
// search costs, counted with no blind spot (src/step_count.h: every basic
// block, the bytes libc touches, the live heap), against what its work
// meter was charged and its query's length. A loop that does work the meter
// never sees shows as steps far above the units, or as a peak far above
// the bytes charged, at a few hundred repetitions of the work, where a
// clock shows it only at hundreds of thousands.
#ifndef TESK_TESTS_STEP_RATIO_H_
#define TESK_TESTS_STEP_RATIO_H_

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include "hits.h"
#include "index.h"
#include "query_parser.h"
#include "search.h"
#include "step_count.h"

namespace tesk {

// Steps a charged unit may cost, steps a hit may cost (ranking sorts the
// hits and lists each: work its results pay for), steps a byte of the
// query may cost in each pipeline of the index's language (its parsing,
// its pipeline and its terms' lookups: a list of codes runs the text
// through each), and a constant for the search's set-up. Calibrated on the
// ratio table's shapes in the release test build: where the units
// dominate, a unit costs 3 to 40 steps (a trie cell or a posting scored 3
// to 16, a phrase start read or probed 17 to 31, a term of a long run 40);
// a hit some 80 to 100; where the query dominates, a byte of it up to 300
// (a word of one long clause under two foldings; a long word through the
// normalizer, the tokenizer and a stemmer some 150; a run of Han under a
// list of eight codes 36 to 60 a code). The fuzz build (clang, the
// sanitizers' checks) counts 0.7 to 1.3 times what this build does. Each
// multiple passes the largest seen by a fifth or more, and stays low enough
// that a walk repeated per unit (positions decoded again, phrase starts
// walked, a skip stepped document by document, the score list merged per
// clause, a word's tail moved per edit) fails here and in the fuzz target.
inline constexpr uint64_t kStepsPerUnit = 128;
inline constexpr uint64_t kStepsPerHit = 128;
inline constexpr uint64_t kStepsPerQueryByte = 384;
inline constexpr uint64_t kStepsFloor = 1 << 16;

// Heap bytes that a byte of memory the meter holds may stand for (a vector
// grows by doubling, a table keeps empty slots; the searches that hold their
// memory peak at 1.0 to 1.7 times it), heap bytes a query byte may hold (its
// clauses, terms and per-term tables; the bound that searches are held to)
// and a constant, all beyond what the search returns.
inline constexpr uint64_t kBytesPerChargedByte = 2;
inline constexpr uint64_t kBytesPerQueryByte = 300;
inline constexpr uint64_t kBytesFloor = 1 << 18;

struct SearchSteps {
  uint64_t steps = 0;        // steps of parsing and searching
  uint64_t parse_steps = 0;  // of which parsing (the query's pipeline)
  uint64_t units = 0;        // charged to the search's work meter
  uint64_t hits = 0;
  uint64_t query_bytes = 0;
  uint64_t pipelines = 1;      // the codes of the index's language
  uint64_t peak_bytes = 0;     // the live heap's peak, over what was live before
  uint64_t result_bytes = 0;   // that the hits need (result_bytes)
  uint64_t charged_bytes = 0;  // the most memory the search's work meter held
  bool refused = false;        // by the meter
  bool parsed = true;

  uint64_t allowed() const {
    return kStepsPerUnit * units + kStepsPerHit * hits +
           kStepsPerQueryByte * query_bytes * pipelines + kStepsFloor;
  }
  bool within() const { return steps <= allowed(); }

  uint64_t beyond_results() const { return peak_bytes > result_bytes ? peak_bytes - result_bytes : 0; }
  uint64_t bytes_allowed() const {
    return kBytesPerChargedByte * charged_bytes + kBytesPerQueryByte * query_bytes + kBytesFloor;
  }
  bool bytes_within() const { return beyond_results() <= bytes_allowed(); }

  std::string describe() const {
    return std::to_string(steps) + " steps (" + std::to_string(parse_steps) + " parsing) for " +
           std::to_string(units) + " units, " + std::to_string(hits) + " hits and " +
           std::to_string(query_bytes) +
           " query bytes x " + std::to_string(pipelines) + " pipelines (allowed " + std::to_string(allowed()) + "); " +
           std::to_string(beyond_results()) + " heap bytes beyond " +
           std::to_string(result_bytes) + " of results for " + std::to_string(charged_bytes) +
           " charged (allowed " + std::to_string(bytes_allowed()) + ")" +
           (refused ? ", refused" : "");
  }
};

// What the hits of a search keep: their list and the block of match
// records (a search records only the postings of documents it can list).
inline uint64_t result_bytes(const RankedHits& hits) {
  return hits.ranked.capacity() * sizeof(RankedHit) +
         (hits.block ? sizeof(MatchBlock) + hits.block->records.allocated_bytes() : 0);
}

// Parses and searches `query` on `index` (held by a shared_ptr), counting.
inline SearchSteps count_search_steps(const SearchIndex& index, std::string_view query) {
  SearchSteps out;
  out.query_bytes = query.size();
  const Language& language = *index.language();
  for (char c : language.code()) out.pipelines += c == ',';
  step_count::reset();
  ParseResult parsed = parse_query(query, index.field_table(), language.separators(), language);
  out.parse_steps = step_count::total();
  if (std::holds_alternative<Query>(parsed)) {
    auto searched = search_ranked(index.shared_from_this(), std::get<Query>(parsed));
    out.steps = step_count::total();
    out.refused = std::holds_alternative<QueryCostError>(searched);
    if (const RankedHits* hits = std::get_if<RankedHits>(&searched)) {
      out.hits = hits->ranked.size();
      out.result_bytes = result_bytes(*hits);
    }
  } else {
    out.parsed = false;
    out.steps = step_count::total();
  }
  out.units = step_count::charged_units();
  out.peak_bytes = step_count::peak_bytes();
  out.charged_bytes = step_count::charged_bytes();
  return out;
}

}  // namespace tesk

#endif  // TESK_TESTS_STEP_RATIO_H_
