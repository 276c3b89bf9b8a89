// Query evaluation: the search-time terms of a clause (through the language
// pipeline, or by normalization with both Turkish foldings under a code list
// holding "tr"), their expansion into index terms with their idf, and
// `SearchIndex::search` (declared in index.h), which scores the clauses
// (scoring.h), applies the required and prohibited sets and lists the hits
// (ranking.h).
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

namespace tesk {

// The search-time terms of one clause. `variants` has one entry per term;
// `constraints` is empty for a clause without `use_pipeline`.
struct ClauseTerms {
  std::vector<std::string> terms;  // a term may be empty
  std::vector<std::optional<TermVariant>> variants;
  std::vector<PhraseConstraint> constraints;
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
// clause's boost and the term's idf over documents holding it in any field.
// Empty search-time terms and candidates the index lacks add nothing. The
// lookups count their trie cells in `budget` when one is given; once it is
// exceeded the list is incomplete.
std::vector<ExpandedTerm> expand_clause_terms(const SearchIndex& index, const Clause& clause,
                                              const ClauseTerms& terms,
                                              TrieBudget* budget = nullptr);

// The most work a search may do on an index, by kind. No real query comes
// near: each limit is a fixed multiple of the index's size (its postings,
// or its trie nodes), with a floor so that small indexes allow what large
// ones do.
//   postings:      postings the clauses read, summed over the clauses that
//                  score (each time) and over the distinct prohibited ones:
//                  kPostingsPerPosting x the index's postings;
//   phrase checks: per scoring clause with phrase constraints, its postings x
//                  the terms of its constraints (each scored posting looks
//                  for its term in every constraint): kPhraseChecksPerPosting
//                  x the index's postings;
//   trie cells:    wildcard states, edit-distance row cells and listed
//                  nodes of every term expansion: kTrieCellsPerNode x the
//                  trie's nodes.
// The kinds share one budget: a query may use up to the whole of each
// kind's limit as long as the shares add up to at most one and a half (all
// the trie cells leave half the postings), and a refusal names the limit
// that was left.
struct SearchLimits {
  static constexpr uint64_t kPostingsPerPosting = 8;
  static constexpr uint64_t kPostingsFloor = uint64_t{1} << 22;
  static constexpr uint64_t kPhraseChecksPerPosting = 4;
  static constexpr uint64_t kPhraseChecksFloor = uint64_t{1} << 24;
  static constexpr uint64_t kTrieCellsPerNode = 80;
  static constexpr uint64_t kTrieCellsFloor = uint64_t{1} << 24;

  uint64_t postings = 0;
  uint64_t phrase_checks = 0;
  uint64_t trie_cells = 0;
};
SearchLimits search_limits(const SearchIndex& index);

// Evaluates `query` on `index`: the ranked hits, in the order of
// `sort_hits_by_score` (of `sort_hits_by_ref` when every clause is
// prohibited), sharing one block that keeps `index` alive; or, when a kind
// of work would pass its limit in `search_limits`, a QueryCostError, found
// before any clause is scored. `SearchIndex::search` is this with a Hit made
// per ranked document.
std::variant<RankedHits, QueryCostError> search_ranked(std::shared_ptr<const SearchIndex> index,
                                                       const Query& query);

}  // namespace tesk

#endif  // TESK_SEARCH_H_
