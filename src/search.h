// Query evaluation: the search-time terms of a clause (through the language
// pipeline, or by normalization with both Turkish foldings under a code list
// holding "tr"), their expansion into index terms with their idf, and
// `search_ranked`, which scores the clauses (scoring.h), applies the
// required and prohibited sets and lists the hits (ranking.h).
#ifndef TESK_SEARCH_H_
#define TESK_SEARCH_H_

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "hits.h"
#include "index.h"
#include "languages/language.h"
#include "phrase.h"
#include "query_parser.h"
#include "scoring.h"
#include "token_set.h"
#include "work_meter.h"

namespace tesk {

// The search-time terms of one clause. `variants` has one entry per term;
// `constraints` is empty for a clause without `use_pipeline`.
struct ClauseTerms {
  std::vector<std::string> terms;  // a term may be empty
  std::vector<std::optional<TermVariant>> variants;
  std::vector<PhraseConstraint> constraints;
  // The place in `terms` of every position of every constraint, in order.
  std::vector<uint32_t> constraint_sources;
};

// With `use_pipeline`: the texts of the clause term's tokens that the
// pipeline keeps, their phrase constraints, and, under a code list holding
// "tr", a variant per positioned token (tokens at one start are the
// alternatives of one group). Without: the term normalized (Turkish rules
// under "tr"), plus its Turkish folding as the second variant of group 0
// under a list holding "tr" when the two differ.
ClauseTerms clause_terms(const Clause& clause, const Language& language);

// The index terms the clause's search-time terms stand for, each once (under
// the variant of the first search-time term that reaches it), with the
// term's idf over documents holding it in any field. Empty search-time terms
// and candidates the index lacks add nothing. The lookups charge `meter`
// when one is given; once it has run out the list is incomplete.
// Their memory is held in `held` when given. `exact_ids`, when given,
// receives per search-time term the index term of its own text, or kNoTerm.
std::vector<ExpandedTerm> expand_clause_terms(const SearchIndex& index, const Clause& clause,
                                              const ClauseTerms& terms,
                                              WorkMeter* meter = nullptr,
                                              HeldMemory* held = nullptr,
                                              std::vector<TermId>* exact_ids = nullptr);

// The most work a search may do on an index (see WorkLimits for what each
// kind counts). No real query comes near: each limit is a fixed multiple of
// the index's size (its postings, or its trie nodes), with a floor so that
// small indexes allow what large ones do. The kinds share one budget
// (WorkMeter).
struct SearchLimits {
  static constexpr uint64_t kPostingsPerPosting = 5;
  static constexpr uint64_t kPostingsFloor = uint64_t{1} << 23;
  static constexpr uint64_t kPhraseChecksPerPosting = 6;
  static constexpr uint64_t kPhraseChecksFloor = uint64_t{1} << 25;
  static constexpr uint64_t kTrieCellsPerNode = 80;
  static constexpr uint64_t kTrieCellsFloor = uint64_t{1} << 24;
  // Memory beyond the results: twice what the index takes in memory (its
  // arrays and its term trie), or this much a character of the query where
  // that is more; a small index's searches get the floor, which their fixed
  // costs fit in. Twice, since listing every term holds a few tens of bytes
  // a term, about what the index itself holds for one.
  static constexpr uint64_t kMemoryPerIndexByte = 2;
  static constexpr uint64_t kMemoryPerQueryCharacter = 300;
  static constexpr uint64_t kMemoryFloor = uint64_t{1} << 20;
};
WorkLimits search_limits(const SearchIndex& index, uint64_t query_characters = 0);

// Evaluates `query` on `index`: the ranked hits, in the order of
// `sort_hits_by_score` (of `sort_hits_by_ref` when every clause is
// prohibited), sharing one block that keeps `index` alive; or, once the
// query's work runs out the meter of `search_limits`, a QueryCostError. The
// work is charged where it is done; a query whose postings alone plainly
// pass the limit is refused before any clause is scored.
std::variant<RankedHits, QueryCostError> search_ranked(std::shared_ptr<const SearchIndex> index,
                                                       const Query& query);
// The same under `limits` in place of the index's: for a test that lifts
// them, to count what a refused query does.
std::variant<RankedHits, QueryCostError> search_ranked(std::shared_ptr<const SearchIndex> index,
                                                       const Query& query,
                                                       const WorkLimits& limits);

}  // namespace tesk

#endif  // TESK_SEARCH_H_
