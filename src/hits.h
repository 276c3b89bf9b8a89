// The record in which one document leaves a search (`Hit`), the flat block
// that holds the matches of all hits of one search (`MatchBlock`), their
// nested form (`MatchMap`, with `record_match`), the two listings that turn a
// search's accumulator into hits, and the two final orders of a hit list.
// Scoring is scoring.h; the query evaluation that drives it all is search.h.
#ifndef TESK_HITS_H_
#define TESK_HITS_H_

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "index.h"
#include "token.h"

namespace tesk {

struct SearchState;  // scoring.h

// The positions of one term in one field of one document: (start, length)
// pairs in characters of the normalized field text, ascending by (start,
// length), without repeats; empty for an index read without positions.
struct FieldMatches {
  std::string field;
  std::vector<TokenPosition> positions;
};

// The fields in which one term occurred, each field once.
struct TermMatches {
  std::string term;
  std::vector<FieldMatches> fields;
};

// The matches of one document: term -> field -> positions. Held as small
// vectors rather than hash maps (a hit rarely has more than a few terms and
// fields); each term appears once and each field once per term, and the order
// of the entries carries no meaning.
using MatchMap = std::vector<TermMatches>;

// The references and matches of all hits of one search, laid out flat so
// that a search makes a handful of allocations rather than several per hit.
// Each entry is one term in one field of one document; a document's entries
// are contiguous, grouped by term (terms in order of their first entry) and
// each (term, field) pair once. Strings are owned: a block outlives its
// index.
struct MatchBlock {
  struct Entry {
    uint32_t term;   // index into `terms`
    uint32_t field;  // index into `fields`
    size_t first;    // positions[first, first + count), as for FieldMatches
    size_t count;
  };
  std::vector<std::string> terms;
  std::vector<std::string> fields;
  std::vector<Entry> entries;
  std::vector<TokenPosition> positions;
  // The hits' references, back to back. Reserved in full before the first
  // is added, so the views into it stay valid.
  std::string refs;
};

// The matches of one hit: a range of entries of a shared block (none when
// `block` is null).
struct HitMatches {
  std::shared_ptr<const MatchBlock> block;
  size_t first = 0;
  size_t count = 0;

  bool empty() const { return count == 0; }
  std::span<const MatchBlock::Entry> entries() const {
    return block ? std::span<const MatchBlock::Entry>(block->entries).subspan(first, count)
                 : std::span<const MatchBlock::Entry>();
  }
  std::span<const TokenPosition> positions(const MatchBlock::Entry& e) const {
    return std::span<const TokenPosition>(block->positions).subspan(e.first, e.count);
  }
  std::string_view term(const MatchBlock::Entry& e) const { return block->terms[e.term]; }
  std::string_view field(const MatchBlock::Entry& e) const { return block->fields[e.field]; }
};

// One search hit. The score is its own; the reference and the matches are
// held by the block shared with the other hits of its search (`ref` views
// the block's `refs`), and kept alive by each of them. A hit made outside a
// search may view any text that outlives it.
struct Hit {
  std::string_view ref;
  HitMatches matches;
  double score = 0.0;

  // The matches in nested form, terms and fields in the order of the block.
  MatchMap match_map() const;
};

// Records that `term` occurred in `field` of one document at `positions`:
// the term and field entries are created when absent (so an empty
// `positions` still records them), the positions are merged into the list,
// which stays sorted by (start, length) without repeats.
void record_match(MatchMap& matches, std::string_view term, std::string_view field,
                  std::span<const TokenPosition> positions);

// The scored listing: one hit per document of the search's scores that
// passes the presence filter (not prohibited, and in the required set when
// the search has one), with its score and recorded matches, ordered as
// `sort_hits_by_score` orders. Document ids follow the references in byte
// order, so the order is computed on (score, id) before any hit is made.
std::vector<Hit> list_scored_hits(const SearchIndex& index, const SearchState& state);

// The unscored listing, for a search whose clauses are all prohibited: one
// hit with score 0.0 and no matches per document of the index that passes
// the presence filter, in ascending reference order.
std::vector<Hit> list_unscored_hits(const SearchIndex& index, const SearchState& state);

// Orders by score, highest first; equal scores, and any pair where a score is
// NaN, by reference in ascending byte order. Stable. Every hit is kept exactly
// once whatever the scores.
void sort_hits_by_score(std::vector<Hit>& hits);

// Orders by reference in ascending byte order. Stable.
void sort_hits_by_ref(std::vector<Hit>& hits);

}  // namespace tesk

#endif  // TESK_HITS_H_
