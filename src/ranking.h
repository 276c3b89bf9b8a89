// The last step of a search: the two listings that turn its accumulator
// (scoring.h) into ranked hits (hits.h), and the two final orders of a hit
// list, which the listings reach without sorting Hits.
#ifndef TESK_RANKING_H_
#define TESK_RANKING_H_

#include <memory>
#include <vector>

#include "hits.h"
#include "index.h"
#include "scoring.h"

namespace tesk {

// The scored listing: one hit per document of the search's scores that
// passes the presence filter (not prohibited, and in the required set when
// the search has one), with its score and recorded matches, ordered as
// `sort_hits_by_score` orders. Document ids follow the references in byte
// order, so the order is computed on (score, id). The state's match records
// move into the block.
// REQUIRES: `index` is the index `state` was scored on.
RankedHits list_scored_hits(std::shared_ptr<const SearchIndex> index, SearchState& state);

// The unscored listing, for a search whose clauses are all prohibited: one
// hit with score 0.0 and no matches per document of the index that passes
// the presence filter, in ascending reference order.
RankedHits list_unscored_hits(std::shared_ptr<const SearchIndex> index, const SearchState& state);

// Orders by score, highest first; equal scores, and any pair where a score is
// NaN, by reference in ascending byte order. Stable. Every hit is kept exactly
// once whatever the scores.
void sort_hits_by_score(std::vector<Hit>& hits);

// Orders by reference in ascending byte order. Stable.
void sort_hits_by_ref(std::vector<Hit>& hits);

}  // namespace tesk

#endif  // TESK_RANKING_H_
