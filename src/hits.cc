// Match recording and listing, and the making of Hits from ranked hits.
#include "hits.h"

#include <algorithm>
#include <utility>

#include "position_order.h"

namespace tesk {

void record_match(MatchMap& matches, std::string_view term, std::string_view field,
                  std::span<const TokenPosition> positions) {
  // Searched from the back: the listing records a document's matches grouped
  // by term and field, so the entry wanted is almost always the last one.
  auto t = std::find_if(matches.rbegin(), matches.rend(),
                        [&](const TermMatches& m) { return m.term == term; });
  TermMatches& term_entry =
      t != matches.rend() ? *t : matches.emplace_back(TermMatches{std::string(term), {}});
  auto f = std::find_if(term_entry.fields.rbegin(), term_entry.fields.rend(),
                        [&](const FieldMatches& m) { return m.field == field; });
  FieldMatches& field_entry =
      f != term_entry.fields.rend()
          ? *f
          : term_entry.fields.emplace_back(FieldMatches{std::string(field), {}});
  if (positions.empty()) return;
  std::vector<TokenPosition>& list = field_entry.positions;
  list.insert(list.end(), positions.begin(), positions.end());
  sort_unique_positions(list);
}

namespace {

// The (list, place) of each record of the hit whose latest record is
// `last`, as one number each, in list order. Lists are numbered term by
// term, fields ascending within a term: their order is the report's. A
// document has one posting a list, so one record.
std::vector<uint64_t> sorted_records(const MatchRecords& all, size_t last) {
  std::vector<uint64_t> keys;
  keys.reserve(32);  // one allocation for a hit of up to 32 records
  for (size_t r = last; r != kNoMatchRecord && r != kNoRecord; r = all[r].previous) {
    keys.push_back(uint64_t{all[r].list} << 32 | all[r].ordinal);
  }
  // The chain runs from the latest record back, and a search mostly records
  // a document's postings in list order: the reversed chain is then sorted.
  std::reverse(keys.begin(), keys.end());
  if (!std::is_sorted(keys.begin(), keys.end())) std::sort(keys.begin(), keys.end());
  return keys;
}

uint32_t list_of(uint64_t key) { return static_cast<uint32_t>(key >> 32); }
uint32_t ordinal_of(uint64_t key) { return static_cast<uint32_t>(key); }

// A posting among the first few of its list is mostly reached from the
// list's start (FieldPostings::at): that start is fetched ahead.
constexpr uint32_t kNearStart = 16;

}  // namespace

MatchList list_matches(const MatchBlock& block, size_t last) {
  const std::vector<uint64_t> records = sorted_records(block.records, last);
  const SearchIndex& index = *block.index;
  const InvertedIndex& inverted = index.inverted_index();
  const size_t n = records.size();
  // In passes, each of lookups independent of each other, so that the
  // processor waits for the cache misses of several records at once; what a
  // later pass reads (a posting near its list's start, a term's text, which
  // the caller reads) is fetched ahead.
  std::vector<FieldPostings> lists(n);
  for (size_t i = 0; i < n; ++i) {
    lists[i] = inverted.list(list_of(records[i]));
    if (ordinal_of(records[i]) < kNearStart) __builtin_prefetch(lists[i].begin().data());
  }
  std::vector<const uint8_t*> data(n);
  for (size_t i = 0; i < n; ++i) data[i] = lists[i].at(ordinal_of(records[i])).data();
  MatchList out;
  out.entries.resize(n);
  for (size_t i = 0; i < n; ++i) {
    MatchList::Entry& e = out.entries[i];
    e.term_id = inverted.list_term(list_of(records[i]));
    e.term = inverted.term_text(e.term_id);
    __builtin_prefetch(e.term.data());
  }
  out.positions.reserve(n);  // a posting holds a position at least, where positions are kept
  for (size_t i = 0; i < n; ++i) {
    MatchList::Entry& e = out.entries[i];
    e.field_id = lists[i].field();
    e.field = index.field_name(e.field_id);
    e.first = out.positions.size();
    // Without the posting's document, which costs a cache miss to read.
    FieldPostings::Iterator::posting_of(0, data[i]).positions.append_to(out.positions);
    sort_unique_positions(out.positions, e.first);
    e.count = out.positions.size() - e.first;
  }
  return out;
}

std::vector<std::string_view> list_match_terms(const MatchBlock& block, size_t last) {
  const std::vector<uint64_t> records = sorted_records(block.records, last);
  const InvertedIndex& inverted = block.index->inverted_index();
  std::vector<std::string_view> terms;
  terms.reserve(records.size());
  // Term ids follow the terms' byte order, so the terms come sorted; a term
  // found in several fields comes once per field, in a row.
  TermId previous = 0;
  for (uint64_t key : records) {
    const TermId term = inverted.list_term(list_of(key));
    if (!terms.empty() && term == previous) continue;
    previous = term;
    terms.push_back(inverted.term_text(term));
    __builtin_prefetch(terms.back().data());  // the caller reads it next
  }
  return terms;
}

MatchMap Hit::match_map() const {
  MatchMap map;
  const MatchList list = matches.list();
  for (const MatchList::Entry& e : list.entries) {
    record_match(map, e.term, e.field, list.positions_of(e));
  }
  return map;
}

std::vector<Hit> RankedHits::to_hits() const {
  std::vector<Hit> hits;
  hits.reserve(ranked.size());
  for (const RankedHit& r : ranked) {
    hits.push_back(
        Hit{block->index->document_ref(r.doc), HitMatches{block, r.last_match}, r.score});
  }
  return hits;
}

}  // namespace tesk
