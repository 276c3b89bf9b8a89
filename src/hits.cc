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

MatchList list_matches(const MatchBlock& block, size_t last) {
  const MatchRecords& all = block.records;
  std::vector<uint32_t> records;
  for (size_t r = last; r != kNoMatchRecord && r != kNoRecord; r = all[r].previous) {
    records.push_back(static_cast<uint32_t>(r));
  }
  // Lists are numbered term by term, fields ascending within a term: their
  // order is the report's. A document has one posting a list, so one record.
  std::sort(records.begin(), records.end(),
            [&](uint32_t a, uint32_t b) { return all[a].list < all[b].list; });
  const SearchIndex& index = *block.index;
  const InvertedIndex& inverted = index.inverted_index();
  MatchList out;
  out.entries.reserve(records.size());
  for (uint32_t r : records) {
    const MatchRecord& record = all[r];
    const FieldPostings list = inverted.list(record.list);
    const size_t first = out.positions.size();
    (*list.at(record.ordinal)).positions.append_to(out.positions);
    sort_unique_positions(out.positions, first);
    out.entries.push_back(MatchList::Entry{inverted.term_text(inverted.list_term(record.list)),
                                           index.field_name(list.field()), first,
                                           out.positions.size() - first});
  }
  return out;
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
