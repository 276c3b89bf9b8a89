// Query evaluation: the search-time terms of a clause (through the language
// pipeline, or by normalization with both Turkish foldings under a code list
// holding "tr"), their expansion into index terms with their idf, and
// `SearchIndex::search` (declared in index.h), which scores the clauses
// (scoring.h), applies the required and prohibited sets and lists the hits
// (hits.h).
#ifndef TESK_SEARCH_H_
#define TESK_SEARCH_H_

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "hits.h"
#include "index.h"
#include "languages/language.h"
#include "phrase.h"
#include "query_parser.h"
#include "scoring.h"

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
// Empty search-time terms and candidates the index lacks add nothing.
std::vector<ExpandedTerm> expand_clause_terms(const SearchIndex& index, const Clause& clause,
                                              const ClauseTerms& terms);

// Evaluates `query` on `index`: the ranked hits, in the order of
// `sort_hits_by_score` (of `sort_hits_by_ref` when every clause is
// prohibited), sharing one block that keeps `index` alive. Never fails.
// `SearchIndex::search` is this with a Hit made per ranked document.
RankedHits search_ranked(std::shared_ptr<const SearchIndex> index, const Query& query);

}  // namespace tesk

#endif  // TESK_SEARCH_H_
